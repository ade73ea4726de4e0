package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public class AdError {
    public int getCode() { return 0; }

    public String getMessage() { return ""; }
}
