package org.blockyard.consent;

import android.app.Activity;
import android.os.Handler;
import android.os.Looper;
import org.blockyard.bridge.NativeBridge;
import org.libsdl.app.SDLActivity;

// The consent plug-in the game creates through its Java bridge. It reports the player's
// consent state with OnConsentInfoUpdated (UNKNOWN, PERSONALIZED, NON_PERSONALIZED,
// NOT_IN_EEA or error) and the form's progress and answer with OnConsentForm (loaded,
// opened, error, PERSONALIZED, NON_PERSONALIZED, UNKNOWN or NULL). Where the platform's
// consent library sits, ConsentSource maps its results to these values; this build keeps the
// answer the player gave last, stored in the app's preferences.
public class ConsentPlugin {
    private String objectName = "";
    private String testDeviceId = "";
    private final Handler ui = new Handler(Looper.getMainLooper());
    private boolean formLoaded = false;

    public void SetPluginObjectName(String name) { objectName = name == null ? "" : name; }

    public void SetTestDeviceId(String id) { testDeviceId = id == null ? "" : id; }

    public void RequestConsentInformation() {
        ui.post(() -> reply("OnConsentInfoUpdated", ConsentSource.storedState(activity())));
    }

    public void LoadForm() {
        ui.post(() -> {
            formLoaded = true;
            reply("OnConsentForm", "loaded");
        });
    }

    public void ShowForm() {
        ui.post(() -> {
            if (!formLoaded) {
                reply("OnConsentForm", "error");
                return;
            }
            formLoaded = false;
            reply("OnConsentForm", "opened");
            ConsentSource.ask(activity(), choice -> reply("OnConsentForm", choice));
        });
    }

    private static Activity activity() { return SDLActivity.mSingleton; }

    private void reply(String method, String value) { NativeBridge.sendMessage(objectName, method, value); }
}
