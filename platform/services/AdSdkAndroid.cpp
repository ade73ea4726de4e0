#include "platform/services/AdSdkAndroid.h"

#include <jni.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/render/Screen.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/services/Jni.h"
#include "platform/services/Log.h"

namespace by {

namespace {

// Java's values are cut to these on arrival, before they are queued: an event name longer
// than any known one is unknown anyway; messages and reward types only go to log lines.
constexpr size_t kEventCap = 32;
constexpr size_t kMessageCap = 1024;
constexpr size_t kRewardTypeCap = 256;
// No banner is taller than half a phone's screen; a bad report must not hide the game.
constexpr int kMaxBannerPixels = 1024;
constexpr const char* kNativeBridgeClass = "org.blockyard.bridge.NativeBridge";

struct AndroidUnit;

// An event as Java reported it, copied out of the JVM.
struct RawEvent {
  int unit = 0;
  std::string event, message, reward_type;
  double amount = 0.0;
};

void Deliver(const RawEvent& r);

// Java's report, from whatever thread the SDK used: copied, capped and queued; nothing here
// touches the adapter.
void JNICALL OnAdEvent(JNIEnv* env, jclass, jint unit, jstring event, jstring message, jstring reward_type,
                       jdouble amount) {
  RawEvent r{unit, jni::ToStd(env, event, kEventCap), jni::ToStd(env, message, kMessageCap),
             jni::ToStd(env, reward_type, kRewardTypeCap), amount};
  MainThreadQueue::Post([r = std::move(r)] { Deliver(r); });
}

// Unit numbers are unique in the process, across adapters. Main thread.
int NextUnitId() {
  static int next = 0;
  return ++next;
}

}  // namespace

struct AdSdkAndroid::Core {
  std::shared_ptr<jni::Context> ctx;
  jclass cls = nullptr;  // global references
  jobject obj = nullptr;
  jclass string_cls = nullptr;
  jmethodID initialize = nullptr, create_banner = nullptr, create_interstitial = nullptr, create_rewarded = nullptr,
            load = nullptr, show = nullptr, destroy = nullptr;
  // Main thread: the live units, and the numbers of destroyed ones, whose late events are
  // expected and go unheard without a log line.
  std::map<int, std::weak_ptr<AndroidUnit>> units;
  std::set<int> destroyed;

  ~Core() {
    if (JNIEnv* env = ctx ? ctx->EnvIfAttached() : nullptr)
      for (jobject r : {static_cast<jobject>(cls), obj, static_cast<jobject>(string_cls)})
        if (r) env->DeleteGlobalRef(r);
  }

  // A Java String[] of `v`, as a local reference; nullptr (logged) when the JVM is out of memory.
  jobjectArray Strings(JNIEnv* env, const std::vector<std::string>& v) const {
    jobjectArray a = env->NewObjectArray(static_cast<jsize>(v.size()), string_cls, nullptr);
    if (jni::Failed(env, "AdsBridge: NewObjectArray") || !a) return nullptr;
    for (size_t i = 0; i < v.size(); ++i) {
      jni::Local<jstring> s(env, env->NewStringUTF(v[i].c_str()));
      if (jni::Failed(env, "AdsBridge: NewStringUTF") || !s) {
        env->DeleteLocalRef(a);
        return nullptr;
      }
      env->SetObjectArrayElement(a, static_cast<jsize>(i), s.get());
      if (jni::Failed(env, "AdsBridge: SetObjectArrayElement")) {
        env->DeleteLocalRef(a);
        return nullptr;
      }
    }
    return a;
  }

  // Calls a void method whose first argument is the unit number and whose second, if given,
  // a string; false when it threw (logged).
  bool Call(const char* what, jmethodID m, int unit, const std::string* text = nullptr) const {
    JNIEnv* env = ctx->Env();
    if (!env) return false;
    if (!text) {
      env->CallVoidMethod(obj, m, static_cast<jint>(unit));
    } else {
      jni::Local<jstring> s(env, env->NewStringUTF(text->c_str()));
      if (jni::Failed(env, std::string("AdsBridge.") + what) || !s) return false;
      env->CallVoidMethod(obj, m, static_cast<jint>(unit), s.get());
    }
    return !jni::Failed(env, std::string("AdsBridge.") + what);
  }

