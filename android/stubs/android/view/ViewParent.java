package android.view;

// Compile-time stand-in for the Android interface.
public interface ViewParent {}
