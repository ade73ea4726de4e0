package org.blockyard.bridge;

// The game's side of the bridge: messages from Java to a named object of the game.
public final class NativeBridge {
    private NativeBridge() {}

    public static native void sendMessage(String object, String method, String value);
}
