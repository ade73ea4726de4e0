package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public class AdRequest {
    protected AdRequest() {}

    public static class Builder {
        public Builder addNetworkExtrasBundle(Class<?> adapter, android.os.Bundle extras) { return this; }

        public AdRequest build() { return new AdRequest(); }
    }
}
