package org.blockyard.ads;

import android.app.Activity;
import android.os.Bundle;
import android.util.DisplayMetrics;
import android.view.Gravity;
import android.view.View;
import android.view.ViewGroup;
import android.view.ViewParent;
import android.widget.FrameLayout;
import com.google.ads.mediation.admob.AdMobAdapter;
import com.google.android.gms.ads.AdError;
import com.google.android.gms.ads.AdListener;
import com.google.android.gms.ads.AdRequest;
import com.google.android.gms.ads.AdSize;
import com.google.android.gms.ads.AdView;
import com.google.android.gms.ads.FullScreenContentCallback;
import com.google.android.gms.ads.LoadAdError;
import com.google.android.gms.ads.MobileAds;
import com.google.android.gms.ads.RequestConfiguration;
import com.google.android.gms.ads.interstitial.InterstitialAd;
import com.google.android.gms.ads.interstitial.InterstitialAdLoadCallback;
import com.google.android.gms.ads.rewarded.RewardedAd;
import com.google.android.gms.ads.rewarded.RewardedAdLoadCallback;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.blockyard.bridge.NativeBridge;
import org.libsdl.app.SDLActivity;

// The game's ad units on the mobile ad SDK. The game's native adapter numbers the units and
// calls these methods from the game's thread; every SDK call runs on the UI thread, and every
// event goes back through NativeBridge.onAdEvent(unit, event, message, rewardType, amount),
// event being one of loaded, failed, opening, started, rewarded, closed, left.
//
// The game speaks in the older SDK's terms, which this class keeps on the current one: an
// interstitial unit holds the ad its last load brought; the rewarded video is one object for
// the process holding one loaded ad; "started" follows "opening"; "left" comes from the click
// callback; the banner is the full-width adaptive one, at the top of the screen. A show with
// no ad, or one the SDK refuses, ends as "failed", so the game's wait panel always comes down.
public final class AdsBridge {
    private static final int BANNER = 0;
    private static final int INTERSTITIAL = 1;
    private static final int REWARDED = 2;

    private static final class Unit {
        final int kind;
        final String adUnitId;
        AdView banner;
        InterstitialAd interstitial;
        RewardedAd rewarded;

        Unit(int kind, String adUnitId) {
            this.kind = kind;
            this.adUnitId = adUnitId;
        }
    }

    // UI thread only.
    private final Map<Integer, Unit> units = new HashMap<>();
    private List<String> testDevices = new ArrayList<>();

    public AdsBridge() {}

    private static void send(int unit, String event) { NativeBridge.onAdEvent(unit, event, "", "", 0.0); }

    private static void sendFailed(int unit, String message) {
        NativeBridge.onAdEvent(unit, "failed", message == null ? "" : message, "", 0.0);
    }

    private static Activity activity() { return SDLActivity.mSingleton; }

    // Runs `work` on the UI thread; without an activity a load or show fails at once.
    private static void onUi(int unit, Runnable work) {
        Activity a = activity();
        if (a == null) {
            sendFailed(unit, "no activity");
            return;
        }
        a.runOnUiThread(work);
    }

    public void initialize(String appId) {
        // The SDK takes the app id from the manifest (the build puts the same one there).
        Activity a = activity();
        if (a != null) a.runOnUiThread(() -> MobileAds.initialize(a));
    }

