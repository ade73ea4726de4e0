package android.widget;

import android.view.ViewGroup;

// Compile-time stand-in for the Android class.
public class FrameLayout extends ViewGroup {
    public FrameLayout(android.content.Context context) { super(context); }

    public static class LayoutParams extends ViewGroup.LayoutParams {
        public LayoutParams(int width, int height, int gravity) { super(width, height); }
    }
}
