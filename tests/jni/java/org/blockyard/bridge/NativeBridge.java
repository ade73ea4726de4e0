package org.blockyard.bridge;

// The game's side of the bridge: messages from Java to a named object of the game, and the
// events of its ad units.
public final class NativeBridge {
    private NativeBridge() {}

    public static native void sendMessage(String object, String method, String value);

    public static native void onAdEvent(int unit, String event, String message, String rewardType, double amount);
}
