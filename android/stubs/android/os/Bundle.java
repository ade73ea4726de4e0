package android.os;

// Compile-time stand-in for the Android class.
public final class Bundle {
    public void putString(String key, String value) {}

    public boolean isEmpty() { return true; }
}
