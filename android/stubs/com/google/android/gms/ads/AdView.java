package com.google.android.gms.ads;

// Compile-time stand-in for the ad SDK's class.
public final class AdView extends android.view.View {
    public AdView(android.content.Context context) { super(context); }

    public void setAdSize(AdSize size) {}

    public void setAdUnitId(String id) {}

    public void setAdListener(AdListener listener) {}

    public void loadAd(AdRequest request) {}

    public void destroy() {}
}
