/*
 * Creates Java objects and calls their void methods through JNI, and takes messages back through
 * one registered native. Each way of making a bridge first gets a jni::Context, then registers
 * SendMessage, and only then builds the JavaBridgeJni, so a bridge that exists can hear from Java.
 * Create looks classes up through that context and wraps the new object in a JniObject, which
 * shares the context and so can outlive the bridge.
 */
#include "platform/services/JavaBridgeJni.h"

#include <jni.h>

#ifdef __ANDROID__
#include <SDL.h>
#endif

#include "platform/services/AdSdk.h"
#include "platform/services/Jni.h"
#include "platform/services/Log.h"

namespace by {

namespace {

constexpr const char* kNativeBridge = "org.blockyard.bridge.NativeBridge";
// Longer than any value the receiver takes, so a cut value is still refused as too long.
constexpr size_t kMessageCap = 4 * 1024;

// Java's answer, from any Java thread: copied (capped) and handed to the main thread.
void JNICALL SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring value) {
  // The conversion happens here, on Java's thread, because the jstring arguments are local
  // references that end with this call.
  JavaMessages::Post(jni::ToStd(env, object, kMessageCap), jni::ToStd(env, method, kMessageCap),
                     jni::ToStd(env, value, kMessageCap));
}

// Owns the two global references it is given; the shared context keeps the JVM pointer and the
// loader usable for as long as the object lives.
class JniObject : public JavaObject {
 public:
  JniObject(std::shared_ptr<jni::Context> ctx, jclass cls, jobject obj, std::string name)
      : ctx_(std::move(ctx)), cls_(cls), obj_(obj), name_(std::move(name)) {}
  ~JniObject() override {
    if (JNIEnv* env = ctx_->EnvIfAttached()) {
      env->DeleteGlobalRef(obj_);
      env->DeleteGlobalRef(cls_);
    }
  }
  bool Call(const std::string& method) override { return Invoke(method, nullptr); }
  bool Call(const std::string& method, const std::string& arg) override { return Invoke(method, &arg); }

 private:
  // A null arg means a method without parameters; a pointer to an empty string still calls the one
  // that takes a String.
  bool Invoke(const std::string& method, const std::string* arg) {
    JNIEnv* env = ctx_->Env();  // the calling thread's own
    if (!env) return false;
    const std::string what = name_ + "." + method;
    jmethodID m = env->GetMethodID(cls_, method.c_str(), arg ? "(Ljava/lang/String;)V" : "()V");
    if (!m || jni::Failed(env, what)) {
      // GetMethodID leaves a NoSuchMethodError pending when it finds nothing, and the || then
      // skips Failed, so it has to be cleared here before another JNI call.
      env->ExceptionClear();
      if (!m) Log::Write("java: no method " + EscapeForLog(what));
      return false;
    }
    if (arg) {
      jni::Local<jstring> s(env, env->NewStringUTF(arg->c_str()));
      if (!s || jni::Failed(env, what)) return false;
      env->CallVoidMethod(obj_, m, s.get());
    } else {
      env->CallVoidMethod(obj_, m);
    }
    // An exception thrown by the Java method only becomes pending in env; this check turns it into
    // a false result.
    return !jni::Failed(env, what);
  }
  std::shared_ptr<jni::Context> ctx_;
  jclass cls_;  // global references: valid across frames and threads
  jobject obj_;
  std::string name_;
};

bool RegisterNativeBridge(JNIEnv* env, const jni::Context& ctx, std::string* error) {
  jni::Local<jclass> cls(env, ctx.LoadClass(env, kNativeBridge, error));
  if (!cls) return false;
  // The signature must agree with SendMessage's three jstring parameters and void return: the cast
  // hides any mismatch from the compiler.
  return jni::RegisterNative(env, cls.get(), "sendMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                             reinterpret_cast<void*>(&SendMessage), error);
}

}  // namespace

JavaBridgeJni::JavaBridgeJni(std::shared_ptr<jni::Context> context) : context_(std::move(context)) {}

JavaBridgeJni::~JavaBridgeJni() {
  // NOTE: the JVM is not destroyed: on the phone it is the app's, and the embedded one
  // cannot be made again in this process.
}

std::unique_ptr<JavaBridgeJni> JavaBridgeJni::FromActivity(void* env_ptr, void* activity, std::string* error) {
  auto* env = static_cast<JNIEnv*>(env_ptr);
  auto ctx = jni::Context::FromActivity(env, static_cast<jobject>(activity), error);
  if (!ctx || !RegisterNativeBridge(env, *ctx, error)) return nullptr;
  // make_unique cannot reach the private constructor.
  return std::unique_ptr<JavaBridgeJni>(new JavaBridgeJni(std::move(ctx)));
}

#ifdef __ANDROID__

std::unique_ptr<JavaBridgeJni> JavaBridgeJni::FromSdl(std::string* error) {
  // SDL attached the game's thread to the app's JVM; its activity is a local reference of
  // this thread, ours to release.
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  if (!env) {
    if (error) *error = "SDL has no JNI environment";
    return nullptr;
  }
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!activity) {
    if (error) *error = "SDL has no activity";
    return nullptr;
  }
  auto bridge = FromActivity(env, activity, error);
  // Can go whether or not a bridge was made, since the context keeps a reference to the class
  // loader, not to the activity.
  env->DeleteLocalRef(activity);
  return bridge;
}

