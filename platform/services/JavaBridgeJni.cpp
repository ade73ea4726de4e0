#include "platform/services/JavaBridgeJni.h"

#include <jni.h>

#include <algorithm>

#include "platform/services/AdSdk.h"
#include "platform/services/Log.h"

namespace by {

namespace {

constexpr const char* kNativeBridge = "org/blockyard/bridge/NativeBridge";

// A Java string as UTF-8 (modified UTF-8, as JNI gives it), "" for null.
std::string ToStd(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* c = env->GetStringUTFChars(s, nullptr);
  if (!c) {
    env->ExceptionClear();  // out of memory in the JVM: the message is lost, not the game
    return {};
  }
  std::string out(c);
  env->ReleaseStringUTFChars(s, c);
  return out;
}

// Java's answer, from any Java thread: copied and handed to the main thread.
void JNICALL SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring value) {
  JavaMessages::Post(ToStd(env, object), ToStd(env, method), ToStd(env, value));
}

// Clears a pending Java exception after a call, with a log line; true if there was one.
bool Failed(JNIEnv* env, const std::string& what) {
  if (!env->ExceptionCheck()) return false;
  jthrowable ex = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = "exception";
  if (ex) {
    jclass cls = env->GetObjectClass(ex);
    jmethodID to_string = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (to_string) {
      auto s = static_cast<jstring>(env->CallObjectMethod(ex, to_string));
      if (env->ExceptionCheck()) env->ExceptionClear();
      else text = ToStd(env, s);
      if (s) env->DeleteLocalRef(s);
    } else {
      env->ExceptionClear();
    }
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(ex);
  }
  Log::Write("java: " + what + ": " + EscapeForLog(text));
  return true;
}

}  // namespace

struct JavaBridgeJni::Impl {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  bool owns_vm = false;
};

namespace {

class JniObject : public JavaObject {
 public:
  JniObject(JNIEnv* env, jclass cls, jobject obj, std::string name) : env_(env), cls_(cls), obj_(obj), name_(std::move(name)) {}
  ~JniObject() override {
    env_->DeleteGlobalRef(obj_);
    env_->DeleteGlobalRef(cls_);
  }
  bool Call(const std::string& method) override { return Invoke(method, nullptr); }
  bool Call(const std::string& method, const std::string& arg) override { return Invoke(method, &arg); }

 private:
  bool Invoke(const std::string& method, const std::string* arg) {
    const std::string what = name_ + "." + method;
    jmethodID m = env_->GetMethodID(cls_, method.c_str(), arg ? "(Ljava/lang/String;)V" : "()V");
    if (!m || Failed(env_, what)) {
      env_->ExceptionClear();
      if (!m) Log::Write("java: no method " + EscapeForLog(what));
      return false;
    }
    if (arg) {
      jstring s = env_->NewStringUTF(arg->c_str());
      if (!s || Failed(env_, what)) return false;
      env_->CallVoidMethod(obj_, m, s);
      env_->DeleteLocalRef(s);
    } else {
      env_->CallVoidMethod(obj_, m);
    }
    return !Failed(env_, what);
  }
  JNIEnv* env_;
  jclass cls_;    // global references: valid across frames
  jobject obj_;
  std::string name_;
};

bool RegisterNativeBridge(JNIEnv* env, std::string* error) {
  jclass cls = env->FindClass(kNativeBridge);
  if (!cls) {
    env->ExceptionClear();
    if (error) *error = std::string("class not found: ") + kNativeBridge;
    return false;
  }
  JNINativeMethod m{const_cast<char*>("sendMessage"),
                    const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                    reinterpret_cast<void*>(&SendMessage)};
  const bool ok = env->RegisterNatives(cls, &m, 1) == 0;
  if (!ok) env->ExceptionClear();
  env->DeleteLocalRef(cls);
  if (!ok && error) *error = "cannot register NativeBridge.sendMessage";
  return ok;
}

}  // namespace

JavaBridgeJni::JavaBridgeJni(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

JavaBridgeJni::~JavaBridgeJni() {
  // NOTE: the embedded JVM is not destroyed: it cannot be made again in this process.
}

std::unique_ptr<JavaBridgeJni> JavaBridgeJni::StartEmbedded(const std::string& class_path,
                                                            const std::vector<std::string>& options,
                                                            std::string* error) {
  std::vector<std::string> opts = {"-Djava.class.path=" + class_path};
  opts.insert(opts.end(), options.begin(), options.end());
  std::vector<JavaVMOption> jopts(opts.size());
  for (size_t i = 0; i < opts.size(); ++i) jopts[i].optionString = const_cast<char*>(opts[i].c_str());
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_10;
  args.nOptions = static_cast<jint>(jopts.size());
  args.options = jopts.data();
  args.ignoreUnrecognized = JNI_FALSE;
  auto impl = std::make_unique<Impl>();
  void* env = nullptr;
  if (JNI_CreateJavaVM(&impl->vm, &env, &args) != JNI_OK) {
    if (error) *error = "the JVM did not start";
    return nullptr;
  }
  impl->env = static_cast<JNIEnv*>(env);
  impl->owns_vm = true;
  if (!RegisterNativeBridge(impl->env, error)) return nullptr;
  return std::unique_ptr<JavaBridgeJni>(new JavaBridgeJni(std::move(impl)));
}

std::unique_ptr<JavaObject> JavaBridgeJni::Create(const std::string& class_name, std::string* error) {
  JNIEnv* env = impl_->env;
  std::string slashed = class_name;
  std::replace(slashed.begin(), slashed.end(), '.', '/');  // FindClass wants slashes
  jclass local = env->FindClass(slashed.c_str());
  if (!local) {
    Failed(env, "FindClass " + class_name);
    if (error) *error = "class not found: " + class_name;
    return nullptr;
  }
  jmethodID ctor = env->GetMethodID(local, "<init>", "()V");
  jobject obj = ctor ? env->NewObject(local, ctor) : nullptr;
  if (!ctor || !obj || Failed(env, "new " + class_name)) {
    env->ExceptionClear();
    env->DeleteLocalRef(local);
    if (obj) env->DeleteLocalRef(obj);
    if (error) *error = "cannot make " + class_name;
    return nullptr;
  }
  // Local references die with the native frame; the object lives across frames.
  auto cls = static_cast<jclass>(env->NewGlobalRef(local));
  jobject global = env->NewGlobalRef(obj);
  env->DeleteLocalRef(obj);
  env->DeleteLocalRef(local);
  return std::make_unique<JniObject>(env, cls, global, class_name);
}

}  // namespace by
