package com.google.android.gms.ads.rewarded;

import com.google.android.gms.ads.AdRequest;
import com.google.android.gms.ads.FullScreenContentCallback;
import com.google.android.gms.ads.OnUserEarnedRewardListener;

// Compile-time stand-in for the ad SDK's class.
public abstract class RewardedAd {
    public static void load(android.content.Context context, String adUnitId, AdRequest request,
            RewardedAdLoadCallback callback) {}

    public abstract void setFullScreenContentCallback(FullScreenContentCallback callback);

    public abstract void show(android.app.Activity activity, OnUserEarnedRewardListener listener);
}