#else

std::unique_ptr<JavaBridgeJni> JavaBridgeJni::StartEmbedded(const std::string& class_path,
                                                            const std::vector<std::string>& options,
                                                            std::string* error) {
  std::vector<std::string> opts = {"-Djava.class.path=" + class_path};
  opts.insert(opts.end(), options.begin(), options.end());
  std::vector<JavaVMOption> jopts(opts.size());
  // These point into the strings of opts, so opts must be complete before this loop and stay
  // unchanged until JNI_CreateJavaVM returns.
  for (size_t i = 0; i < opts.size(); ++i) jopts[i].optionString = const_cast<char*>(opts[i].c_str());
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_10;
  args.nOptions = static_cast<jint>(jopts.size());
  args.options = jopts.data();
  // An option the JVM does not know makes the start fail instead of being ignored.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  void* env_ptr = nullptr;
  if (JNI_CreateJavaVM(&vm, &env_ptr, &args) != JNI_OK) {
    if (error) *error = "the JVM did not start";
    return nullptr;
  }
  auto* env = static_cast<JNIEnv*>(env_ptr);
  auto ctx = jni::Context::FromSystemLoader(env, error);
  if (!ctx || !RegisterNativeBridge(env, *ctx, error)) return nullptr;
  return std::unique_ptr<JavaBridgeJni>(new JavaBridgeJni(std::move(ctx)));
}

#endif

std::unique_ptr<JavaObject> JavaBridgeJni::Create(const std::string& class_name, std::string* error) {
  JNIEnv* env = context_->Env();
  if (!env) {
    if (error) *error = "no JNI environment on this thread";
    return nullptr;
  }
  jni::Local<jclass> cls(env, context_->LoadClass(env, class_name, error));
  if (!cls) return nullptr;
  jmethodID ctor = env->GetMethodID(cls.get(), "<init>", "()V");
  if (!ctor || jni::Failed(env, "constructor of " + class_name)) {
    if (error) *error = "cannot make " + class_name;
    return nullptr;
  }
  jni::Local<jobject> obj(env, env->NewObject(cls.get(), ctor));
  // Failed comes first so that a constructor's exception is logged and cleared; NewObject also
  // returns null then, and testing obj first would skip that.
  if (jni::Failed(env, "new " + class_name) || !obj) {
    if (error) *error = "cannot make " + class_name;
    return nullptr;
  }
  // Local references die with the native frame; the object lives across frames.
  auto gcls = static_cast<jclass>(env->NewGlobalRef(cls.get()));
  jobject gobj = env->NewGlobalRef(obj.get());
  // Either reference may have been made without the other, so the one that exists is released.
  if (!gcls || !gobj) {
    if (gcls) env->DeleteGlobalRef(gcls);
    if (gobj) env->DeleteGlobalRef(gobj);
    if (error) *error = "out of global references";
    return nullptr;
  }
  return std::make_unique<JniObject>(context_, gcls, gobj, class_name);
}

}  // namespace by
