package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public abstract class FullScreenContentCallback {
    public void onAdShowedFullScreenContent() {}

    public void onAdDismissedFullScreenContent() {}

    public void onAdFailedToShowFullScreenContent(AdError error) {}

    public void onAdClicked() {}
}
