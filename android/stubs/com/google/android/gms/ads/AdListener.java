package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public abstract class AdListener {
    public void onAdLoaded() {}

    public void onAdFailedToLoad(LoadAdError error) {}

    public void onAdOpened() {}

    public void onAdClosed() {}

    public void onAdClicked() {}
}
