package org.blockyard.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

// Stands in for the phone's activity in the bridge's test: its class loader sees a folder of
// classes (system property blockyard.app.classes) that the JVM's own class path does not,
// as an app's classes are invisible to FindClass from the game's thread.
public class FakeActivity {
    private final ClassLoader loader;

    public FakeActivity() throws java.io.IOException {
        URL app = new File(System.getProperty("blockyard.app.classes", "")).toURI().toURL();
        loader = new URLClassLoader(new URL[] {app}, FakeActivity.class.getClassLoader());
    }

    public ClassLoader getClassLoader() { return loader; }
}
