/*
 * Plays the Java side without a JVM. Create hands out a SimConsentPlugin that writes its calls
 * into the bridge's record, and Reply posts answers through JavaMessages under the name
 * SetPluginObjectName gave, so that call has to come before any answer is expected.
 */
#include "platform/services/JavaBridgeSim.h"

#include "platform/services/Json.h"
#include "platform/services/Log.h"

namespace by {

class SimConsentPlugin : public JavaObject {
 public:
  // The bridge is held by raw pointer and must outlive the plug-in.
  explicit SimConsentPlugin(JavaBridgeSim* b) : bridge_(b) {}
  bool Call(const std::string& method) override {
    bridge_->calls.emplace_back(method, std::nullopt);
    if (bridge_->auto_) {
      // With SetAuto("a", "b"), RequestConsentInformation posts "a", and ShowForm posts "opened"
      // and then "b".
      if (method == "RequestConsentInformation") bridge_->Reply("OnConsentInfoUpdated", bridge_->auto_->first);
      if (method == "LoadForm") bridge_->Reply("OnConsentForm", "loaded");
      if (method == "ShowForm") {
        bridge_->Reply("OnConsentForm", "opened");
        bridge_->Reply("OnConsentForm", bridge_->auto_->second);
      }
    }
    // Unlike a JNI object, this accepts and records a method of any name.
    return true;
  }
  bool Call(const std::string& method, const std::string& arg) override {
    bridge_->calls.emplace_back(method, arg);
    if (method == "SetPluginObjectName") bridge_->object_name = arg;
    return true;
  }

 private:
  JavaBridgeSim* bridge_;
};

std::unique_ptr<JavaObject> JavaBridgeSim::Create(const std::string& class_name, std::string* error) {
  const std::string want = plugin_class.empty() ? BY_CONSENT_PLUGIN_CLASS : plugin_class;
  if (fail_create || class_name != want) {
    if (error) *error = "class not found: " + class_name;
    return nullptr;
  }
  created = true;
  return std::make_unique<SimConsentPlugin>(this);
}

void JavaBridgeSim::Reply(const std::string& method, const std::string& value) {
  JavaMessages::Post(object_name, method, value);
}

void JavaBridgeSim::Dump(JsonWriter& j) const {
  j.BeginObject();
  j.Key("created").Bool(created);
  j.Key("calls").BeginArray();
  for (auto& [m, a] : calls) {
    j.BeginArray();
    j.String(m);
    if (a) j.String(*a);
    j.EndArray();
  }
  j.EndArray();
  j.EndObject();
}

// Get makes a simulated bridge when none is installed, so nullptr means another kind is.
JavaBridgeSim* JavaBridgeSim::Current() { return dynamic_cast<JavaBridgeSim*>(&JavaBridge::Get()); }

}  // namespace by
