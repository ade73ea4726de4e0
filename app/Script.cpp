#include "app/Script.h"

#include <cmath>
#include <csignal>

#include "platform/services/NumberText.h"

namespace by {

namespace {

struct Verb {
  const char* name;
  int min_args;
  int max_args;
};

constexpr Verb kVerbs[] = {
    {"press", 1, 1},   {"hold", 1, 1},      {"release", 1, 1}, {"tap", 1, 1},
    {"pointer", 3, 4}, {"drag", 3, 4},      {"call", 1, 2},    {"frames", 1, 1},
    {"wait", 1, 1},    {"wait-for", 1, 2},  {"screenshot", 1, 1}, {"dump", 1, 1},
    {"quit", 0, 0},
};

std::string LineError(int line, const std::string& why) { return "script line " + std::to_string(line) + ": " + why; }

bool ToFloat(const std::string& s, float& v) { return ParseFloat(s, v) && std::isfinite(v); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The script's lines, split at LF, CRLF or a lone CR.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(std::move(cur));
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// Cuts the line at a `#` that is not inside double quotes. False on an unclosed quote.
bool StripComment(std::string& s) {
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (s[i] == '#' && !quoted) {
      s.resize(i);
      break;
    }
  }
  return !quoted;
}

// Words split by blanks; "a quoted name" is one word (without its quotes).
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i >= s.size()) break;
    std::string w;
    if (s[i] == '"') {
      size_t close = s.find('"', i + 1);
      if (close == std::string::npos) close = s.size();
      w = s.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < s.size() && !IsBlank(s[i])) w += s[i++];
    }
    out.push_back(std::move(w));
  }
  return out;
}

// A name that is the whole rest of a line; quotes around all of it are dropped.
std::string WholeName(const std::string& rest) {
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') return rest.substr(1, rest.size() - 2);
  return rest;
}

std::string SecondsRange() { return "from 0 to " + FormatFloat(static_cast<float>(kMaxScriptSeconds)); }

bool ToSeconds(const std::string& s, double& out) {
  float v = 0;
  if (!ToFloat(s, v) || v < 0 || v > kMaxScriptSeconds) return false;
  out = v;
  return true;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

// A signal cut the run short: the exit code says so, as a shell reports a killed program.
int Stopped(int line, int sig, std::string* error) {
  if (error)
    *error = LineError(line, std::string("stopped by ") + SignalName(sig) + " (signal " + std::to_string(sig) +
                                 "); the script did not finish");
  return 128 + sig;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string* error) {
  out.clear();
  int line = 0;
  for (std::string raw : Lines(text)) {
    ++line;
    auto bad = [&](const std::string& why) {
      if (error) *error = LineError(line, why);
      return false;
    };
    if (!StripComment(raw)) return bad("a quote is not closed");
    raw = Trim(raw);
    if (raw.empty()) continue;
    ScriptCommand c;
    c.line = line;
    size_t cut = 0;
    while (cut < raw.size() && !IsBlank(raw[cut])) ++cut;
    c.verb = raw.substr(0, cut);
    const std::string rest = Trim(raw.substr(cut));
    if (c.verb == "call") {
      // Everything after OBJECT.ACTION is one argument, blanks and all: the action reads it.
      size_t t = 0;
      while (t < rest.size() && !IsBlank(rest[t])) ++t;
      if (t > 0) c.args.push_back(rest.substr(0, t));
      std::string arg = Trim(rest.substr(t));
      if (!arg.empty()) c.args.push_back(arg);
    } else if (c.verb == "tap") {
      // The element's name is the rest of the line, so "Level (2)" needs no quotes.
      if (!rest.empty()) c.args.push_back(WholeName(rest));
    } else {
      c.args = Words(rest);
    }
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
      if (c.verb == v.name) verb = &v;
    if (!verb) return bad("unknown command \"" + c.verb + "\"");
    int n = static_cast<int>(c.args.size());
    if (n < verb->min_args || n > verb->max_args) {
      return bad(c.verb + " takes " +
                 (verb->min_args == verb->max_args
                      ? std::to_string(verb->min_args)
                      : std::to_string(verb->min_args) + " to " + std::to_string(verb->max_args)) +
                 " argument(s), got " + std::to_string(n));
    }
    // Check numbers and shapes now, so the run never stops half-way on a typo.
    double seconds = 0;
    if (c.verb == "frames") {
      int f = 0;
      if (!ParseInt(c.args[0], f) || f < 0 || f > kMaxScriptFrames)
        return bad("frames needs a whole number from 0 to " + std::to_string(kMaxScriptFrames) + ", got \"" +
                   c.args[0] + "\"");
    } else if (c.verb == "wait") {
      if (!ToSeconds(c.args[0], seconds)) return bad("wait needs seconds " + SecondsRange() + ", got \"" + c.args[0] + "\"");
    } else if (c.verb == "wait-for") {
      if (n == 2 && !ToSeconds(c.args[1], seconds))
        return bad("wait-for SECONDS must be " + SecondsRange() + ", got \"" + c.args[1] + "\"");
    } else if (c.verb == "pointer") {
      const std::string& ph = c.args[0];
      if (ph != "down" && ph != "move" && ph != "up") return bad("pointer needs down, move or up, got \"" + ph + "\"");
      float x, y;
      if (!ToFloat(c.args[1], x) || !ToFloat(c.args[2], y)) return bad("pointer needs X and Y in pixels");
      int id = 0;
      if (n == 4 && !ParseInt(c.args[3], id)) return bad("pointer ID must be a whole number");
    } else if (c.verb == "drag") {
      float dx, dy;
      if (!ToFloat(c.args[1], dx) || !ToFloat(c.args[2], dy)) return bad("drag needs DX and DY in pixels");
      int f = 0;
      if (n == 4 && (!ParseInt(c.args[3], f) || f < 1 || f > kMaxScriptFrames))
        return bad("drag FRAMES must be a whole number from 1 to " + std::to_string(kMaxScriptFrames));
    } else if (c.verb == "call") {
      size_t dot = c.args[0].find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == c.args[0].size())
        return bad("call needs OBJECT.ACTION, got \"" + c.args[0] + "\"");
    }
    out.push_back(std::move(c));
  }
  return true;
}

