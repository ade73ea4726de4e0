// The Java bridge over JNI. On the phone it takes SDL's JNI environment and loads classes
// through the activity's class loader; on desktop it starts an embedded JVM once per process
// (a JVM cannot be made twice), which the bridge's own test uses against a Java fake of the
// consent plug-in. Java answers through the static native
// org.blockyard.bridge.NativeBridge.sendMessage(object, method, value), registered here,
// which hands the message to JavaMessages from whatever Java thread calls it.
// Create/Call: the thread that made the bridge (main).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/JavaBridge.h"

namespace by {

class JavaBridgeJni : public JavaBridge {
 public:
  // Starts the embedded JVM with `class_path` and extra JVM options ("-Xcheck:jni"); nullptr
  // with the reason when no JVM can be made.
  static std::unique_ptr<JavaBridgeJni> StartEmbedded(const std::string& class_path,
                                                      const std::vector<std::string>& options, std::string* error);
  ~JavaBridgeJni() override;
  std::unique_ptr<JavaObject> Create(const std::string& class_name, std::string* error) override;

  struct Impl;

 private:
  explicit JavaBridgeJni(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace by
