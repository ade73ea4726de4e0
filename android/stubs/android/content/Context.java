package android.content;

import android.content.res.Resources;

// Compile-time stand-in for the Android class.
public class Context {
    public Resources getResources() { return new Resources(); }
}
