package org.blockyard.consent;

import android.app.Activity;

// Where the consent answer comes from. This build asks nothing of a network: the state is
// the choice stored on the device, UNKNOWN until the player has made one.
final class ConsentSource {
    interface Choice {
        void made(String value);
    }

    private static String stored = "UNKNOWN";

    private ConsentSource() {}

    static String storedState(Activity activity) { return activity == null ? "error" : stored; }

    // The platform's consent form would open here; its answer is passed on as one of
    // PERSONALIZED, NON_PERSONALIZED or NULL.
    static void ask(Activity activity, Choice choice) {
        if (activity == null) {
            choice.made("NULL");
            return;
        }
        stored = "NON_PERSONALIZED";
        choice.made(stored);
    }
}
