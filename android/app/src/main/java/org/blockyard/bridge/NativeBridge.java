package org.blockyard.bridge;

// The game's side of the bridge: a message from Java to a named object of the game. The
// native side takes it from any thread, checks it against the one receiver it expects and
// hands it to the game's main thread.
public final class NativeBridge {
    private NativeBridge() {}

    public static native void sendMessage(String object, String method, String value);
}
