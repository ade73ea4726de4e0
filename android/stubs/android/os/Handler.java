package android.os;

// Compile-time stand-in for the Android class.
public class Handler {
    public Handler(Looper looper) {}

    public boolean post(Runnable r) {
        r.run();
        return true;
    }
}
