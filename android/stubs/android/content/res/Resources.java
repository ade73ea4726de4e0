package android.content.res;

import android.util.DisplayMetrics;

// Compile-time stand-in for the Android class.
public class Resources {
    public DisplayMetrics getDisplayMetrics() { return new DisplayMetrics(); }
}
