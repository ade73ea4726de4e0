package com.google.ads.mediation.admob;

// Compile-time stand-in for the ad SDK's class (its request extras are keyed by it).
public final class AdMobAdapter {}
