// What the JNI backends (the Java bridge, the phone's ad SDK adapter) share: the process's
// JVM, a JNI environment for whichever thread calls (attached on first use and detached when
// that thread ends), classes loaded through the app's class loader, and the exception check
// that follows every call into Java. Only sources built with a jni.h (the JDK's on desktop,
// the NDK's on the phone) include this. Any thread, unless a function says otherwise.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

namespace by::jni {

// The JVM and the class loader that sees the app's classes. On the phone that is the
// activity's loader: FindClass from a thread the app did not start from Java (the game's
// main thread) sees only the system's classes. On desktop it is the system class loader of
// the embedded JVM. Holds a global reference to the loader, released with the context.
class Context {
 public:
  // `loader`: a java.lang.ClassLoader (local or global reference; the context takes its own).
  static std::shared_ptr<Context> Make(JNIEnv* env, jobject loader, std::string* error);
  // The loader of `activity` (an android.content.Context: its getClassLoader()).
  static std::shared_ptr<Context> FromActivity(JNIEnv* env, jobject activity, std::string* error);
  // The system class loader (the embedded JVM's class path).
  static std::shared_ptr<Context> FromSystemLoader(JNIEnv* env, std::string* error);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  JavaVM* vm() const { return vm_; }
  // The calling thread's environment. A thread the JVM does not know yet is attached now
  // (as a daemon, so it never holds up the JVM's exit) and detached when it ends; nullptr
  // when it cannot be attached.
  JNIEnv* Env() const;
  // The environment only if the thread is already attached (destructors: never attach to
  // release).
  JNIEnv* EnvIfAttached() const;
  // A class by its dotted name ("org.example.Plugin"), as a local reference; nullptr with the
  // reason (and a log line) when the loader cannot find it.
  jclass LoadClass(JNIEnv* env, const std::string& dotted, std::string* error) const;

 private:
  Context() = default;
  JavaVM* vm_ = nullptr;
  jobject loader_ = nullptr;  // global reference
  jmethodID load_class_ = nullptr;
};

// After a call into Java: a pending exception is described in one log line ("java: WHAT:
// the exception's text", escaped) and cleared; true if there was one. Every JNI call that
// can throw is followed by this before the next JNI call.
bool Failed(JNIEnv* env, const std::string& what);

// A Java string as UTF-8 (modified UTF-8, as JNI gives it), at most `cap` bytes (the rest
// is cut at a character boundary); "" for null.
std::string ToStd(JNIEnv* env, jstring s, size_t cap = 64 * 1024);

// Registers one static native method of `cls`; false with the reason.
bool RegisterNative(JNIEnv* env, jclass cls, const char* name, const char* signature, void* fn, std::string* error);

// A local reference deleted at the end of the scope.
template <class T>
class Local {
 public:
  Local(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~Local() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;
  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  T ref_;
};

}  // namespace by::jni