int RunScript(const std::vector<ScriptCommand>& cmds, ScriptHost& host, std::string* error) {
  for (const ScriptCommand& c : cmds) {
    std::string why;
    auto fail = [&](const std::string& reason) {
      if (error) *error = LineError(c.line, reason);
      return 2;
    };
    // One frame; false once the game asked to quit or a signal asked the run to stop, so
    // a long command ends there.
    auto frame = [&] {
      host.RunFrame();
      return !host.QuitRequested() && host.StopSignal() == 0;
    };
    if (int sig = host.StopSignal()) return Stopped(c.line, sig, error);
    const auto& a = c.args;
    if (c.verb == "press") {
      // Down for one frame, then up: the game sees it pressed in that frame.
      if (!host.Key(a[0], true, &why)) return fail(why);
      host.RunFrame();
      host.Key(a[0], false, &why);
    } else if (c.verb == "hold") {
      if (!host.Key(a[0], true, &why)) return fail(why);
    } else if (c.verb == "release") {
      if (!host.Key(a[0], false, &why)) return fail(why);
    } else if (c.verb == "tap") {
      float x, y;
      if (!host.ElementCentre(a[0], x, y, &why)) return fail(why);
      host.Pointer("down", x, y, 0, &why);
      host.RunFrame();
      host.Pointer("up", x, y, 0, &why);
      host.RunFrame();
    } else if (c.verb == "pointer") {
      float x = 0, y = 0;
      int id = 0;
      ParseFloat(a[1], x);
      ParseFloat(a[2], y);
      if (a.size() == 4) ParseInt(a[3], id);
      if (!host.Pointer(a[0], x, y, id, &why)) return fail(why);
    } else if (c.verb == "drag") {
      float x, y, dx = 0, dy = 0;
      int frames = 10;
      ParseFloat(a[1], dx);
      ParseFloat(a[2], dy);
      if (a.size() == 4) ParseInt(a[3], frames);
      if (!host.ElementCentre(a[0], x, y, &why)) return fail(why);
      host.Pointer("down", x, y, 0, &why);
      host.RunFrame();
      for (int i = 1; i <= frames; ++i) {
        host.Pointer("move", x + dx * i / frames, y + dy * i / frames, 0, &why);
        if (!frame()) break;
      }
      host.Pointer("up", x + dx, y + dy, 0, &why);
      host.RunFrame();
    } else if (c.verb == "call") {
      size_t dot = a[0].find('.');
      const std::string object = a[0].substr(0, dot), action = a[0].substr(dot + 1);
      std::string arg = a.size() > 1 ? a[1] : "";
      bool ok = object == kSimTarget ? host.Simulate(action, arg, &why) : host.Call(object, action, arg, &why);
      if (!ok) return fail(why);
      // An action may have asked the app to quit.
    } else if (c.verb == "frames") {
      int n = 0;
      ParseInt(a[0], n);
      for (int i = 0; i < n && frame(); ++i) {
      }
    } else if (c.verb == "wait") {
      float s = 0;
      ParseFloat(a[0], s);
      // Frames until that much game time has passed; a stopped clock (time scale 0) would
      // never get there, so the run gives up with a clear reason instead of hanging.
      const double target = host.GameTime() + s - 1e-5;
      const double cap = std::ceil(static_cast<double>(s) / host.FrameStep()) * 100.0 + 100.0;
      double n = 0;
      while (host.GameTime() < target && !host.QuitRequested() && host.StopSignal() == 0) {
        if (++n > cap) return fail("wait: game time is not advancing (is the time scale 0?)");
        host.RunFrame();
      }
    } else if (c.verb == "wait-for") {
      // Counted in frames of the fixed step, not game time: a splash or a paused game may
      // stop the game clock while its panels still come and go.
      float s = static_cast<float>(kDefaultWaitForSeconds);
      if (a.size() == 2) ParseFloat(a[1], s);
      const double limit = std::ceil(static_cast<double>(s) / host.FrameStep() - 1e-4);
      double n = 0;
      bool on = true;
      while (on && !host.NamedActive(a[0])) {
        if (++n > limit)
          return fail("wait-for: nothing named \"" + a[0] + "\" became active within " + FormatFloat(s) + " s");
        on = frame();
      }
      // One frame more: an object a scene load made at the end of the last frame has not
      // started, been laid out or drawn yet, so a tap or screenshot would miss it.
      if (on) host.RunFrame();
    } else if (c.verb == "screenshot") {
      if (!host.Screenshot(a[0], &why)) return fail(why);
    } else if (c.verb == "dump") {
      if (!host.Dump(a[0], &why)) return fail(why);
    } else if (c.verb == "quit") {
      return 0;
    }
    if (int sig = host.StopSignal()) return Stopped(c.line, sig, error);
    if (host.QuitRequested()) return 0;
  }
  return 0;
}

}  // namespace by