  bool Load(int unit, const std::string& unit_id, const AdRequest& r) const {
    JNIEnv* env = ctx->Env();
    if (!env) return false;
    std::vector<std::string> extras;  // key, value, key, value, ...
    for (auto& [k, v] : r.extras) {
      extras.push_back(k);
      extras.push_back(v);
    }
    jni::Local<jstring> id(env, env->NewStringUTF(unit_id.c_str()));
    if (jni::Failed(env, "AdsBridge.load") || !id) return false;
    jni::Local<jobjectArray> devices(env, Strings(env, r.test_devices));
    jni::Local<jobjectArray> pairs(env, Strings(env, extras));
    if (!devices || !pairs) return false;
    env->CallVoidMethod(obj, load, static_cast<jint>(unit), id.get(), devices.get(), pairs.get());
    return !jni::Failed(env, "AdsBridge.load");
  }
};

namespace {

// The adapter whose units Java's events may reach. Main thread.
std::weak_ptr<AdSdkAndroid::Core>& LiveCore() {
  static std::weak_ptr<AdSdkAndroid::Core> core;
  return core;
}

// A failure of our own (a call into Java that threw) reaches the handlers the way the SDK's
// would: queued, on a later drain, never inside the caller's call.
void PostFailure(int unit, const std::string& message) {
  MainThreadQueue::Post([r = RawEvent{unit, AdEventName(AdEventType::FailedToLoad), message, "", 0.0}] { Deliver(r); });
}

struct AndroidUnit : AdUnit {
  std::shared_ptr<AdSdkAndroid::Core> core;
  AdKind k;
  int id;
  std::string unit_id;
  std::vector<AdHandler> handlers;
  float banner_pixels = 0.0f;
  bool loaded = false, destroyed = false, showing = false;

