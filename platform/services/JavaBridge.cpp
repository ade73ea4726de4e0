/*
 * Keeps the one installed bridge and filters the messages Java sends back. Post queues a copy from
 * whatever thread calls it; on the main thread Deliver tests it against g_receiver and either runs
 * the handler or passes it to Drop. The test uses the receiver set at delivery time, not at
 * posting, so a message queued before SetReceiver can still arrive and one queued before
 * ClearReceiver can still be dropped.
 */
#include "platform/services/JavaBridge.h"

#include <algorithm>
#include <mutex>

#include "platform/runtime/MainThreadQueue.h"
#include "platform/services/AdSdk.h"
#include "platform/services/JavaBridgeSim.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"

namespace by {

namespace {

std::unique_ptr<JavaBridge>& Installed() {
  static std::unique_ptr<JavaBridge> b;
  return b;
}

// Main thread only: the receiver and the record are touched by delivered events.
struct Receiver {
  std::string object;
  std::vector<std::string> methods;
  JavaMessageHandler handler;
};
Receiver g_receiver;
int g_delivered = 0;
std::vector<std::string> g_dropped;
constexpr size_t kDroppedKept = 100;

void Drop(const std::string& object, const std::string& method, const std::string& value, const char* why) {
  std::string what = EscapeForLog(object, 64) + "." + EscapeForLog(method, 64);
  Log::Write("java message dropped (" + std::string(why) + "): " + what + " \"" + EscapeForLog(value, 64) + "\"");
  // Keeps the newest 100: the 101st drop pushes out the oldest entry, so a flood from Java cannot
  // grow the record.
  if (g_dropped.size() >= kDroppedKept) g_dropped.erase(g_dropped.begin());
  g_dropped.push_back(what);
}

void Deliver(const std::string& object, const std::string& method, const std::string& value) {
  // The handler is tested first because a cleared receiver has an empty name, which a message with
  // an empty object name would match.
  if (!g_receiver.handler || object != g_receiver.object) return Drop(object, method, value, "unknown object");
  if (std::find(g_receiver.methods.begin(), g_receiver.methods.end(), method) == g_receiver.methods.end())
    return Drop(object, method, value, "unknown method");
  // A value of 64 bytes passes, one of 65 is dropped.
  if (value.size() > kMaxJavaValue) return Drop(object, method, value, "value too long");
  ++g_delivered;
  JavaMessageHandler h = g_receiver.handler;  // the handler may replace the receiver
  h(method, value);
}

}  // namespace

// Makes the simulated bridge on first use, and again after ResetForTest or Install(nullptr). The
// reference dies with the next Install.
JavaBridge& JavaBridge::Get() {
  auto& b = Installed();
  if (!b) b = std::make_unique<JavaBridgeSim>();
  return *b;
}

void JavaBridge::Install(std::unique_ptr<JavaBridge> bridge) { Installed() = std::move(bridge); }

void JavaBridge::ResetForTest() {
  Installed().reset();
  JavaMessages::ResetForTest();
}

void JavaMessages::SetReceiver(const std::string& object, std::vector<std::string> methods, JavaMessageHandler h) {
  g_receiver = {object, std::move(methods), std::move(h)};
}

void JavaMessages::ClearReceiver() { g_receiver = {}; }

void JavaMessages::Post(const std::string& object, const std::string& method, const std::string& value) {
  // Copies only: the strings of a Java call are gone when it returns.
  MainThreadQueue::Post([object, method, value] { Deliver(object, method, value); });
}

int JavaMessages::delivered() { return g_delivered; }
std::vector<std::string> JavaMessages::dropped() { return g_dropped; }

void JavaMessages::Dump(JsonWriter& j) {
  j.BeginObject();
  j.Key("receiver").String(g_receiver.object);
  j.Key("delivered").Int(g_delivered);
  j.Key("dropped").BeginArray();
  for (auto& d : g_dropped) j.String(d);
  j.EndArray();
  j.EndObject();
}

void JavaMessages::ResetForTest() {
  g_receiver = {};
  g_delivered = 0;
  g_dropped.clear();
}

}  // namespace by
