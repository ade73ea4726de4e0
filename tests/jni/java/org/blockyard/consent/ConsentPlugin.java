package org.blockyard.consent;

import org.blockyard.bridge.NativeBridge;

// A stand-in for the consent plug-in in the bridge's test: it answers from a worker thread,
// as the real one does, and sends the messages the game must refuse too.
public class ConsentPlugin {
    private String objectName = "";
    private String testDevice = "";

    public void SetPluginObjectName(String name) { objectName = name; }

    public void SetTestDeviceId(String id) { testDevice = id; }

    public void RequestConsentInformation() throws InterruptedException {
        Thread worker = new Thread(() -> {
            NativeBridge.sendMessage(objectName, "OnConsentInfoUpdated", "NOT_IN_EEA");
            NativeBridge.sendMessage("Game", "DelPrefs", "");
            NativeBridge.sendMessage(objectName, "Quit", "");
            NativeBridge.sendMessage(objectName, "OnConsentForm", "x".repeat(10 * 1024));
            NativeBridge.sendMessage(objectName, "OnConsentForm", null);
        });
        worker.start();
        worker.join();
    }

    public void LoadForm() { throw new IllegalStateException("no form in this test"); }

    public void ShowForm() { NativeBridge.sendMessage(objectName, "OnConsentForm", testDevice); }
}
