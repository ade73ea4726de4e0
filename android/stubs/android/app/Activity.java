package android.app;

// Compile-time stand-in for the Android class, so the app's Java sources build here.
public class Activity {}
