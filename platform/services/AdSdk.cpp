/*
 * Holds the one installed ad SDK, with text names for its kinds and events and an escaper for log
 * text. The holder owns the object: Install destroys the previous one, so a reference from Get
 * must not be kept across it.
 */
#include "platform/services/AdSdk.h"

#include <cstdio>

#include "platform/services/AdSdkSim.h"

namespace by {

namespace {
std::unique_ptr<AdSdk>& Installed() {
  static std::unique_ptr<AdSdk> sdk;
  return sdk;
}
}  // namespace

const char* AdKindName(AdKind k) {
  switch (k) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
  }
  return "?";
}

const char* AdEventName(AdEventType t) {
  switch (t) {
    case AdEventType::Loaded: return "loaded";
    case AdEventType::FailedToLoad: return "failed";
    case AdEventType::Opening: return "opening";
    case AdEventType::Started: return "started";
    case AdEventType::Rewarded: return "rewarded";
    case AdEventType::Closed: return "closed";
    case AdEventType::LeftApplication: return "left";
  }
  return "?";
}

AdSdk& AdSdk::Get() {
  auto& s = Installed();
  // Falls back to the simulator, also after a null pointer was installed.
  if (!s) s = std::make_unique<AdSdkSim>();
  return *s;
}

void AdSdk::Install(std::unique_ptr<AdSdk> sdk) { Installed() = std::move(sdk); }

// Null when another implementation is installed.
AdSdkSim* AdSdkSim::Current() { return dynamic_cast<AdSdkSim*>(&AdSdk::Get()); }

// The cap counts input bytes, not output: a, b, newline, c, d with a cap of 4 gives ab\nc...(5
// bytes).
std::string EscapeForLog(const std::string& s, size_t cap) {
  std::string out;
  const size_t n = s.size() < cap ? s.size() : cap;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
      out += static_cast<char>(c);
    }
  }
  if (s.size() > cap) out += "...(" + std::to_string(s.size()) + " bytes)";
  return out;
}

}  // namespace by
