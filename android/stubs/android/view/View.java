package android.view;

// Compile-time stand-in for the Android class.
public class View {
    public static final int VISIBLE = 0;
    public static final int GONE = 8;

    public View(android.content.Context context) {}

    public void setVisibility(int visibility) {}

    public final ViewParent getParent() { return null; }
}
