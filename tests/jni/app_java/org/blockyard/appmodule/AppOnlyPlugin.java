package org.blockyard.appmodule;

import org.blockyard.bridge.NativeBridge;

// A class only the stand-in activity's class loader can see.
public class AppOnlyPlugin {
    public void Hello(String object) { NativeBridge.sendMessage(object, "OnConsentForm", "from the app's loader"); }
}
