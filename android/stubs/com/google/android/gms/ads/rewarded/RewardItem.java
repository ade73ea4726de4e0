package com.google.android.gms.ads.rewarded;

// Compile-time stand-in for the ad SDK's interface.
public interface RewardItem {
    String getType();

    int getAmount();
}
