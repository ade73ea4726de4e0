package android.app;

import android.view.View;
import android.view.ViewGroup;

// Compile-time stand-in for the Android class, so the app's Java sources build here.
public class Activity extends android.content.Context {
    public void runOnUiThread(Runnable action) { action.run(); }

    public void addContentView(View view, ViewGroup.LayoutParams params) {}
}
