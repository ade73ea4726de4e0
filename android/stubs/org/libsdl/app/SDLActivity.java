package org.libsdl.app;

// Compile-time stand-in for SDL2's activity (shipped with SDL2's Android project).
public class SDLActivity extends android.app.Activity {
    public static SDLActivity mSingleton;

    protected String[] getLibraries() { return new String[0]; }
}
