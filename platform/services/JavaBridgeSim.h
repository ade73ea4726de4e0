// The simulated Java side of the desktop build and of --simulate-android: creating the
// consent plug-in's class gives a C++ stand-in that records every call and answers only
// when a script says (Reply) or automatically (SetAuto: consent information -> INFO, load
// form -> "loaded", show form -> "opened" then FORM). Replies go through JavaMessages, as
// Java's would. Main thread.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/JavaBridge.h"

namespace by {

class JavaBridgeSim : public JavaBridge {
 public:
  std::unique_ptr<JavaObject> Create(const std::string& class_name, std::string* error) override;

  // The class the stand-in answers to (the consent plug-in's, a build setting).
  std::string plugin_class;
  // Makes the next creations fail, as a missing class would.
  bool fail_create = false;

  // Sends METHOD VALUE to the object the plug-in was told to answer (SetPluginObjectName).
  void Reply(const std::string& method, const std::string& value);
  // Automatic answers; nullopt: answer only when told.
  void SetAuto(std::string info, std::string form) { auto_ = std::make_pair(std::move(info), std::move(form)); }

  // ---- the record ----
  bool created = false;
  std::string object_name;  // as SetPluginObjectName gave it
  std::vector<std::pair<std::string, std::optional<std::string>>> calls;
  void Dump(JsonWriter& j) const;

  // The simulated bridge when it is the installed one, else nullptr.
  static JavaBridgeSim* Current();

 private:
  friend class SimConsentPlugin;
  std::optional<std::pair<std::string, std::string>> auto_;
};

}  // namespace by
