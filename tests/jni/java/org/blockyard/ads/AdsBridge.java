package org.blockyard.ads;

import java.util.HashMap;
import java.util.Map;
import org.blockyard.bridge.NativeBridge;

// A stand-in for the app's ads bridge in the adapter's test: it records every call and
// answers from a worker thread, as the SDK's callbacks do. What a load brings depends on the
// unit id: "...nofill" fails with "No fill.", "...throw" throws, "...hostile" sends what the
// game must refuse, anything else fills.
public class AdsBridge {
    private static final StringBuilder record = new StringBuilder();
    private final Map<Integer, String> ids = new HashMap<>();
    private final Map<Integer, Boolean> video = new HashMap<>();

    // The calls so far, one per line, and a fresh record.
    public static synchronized String takeRecord() {
        String s = record.toString();
        record.setLength(0);
        return s;
    }

    private static synchronized void note(String line) { record.append(line).append('\n'); }

    private static void fromWorker(Runnable r) {
        Thread t = new Thread(r);
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public void initialize(String appId) { note("initialize " + appId); }

    public int createBanner(int unit, String adUnitId) {
        note("createBanner " + adUnitId);
        ids.put(unit, adUnitId);
        return 90;
    }

    public void createInterstitial(int unit, String adUnitId) {
        note("createInterstitial " + adUnitId);
        ids.put(unit, adUnitId);
    }

    public void createRewarded(int unit) {
        note("createRewarded");
        video.put(unit, true);
    }

    public void load(int unit, String adUnitId, String[] devices, String[] extras) {
        String id = video.containsKey(unit) ? adUnitId : ids.get(unit);
        note("load " + id + " devices=" + String.join(",", devices) + " extras=" + String.join(",", extras));
        if (id.endsWith("throw")) throw new IllegalStateException("bridge broke");
        fromWorker(() -> {
            if (id.endsWith("nofill")) {
                NativeBridge.onAdEvent(unit, "failed", "No fill.", null, 0.0);
            } else if (id.endsWith("hostile")) {
                NativeBridge.onAdEvent(unit, "DelPrefs", "", "", 0.0);
                NativeBridge.onAdEvent(unit + 1000, "loaded", "", "", 0.0);
                NativeBridge.onAdEvent(unit, "rewarded", "", "coins", 1e12);
                NativeBridge.onAdEvent(unit, "failed", "line1\nline2 " + "x".repeat(5000), "", 0.0);
            } else {
                NativeBridge.onAdEvent(unit, "loaded", null, null, 0.0);
            }
        });
    }

    public void show(int unit) {
        note("show " + (video.containsKey(unit) ? "rewarded" : ids.get(unit)));
        if (!video.containsKey(unit) && ids.get(unit).contains("banner")) return;
        fromWorker(() -> {
            NativeBridge.onAdEvent(unit, "opening", "", "", 0.0);
            if (video.containsKey(unit)) {
                NativeBridge.onAdEvent(unit, "started", "", "", 0.0);
                NativeBridge.onAdEvent(unit, "rewarded", "", "coins", 10.0);
            }
            NativeBridge.onAdEvent(unit, "closed", "", "", 0.0);
        });
    }

    public void destroy(int unit) {
        note("destroy " + ids.get(unit));
        // An event already on its way when the unit goes.
        fromWorker(() -> NativeBridge.onAdEvent(unit, "loaded", "", "", 0.0));
    }
}
