package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public final class MobileAds {
    private MobileAds() {}

    public static void initialize(android.content.Context context) {}

    public static void setRequestConfiguration(RequestConfiguration configuration) {}
}
