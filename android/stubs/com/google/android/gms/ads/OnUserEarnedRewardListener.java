package com.google.android.gms.ads;

import com.google.android.gms.ads.rewarded.RewardItem;

// Compile-time stand-in for the ad SDK's interface.
public interface OnUserEarnedRewardListener {
    void onUserEarnedReward(RewardItem reward);
}
