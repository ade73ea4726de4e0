package android.util;

// Compile-time stand-in for the Android class.
public class DisplayMetrics {
    public int widthPixels;
    public float density = 1.0f;
}
