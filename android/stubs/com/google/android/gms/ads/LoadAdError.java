package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public final class LoadAdError extends AdError {}
