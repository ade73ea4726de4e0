// The Java bridge over JNI. On the phone it takes SDL's JNI environment and activity and
// loads classes through the activity's class loader; on desktop it starts an embedded JVM
// once per process (a JVM cannot be made twice), which the bridge's own test uses against a
// Java fake of the consent plug-in. Java answers through the static native
// org.blockyard.bridge.NativeBridge.sendMessage(object, method, value), registered here,
// which hands the message to JavaMessages from whatever Java thread calls it.
// Create/Call: any thread (one the JVM does not know is attached for as long as it lives);
// the game calls them on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/JavaBridge.h"

namespace by {

namespace jni {
class Context;
}

class JavaBridgeJni : public JavaBridge {
 public:
#ifdef __ANDROID__
  // The phone's bridge: SDL's JNI environment and activity (SDL must be initialised).
  static std::unique_ptr<JavaBridgeJni> FromSdl(std::string* error);
#else
  // Starts the embedded JVM with `class_path` and extra JVM options ("-Xcheck:jni"); nullptr
  // with the reason when no JVM can be made.
  static std::unique_ptr<JavaBridgeJni> StartEmbedded(const std::string& class_path,
                                                      const std::vector<std::string>& options, std::string* error);
#endif
  // A bridge on a running JVM whose classes come through `activity`'s class loader (an
  // android.content.Context, or anything with getClassLoader()). `env` and `activity` stay
  // the caller's. What FromSdl does with SDL's; tests give a stand-in activity.
  static std::unique_ptr<JavaBridgeJni> FromActivity(void* env, void* activity, std::string* error);
  ~JavaBridgeJni() override;
  std::unique_ptr<JavaObject> Create(const std::string& class_name, std::string* error) override;

  // The JVM and class loader, shared with the phone's ad SDK adapter.
  const std::shared_ptr<jni::Context>& context() const { return context_; }

 private:
  explicit JavaBridgeJni(std::shared_ptr<jni::Context> context);
  std::shared_ptr<jni::Context> context_;
};

}  // namespace by
