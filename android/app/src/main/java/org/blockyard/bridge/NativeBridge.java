package org.blockyard.bridge;

// The game's side of the bridge. The native side takes these calls from any thread, copies
// what they carry and hands it to the game's main thread, where only what it expects is
// delivered: a message to the one receiver it names (the consent plug-in's answers), an event
// of one of its live ad units.
public final class NativeBridge {
    private NativeBridge() {}

    // A message from Java to a named object of the game.
    public static native void sendMessage(String object, String method, String value);

    // An event of an ad unit the game made (loaded, failed, opening, started, rewarded,
    // closed, left); the message, reward type and amount where the event has them.
    public static native void onAdEvent(int unit, String event, String message, String rewardType, double amount);
}
