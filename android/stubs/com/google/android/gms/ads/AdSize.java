package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public final class AdSize {
    public static AdSize getCurrentOrientationAnchoredAdaptiveBannerAdSize(android.content.Context context, int widthDp) {
        return new AdSize();
    }

    public int getHeightInPixels(android.content.Context context) { return 0; }
}