    // Returns the adaptive banner's height in pixels, which the game keeps free at the top.
    public int createBanner(int unit, String adUnitId) {
        Activity a = activity();
        if (a == null) return 0;
        DisplayMetrics dm = a.getResources().getDisplayMetrics();
        int widthDp = (int) (dm.widthPixels / (dm.density > 0 ? dm.density : 1.0f));
        AdSize size = AdSize.getCurrentOrientationAnchoredAdaptiveBannerAdSize(a, widthDp);
        a.runOnUiThread(() -> {
            Unit u = new Unit(BANNER, adUnitId);
            u.banner = new AdView(a);
            u.banner.setAdSize(size);
            u.banner.setAdUnitId(adUnitId);
            u.banner.setAdListener(new AdListener() {
                @Override
                public void onAdLoaded() { send(unit, "loaded"); }

                @Override
                public void onAdFailedToLoad(LoadAdError error) { sendFailed(unit, error.getMessage()); }

                @Override
                public void onAdOpened() { send(unit, "opening"); }

                @Override
                public void onAdClosed() { send(unit, "closed"); }

                @Override
                public void onAdClicked() { send(unit, "left"); }
            });
            u.banner.setVisibility(View.GONE);
            a.addContentView(u.banner, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
                    ViewGroup.LayoutParams.WRAP_CONTENT, Gravity.TOP | Gravity.CENTER_HORIZONTAL));
            units.put(unit, u);
        });
        return size.getHeightInPixels(a);
    }

    public void createInterstitial(int unit, String adUnitId) {
        onUi(unit, () -> units.put(unit, new Unit(INTERSTITIAL, adUnitId)));
    }

    public void createRewarded(int unit) {
        onUi(unit, () -> units.put(unit, new Unit(REWARDED, "")));
    }

    // extras: key, value, key, value, ... ("npa" = "1" asks for non-personalised ads).
    public void load(int unit, String adUnitId, String[] devices, String[] extras) {
        List<String> devs = new ArrayList<>(Arrays.asList(devices));
        Bundle bundle = new Bundle();
        for (int i = 0; i + 1 < extras.length; i += 2) bundle.putString(extras[i], extras[i + 1]);
        onUi(unit, () -> {
            Unit u = units.get(unit);
            if (u == null) {
                sendFailed(unit, "no such unit");
                return;
            }
            if (!devs.equals(testDevices)) {
                testDevices = devs;
                MobileAds.setRequestConfiguration(new RequestConfiguration.Builder().setTestDeviceIds(devs).build());
            }
            AdRequest.Builder builder = new AdRequest.Builder();
            if (!bundle.isEmpty()) builder.addNetworkExtrasBundle(AdMobAdapter.class, bundle);
            AdRequest request = builder.build();
            switch (u.kind) {
                case BANNER:
                    u.banner.loadAd(request);
                    break;
                case INTERSTITIAL:
                    loadInterstitial(unit, u, request);
                    break;
                default:
                    loadRewarded(unit, u, adUnitId, request);
                    break;
            }
        });
    }

    private void loadInterstitial(int unit, Unit u, AdRequest request) {
        InterstitialAd.load(activity(), u.adUnitId, request, new InterstitialAdLoadCallback() {
            @Override
            public void onAdLoaded(InterstitialAd ad) {
                if (units.get(unit) != u) return;  // destroyed meanwhile
                ad.setFullScreenContentCallback(fullScreen(unit, false));
                u.interstitial = ad;
                send(unit, "loaded");
            }

            @Override
            public void onAdFailedToLoad(LoadAdError error) {
                u.interstitial = null;
                sendFailed(unit, error.getMessage());
            }
        });
    }

    private void loadRewarded(int unit, Unit u, String adUnitId, AdRequest request) {
        RewardedAd.load(activity(), adUnitId, request, new RewardedAdLoadCallback() {
            @Override
            public void onAdLoaded(RewardedAd ad) {
                ad.setFullScreenContentCallback(fullScreen(unit, true));
                u.rewarded = ad;
                send(unit, "loaded");
            }

            @Override
            public void onAdFailedToLoad(LoadAdError error) {
                u.rewarded = null;
                sendFailed(unit, error.getMessage());
            }
        });
    }

    private static FullScreenContentCallback fullScreen(int unit, boolean video) {
        return new FullScreenContentCallback() {
            @Override
            public void onAdShowedFullScreenContent() {
                send(unit, "opening");
                if (video) send(unit, "started");
            }

            @Override
            public void onAdDismissedFullScreenContent() { send(unit, "closed"); }

            @Override
            public void onAdFailedToShowFullScreenContent(AdError error) { sendFailed(unit, error.getMessage()); }

            @Override
            public void onAdClicked() { send(unit, "left"); }
        };
    }

    public void show(int unit) {
        onUi(unit, () -> {
            Unit u = units.get(unit);
            Activity a = activity();
            if (u == null || a == null) {
                sendFailed(unit, "no such unit");
                return;
            }
            switch (u.kind) {
                case BANNER:
                    u.banner.setVisibility(View.VISIBLE);
                    break;
                case INTERSTITIAL: {
                    InterstitialAd ad = u.interstitial;
                    u.interstitial = null;  // an ad is shown once
                    if (ad == null) sendFailed(unit, "not loaded");
                    else ad.show(a);
                    break;
                }
                default: {
                    RewardedAd ad = u.rewarded;
                    u.rewarded = null;
                    if (ad == null) sendFailed(unit, "not loaded");
                    else ad.show(a, reward ->
                            NativeBridge.onAdEvent(unit, "rewarded", "", reward.getType(), reward.getAmount()));
                    break;
                }
            }
        });
    }

    public void destroy(int unit) {
        Activity a = activity();
        if (a == null) return;
        a.runOnUiThread(() -> {
            Unit u = units.remove(unit);
            if (u == null || u.banner == null) return;
            ViewParent parent = u.banner.getParent();
            if (parent instanceof ViewGroup) ((ViewGroup) parent).removeView(u.banner);
            u.banner.destroy();
        });
    }
}
