package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public abstract class AdLoadCallback<T> {
    public void onAdLoaded(T ad) {}

    public void onAdFailedToLoad(LoadAdError error) {}
}
