// The bridge to Java classes of the host Android application: create an object of a class,
// call its void methods with no argument or one string, and receive the string messages
// Java sends back to a scene object by object name and method name. Backends: the simulated
// consent plug-in (JavaBridgeSim.h, desktop and --simulate-android) and JNI (an embedded JVM
// on desktop, SDL's JNI environment on the phone; JavaBridgeJni.h).
//
// Messages are untrusted: they may come from any Java thread, name any object or method and
// carry any text. JavaMessages hands them to the main thread and delivers only those that
// match the one receiver set (object name, one of its methods, a value of at most
// kMaxJavaValue bytes); everything else is dropped with one escaped log line and is never
// looked up by name. Create/Call: main thread. JavaMessages::Post: any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace by {

class JsonWriter;

class JavaObject {
 public:
  virtual ~JavaObject() = default;
  // Calls a void method; false (and a log line) when the call failed or threw.
  virtual bool Call(const std::string& method) = 0;
  virtual bool Call(const std::string& method, const std::string& arg) = 0;
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // A new object of the class (dotted name, "org.example.Plugin"), built with no arguments;
  // nullptr with the reason when the class is missing or its constructor throws.
  virtual std::unique_ptr<JavaObject> Create(const std::string& class_name, std::string* error) = 0;

  // The bridge of this build: the one installed, else the simulated one.
  static JavaBridge& Get();
  static void Install(std::unique_ptr<JavaBridge> bridge);
  // A fresh simulated bridge and no receiver (tests).
  static void ResetForTest();
};

inline constexpr size_t kMaxJavaValue = 64;

using JavaMessageHandler = std::function<void(const std::string& method, const std::string& value)>;

class JavaMessages {
 public:
  // The one object that may hear from Java: its name as told to Java, the methods it takes,
  // and the handler (main thread). Replaces an earlier receiver.
  static void SetReceiver(const std::string& object, std::vector<std::string> methods, JavaMessageHandler h);
  static void ClearReceiver();
  // A message from Java. Any thread: it is checked and delivered on the main thread.
  static void Post(const std::string& object, const std::string& method, const std::string& value);
  // What came in: delivered count and the dropped ones ("object.method", escaped).
  static int delivered();
  static std::vector<std::string> dropped();
  static void Dump(JsonWriter& j);
  static void ResetForTest();
};

}  // namespace by
