/*
 * Finds the JVM and a class loader, gives a calling thread its JNI environment, and turns pending
 * Java exceptions into log lines. FromActivity and FromSystemLoader differ only in how they get
 * the loader; both end in Make, which fills the Context. Env reuses an existing attachment or
 * makes one and notes it in t_attached, so the thread detaches itself at its end. Local references
 * are deleted explicitly because a native thread has no Java frame whose return would free them.
 */
#include "platform/services/Jni.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/services/AdSdk.h"
#include "platform/services/Log.h"

namespace by::jni {

namespace {

// The NDK's jni.h takes JNIEnv** where the JDK's takes void**; this passes as either.
struct EnvOut {
  JNIEnv** p;
  operator JNIEnv**() const { return p; }
  operator void**() const { return reinterpret_cast<void**>(p); }
};

// A thread this code attached is detached when it ends; threads the JVM or SDL attached are
// left to their owner.
struct AttachedHere {
  JavaVM* vm = nullptr;
  ~AttachedHere() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedHere t_attached;

}  // namespace

std::shared_ptr<Context> Context::Make(JNIEnv* env, jobject loader, std::string* error) {
  if (!env || !loader) {
    if (error) *error = "no class loader";
    return nullptr;
  }
  std::shared_ptr<Context> c(new Context());
  if (env->GetJavaVM(&c->vm_) != JNI_OK) {
    if (error) *error = "no JVM";
    return nullptr;
  }
  Local<jclass> loader_class(env, env->FindClass("java/lang/ClassLoader"));  // a system class
  if (!loader_class || Failed(env, "FindClass java.lang.ClassLoader")) {
    if (error) *error = "no java.lang.ClassLoader";
    return nullptr;
  }
  // The ID stays valid after loader_class is released, as the JVM does not unload this system
  // class; called on a loader of a subclass, it runs that subclass's override.
  c->load_class_ = env->GetMethodID(loader_class.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (!c->load_class_ || Failed(env, "ClassLoader.loadClass")) {
    if (error) *error = "no ClassLoader.loadClass";
    return nullptr;
  }
  c->loader_ = env->NewGlobalRef(loader);
  if (!c->loader_) {
    Failed(env, "NewGlobalRef");
    if (error) *error = "out of global references";
    return nullptr;
  }
  return c;
}

std::shared_ptr<Context> Context::FromActivity(JNIEnv* env, jobject activity, std::string* error) {
  if (!env || !activity) {
    if (error) *error = "no activity";
    return nullptr;
  }
  Local<jclass> cls(env, env->GetObjectClass(activity));
  jmethodID get_loader = env->GetMethodID(cls.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
  if (!get_loader || Failed(env, "getClassLoader")) {
    if (error) *error = "the activity has no getClassLoader()";
    return nullptr;
  }
  Local<jobject> loader(env, env->CallObjectMethod(activity, get_loader));
  if (Failed(env, "getClassLoader") || !loader) {
    if (error) *error = "the activity gave no class loader";
    return nullptr;
  }
  return Make(env, loader.get(), error);
}

std::shared_ptr<Context> Context::FromSystemLoader(JNIEnv* env, std::string* error) {
  Local<jclass> cls(env, env->FindClass("java/lang/ClassLoader"));
  if (!cls || Failed(env, "FindClass java.lang.ClassLoader")) {
    if (error) *error = "no java.lang.ClassLoader";
    return nullptr;
  }
  jmethodID get = env->GetStaticMethodID(cls.get(), "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  if (!get || Failed(env, "getSystemClassLoader")) {
    if (error) *error = "no ClassLoader.getSystemClassLoader";
    return nullptr;
  }
  Local<jobject> loader(env, env->CallStaticObjectMethod(cls.get(), get));
  if (Failed(env, "getSystemClassLoader") || !loader) {
    if (error) *error = "no system class loader";
    return nullptr;
  }
  return Make(env, loader.get(), error);
}

Context::~Context() {
  if (JNIEnv* env = EnvIfAttached(); env && loader_) env->DeleteGlobalRef(loader_);
}

JNIEnv* Context::EnvIfAttached() const {
  JNIEnv* env = nullptr;
  // Fails for a thread the JVM does not know (JNI_EDETACHED), which is a normal answer here and so
  // is not logged.
  if (vm_->GetEnv(EnvOut{&env}, JNI_VERSION_1_6) != JNI_OK) return nullptr;
  return env;
}

JNIEnv* Context::Env() const {
  if (JNIEnv* env = EnvIfAttached()) return env;
  JNIEnv* env = nullptr;
  if (vm_->AttachCurrentThreadAsDaemon(EnvOut{&env}, nullptr) != JNI_OK) {
    Log::Write("java: cannot attach this thread to the JVM");
    return nullptr;
  }
  // Reached only when this call did the attaching; a thread someone else attached returns above,
  // so its t_attached stays null and nothing here detaches it.
  t_attached.vm = vm_;
  return env;
}

jclass Context::LoadClass(JNIEnv* env, const std::string& dotted, std::string* error) const {
  // loadClass takes the binary name with dots; FindClass would want slashes.
  std::string name = dotted;
  // Accepts the slash form too: "org/example/Plugin" becomes "org.example.Plugin".
  std::replace(name.begin(), name.end(), '/', '.');
  Local<jstring> jname(env, env->NewStringUTF(name.c_str()));
  if (!jname || Failed(env, "load class " + dotted)) {
    if (error) *error = "class not found: " + dotted;
    return nullptr;
  }
  auto cls = static_cast<jclass>(env->CallObjectMethod(loader_, load_class_, jname.get()));
  // A missing class comes back as null with an exception pending, so Failed has to run first to
  // clear it.
  if (Failed(env, "load class " + dotted) || !cls) {
    if (error) *error = "class not found: " + dotted;
    return nullptr;
  }
  return cls;
}

bool Failed(JNIEnv* env, const std::string& what) {
  if (!env->ExceptionCheck()) return false;
  jthrowable ex = env->ExceptionOccurred();
  // The exception is fetched before it is cleared, as nothing is left to fetch afterwards, and
  // cleared before the calls below, which are not allowed while one is pending.
  env->ExceptionClear();
  std::string text = "exception";
  if (ex) {
    jclass cls = env->GetObjectClass(ex);
    jmethodID to_string = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (to_string) {
      auto s = static_cast<jstring>(env->CallObjectMethod(ex, to_string));
      // toString is Java code and can throw too; text then stays "exception".
      if (env->ExceptionCheck()) env->ExceptionClear();
      else text = ToStd(env, s, 1024);
      if (s) env->DeleteLocalRef(s);
    } else {
      env->ExceptionClear();
    }
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(ex);
  }
  Log::Write("java: " + EscapeForLog(what) + ": " + EscapeForLog(text));
  return true;
}

std::string ToStd(JNIEnv* env, jstring s, size_t cap) {
  if (!s) return {};
  // Only the head of a long string is copied out of the JVM: a UTF-16 unit is at most three
  // bytes of modified UTF-8, so `cap` units are always enough for `cap` bytes.
  const jsize units = std::min<jsize>(env->GetStringLength(s), static_cast<jsize>(std::min<size_t>(cap, 1 << 24)));
  // For cap 4096 and a string of 10000 units, units is 4096 and the buffer 12289 bytes. The zero
  // fill guarantees an end for strlen, and a NUL inside the string does not stop it early, since
  // modified UTF-8 writes it as C0 80.
  std::vector<char> buf(static_cast<size_t>(units) * 3 + 1, '\0');
  env->GetStringUTFRegion(s, 0, units, buf.data());
  if (Failed(env, "GetStringUTFRegion")) return {};
  std::string out(buf.data(), std::strlen(buf.data()));
  if (out.size() > cap) {
    // "aéé" is the five bytes 61 C3 A9 C3 A9: with cap 4, out[4] is A9, a continuation byte, so
    // cut moves to 3 and "aé" remains.
    size_t cut = cap;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // a whole character
    out.resize(cut);
  }
  return out;
}

bool RegisterNative(JNIEnv* env, jclass cls, const char* name, const char* signature, void* fn, std::string* error) {
  JNINativeMethod m{const_cast<char*>(name), const_cast<char*>(signature), fn};
  if (env->RegisterNatives(cls, &m, 1) != 0) {
    // RegisterNatives throws NoSuchMethodError when the class has no such native method; this logs
    // and clears it.
    Failed(env, std::string("RegisterNatives ") + name);
    if (error) *error = std::string("cannot register the native ") + name;
    return false;
  }
  return true;
}

}  // namespace by::jni
