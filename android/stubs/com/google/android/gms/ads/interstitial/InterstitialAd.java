package com.google.android.gms.ads.interstitial;

import com.google.android.gms.ads.AdRequest;
import com.google.android.gms.ads.FullScreenContentCallback;

// Compile-time stand-in for the ad SDK's class.
public abstract class InterstitialAd {
    public static void load(android.content.Context context, String adUnitId, AdRequest request,
            InterstitialAdLoadCallback callback) {}

    public abstract void setFullScreenContentCallback(FullScreenContentCallback callback);

    public abstract void show(android.app.Activity activity);
}
