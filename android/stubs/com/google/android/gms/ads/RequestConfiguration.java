package com.google.android.gms.ads;

import java.util.List;

// Compile-time stand-in for the ad SDK's class.
public final class RequestConfiguration {
    private RequestConfiguration() {}

    public static final class Builder {
        public Builder setTestDeviceIds(List<String> ids) { return this; }

        public RequestConfiguration build() { return new RequestConfiguration(); }
    }
}
