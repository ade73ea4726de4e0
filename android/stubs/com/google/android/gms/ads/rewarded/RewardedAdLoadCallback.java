package com.google.android.gms.ads.rewarded;

// Compile-time stand-in for the ad SDK's class.
public abstract class RewardedAdLoadCallback extends com.google.android.gms.ads.AdLoadCallback<RewardedAd> {}