  AndroidUnit(std::shared_ptr<AdSdkAndroid::Core> c, AdKind kind, int n, std::string uid)
      : core(std::move(c)), k(kind), id(n), unit_id(std::move(uid)) {}
  ~AndroidUnit() override {
    // A unit given up without Destroy still frees the SDK's ad; the shared video lives on.
    if (k != AdKind::Rewarded) Destroy();
  }
  AdKind kind() const override { return k; }
  void AddHandlers(AdHandler h) override { handlers.push_back(std::move(h)); }
  void Load(const AdRequest& request, const std::string& uid) override {
    if (destroyed) return;
    if (!core->Load(id, k == AdKind::Rewarded ? uid : unit_id, request)) PostFailure(id, "ad bridge error");
  }
  bool IsLoaded() const override { return loaded && !destroyed; }
  void Show() override {
    if (destroyed) return;
    if (k == AdKind::Banner) {
      // The strip is kept free from the moment the banner is asked for, so no control is
      // ever under it, also while its first ad loads.
      showing = true;
      Screen::reserved_top = banner_pixels;
      core->Call("show", core->show, id);
      return;
    }
    if (!loaded) return;
    loaded = false;  // a shown ad is used up
    showing = true;
    // A show that cannot start would send no opening event: it ends as a failed load.
    if (!core->Call("show", core->show, id)) PostFailure(id, "ad bridge error");
  }
  void Destroy() override {
    if (destroyed) return;
    destroyed = true;
    core->Call("destroy", core->destroy, id);
    core->units.erase(id);
    core->destroyed.insert(id);
    if (k == AdKind::Banner && showing) Screen::reserved_top = 0.0f;
    showing = false;
  }
  void Hear(const AdEvent& e) {
    if (e.type == AdEventType::Loaded) loaded = true;
    if (e.type == AdEventType::FailedToLoad) loaded = false;
    if (e.type == AdEventType::Closed && k != AdKind::Banner) showing = false;
    for (auto& h : std::vector<AdHandler>(handlers)) {
      if (destroyed) return;  // a handler destroyed the unit
      h(e);
    }
  }
};

// The event of that name, if the unit's kind has it: a fixed table, nothing looked up by name.
std::optional<AdEventType> EventOf(AdKind k, const std::string& name) {
  for (AdEventType t : {AdEventType::Loaded, AdEventType::FailedToLoad, AdEventType::Opening, AdEventType::Started,
                        AdEventType::Rewarded, AdEventType::Closed, AdEventType::LeftApplication}) {
    if (name != AdEventName(t)) continue;
    const bool video_only = t == AdEventType::Started || t == AdEventType::Rewarded;
    if (video_only && k != AdKind::Rewarded) return std::nullopt;
    return t;
  }
  return std::nullopt;
}

void Drop(const RawEvent& r, const char* why) {
  Log::Write("ad event dropped (" + std::string(why) + "): unit " + std::to_string(r.unit) + " \"" +
             EscapeForLog(r.event, kEventCap) + "\"");
}

void Deliver(const RawEvent& r) {
  auto core = LiveCore().lock();
  if (!core) return Drop(r, "no ad adapter");
  if (core->destroyed.count(r.unit)) return;  // a destroyed unit sends no more events
  auto it = core->units.find(r.unit);
  if (it == core->units.end()) return Drop(r, "unknown unit");
  auto unit = it->second.lock();
  if (!unit || unit->destroyed) return;  // a destroyed unit sends no more events
  auto type = EventOf(unit->k, r.event);
  if (!type) return Drop(r, "unknown event");
  AdEvent e;
  e.type = *type;
  if (e.type == AdEventType::FailedToLoad) e.message = r.message;
  if (e.type == AdEventType::Rewarded) {
    e.reward_type = r.reward_type;
    e.amount = r.amount;  // the ad service refuses amounts that are no coin count
  }
  unit->Hear(e);
}

}  // namespace

AdSdkAndroid::AdSdkAndroid(std::shared_ptr<Core> core) : core_(std::move(core)) {}

AdSdkAndroid::~AdSdkAndroid() {
  if (LiveCore().lock() == core_) LiveCore().reset();
}

std::unique_ptr<AdSdkAndroid> AdSdkAndroid::Make(std::shared_ptr<jni::Context> context, std::string* error,
                                                 const std::string& class_name) {
  if (!context) {
    if (error) *error = "no JVM";
    return nullptr;
  }
  JNIEnv* env = context->Env();
  if (!env) {
    if (error) *error = "no JNI environment on this thread";
    return nullptr;
  }
  auto core = std::make_shared<Core>();
  core->ctx = context;
  jni::Local<jclass> cls(env, context->LoadClass(env, class_name, error));
  if (!cls) return nullptr;
  jni::Local<jclass> string_cls(env, context->LoadClass(env, "java.lang.String", error));
  if (!string_cls) return nullptr;
  // Every method is looked up now: a bridge class that does not match fails here, loudly,
  // not at the first ad.
  const struct {
    jmethodID* out;
    const char* name;
    const char* signature;
  } methods[] = {
      {&core->initialize, "initialize", "(Ljava/lang/String;)V"},
      {&core->create_banner, "createBanner", "(ILjava/lang/String;)I"},
      {&core->create_interstitial, "createInterstitial", "(ILjava/lang/String;)V"},
      {&core->create_rewarded, "createRewarded", "(I)V"},
      {&core->load, "load", "(ILjava/lang/String;[Ljava/lang/String;[Ljava/lang/String;)V"},
      {&core->show, "show", "(I)V"},
      {&core->destroy, "destroy", "(I)V"},
  };
  for (auto& m : methods) {
    *m.out = env->GetMethodID(cls.get(), m.name, m.signature);
    if (!*m.out) {
      env->ExceptionClear();  // NoSuchMethodError
      if (error) *error = class_name + " has no " + m.name + m.signature;
      return nullptr;
    }
  }
  jmethodID ctor = env->GetMethodID(cls.get(), "<init>", "()V");
  if (!ctor) {
    env->ExceptionClear();
    if (error) *error = class_name + " has no constructor without arguments";
    return nullptr;
  }
  jni::Local<jobject> obj(env, env->NewObject(cls.get(), ctor));
  if (jni::Failed(env, "new " + class_name) || !obj) {
    if (error) *error = "cannot make " + class_name;
    return nullptr;
  }
  jni::Local<jclass> native_bridge(env, context->LoadClass(env, kNativeBridgeClass, error));
  if (!native_bridge ||
      !jni::RegisterNative(env, native_bridge.get(), "onAdEvent",
                           "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;D)V",
                           reinterpret_cast<void*>(&OnAdEvent), error))
    return nullptr;
  core->cls = static_cast<jclass>(env->NewGlobalRef(cls.get()));
  core->obj = env->NewGlobalRef(obj.get());
  core->string_cls = static_cast<jclass>(env->NewGlobalRef(string_cls.get()));
  if (!core->cls || !core->obj || !core->string_cls) {
    if (error) *error = "out of global references";
    return nullptr;
  }
  LiveCore() = core;
  return std::unique_ptr<AdSdkAndroid>(new AdSdkAndroid(std::move(core)));
}

void AdSdkAndroid::Initialize(const std::string& app_id) {
  JNIEnv* env = core_->ctx->Env();
  if (!env) return;
  jni::Local<jstring> s(env, env->NewStringUTF(app_id.c_str()));
  if (jni::Failed(env, "AdsBridge.initialize") || !s) return;
  env->CallVoidMethod(core_->obj, core_->initialize, s.get());
  jni::Failed(env, "AdsBridge.initialize");
}

std::shared_ptr<AdUnit> AdSdkAndroid::CreateBanner(const std::string& unit_id) {
  auto u = std::make_shared<AndroidUnit>(core_, AdKind::Banner, NextUnitId(), unit_id);
  core_->units[u->id] = u;
  if (JNIEnv* env = core_->ctx->Env()) {
    jni::Local<jstring> s(env, env->NewStringUTF(unit_id.c_str()));
    if (!jni::Failed(env, "AdsBridge.createBanner") && s) {
      // Java answers with the adaptive banner's height in pixels, known before it loads.
      const jint px = env->CallIntMethod(core_->obj, core_->create_banner, static_cast<jint>(u->id), s.get());
      if (!jni::Failed(env, "AdsBridge.createBanner")) u->banner_pixels = static_cast<float>(std::clamp<jint>(px, 0, kMaxBannerPixels));
    }
  }
  return u;
}

std::shared_ptr<AdUnit> AdSdkAndroid::CreateInterstitial(const std::string& unit_id) {
  auto u = std::make_shared<AndroidUnit>(core_, AdKind::Interstitial, NextUnitId(), unit_id);
  core_->units[u->id] = u;
  core_->Call("createInterstitial", core_->create_interstitial, u->id, &unit_id);
  return u;
}

std::shared_ptr<AdUnit> AdSdkAndroid::SharedRewardedVideo() {
  if (!rewarded_) {
    auto u = std::make_shared<AndroidUnit>(core_, AdKind::Rewarded, NextUnitId(), "");
    core_->units[u->id] = u;
    core_->Call("createRewarded", core_->create_rewarded, u->id);
    rewarded_ = std::move(u);
  }
  return rewarded_;
}

}  // namespace by
