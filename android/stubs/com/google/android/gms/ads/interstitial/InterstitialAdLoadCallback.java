package com.google.android.gms.ads.interstitial;

// Compile-time stand-in for the ad SDK's class.
public abstract class InterstitialAdLoadCallback extends com.google.android.gms.ads.AdLoadCallback<InterstitialAd> {}
