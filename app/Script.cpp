#include "app/Script.h"

#include <cmath>
#include <sstream>

#include "platform/services/NumberText.h"

namespace by {

namespace {

struct Verb {
  const char* name;
  int min_args;
  int max_args;
};

constexpr Verb kVerbs[] = {
    {"press", 1, 1},   {"hold", 1, 1},   {"release", 1, 1}, {"tap", 1, 1},
    {"pointer", 3, 4}, {"drag", 3, 4},   {"call", 1, 2},    {"frames", 1, 1},
    {"wait", 1, 1},    {"screenshot", 1, 1}, {"dump", 1, 1}, {"quit", 0, 0},
};

std::string LineError(int line, const std::string& why) { return "script line " + std::to_string(line) + ": " + why; }

bool ToFloat(const std::string& s, float& v) { return ParseFloat(s, v) && std::isfinite(v); }

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string* error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t hash = raw.find('#');
    if (hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    ScriptCommand c;
    c.line = line;
    if (!(words >> c.verb)) continue;
    // `call` keeps everything after OBJECT.ACTION as one argument, blanks and all.
    if (c.verb == "call") {
      std::string target;
      words >> target;
      if (!target.empty()) c.args.push_back(target);
      std::string rest;
      std::getline(words, rest);
      size_t b = rest.find_first_not_of(" \t");
      if (b != std::string::npos) c.args.push_back(rest.substr(b));
    } else {
      std::string w;
      while (words >> w) c.args.push_back(w);
    }
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
      if (c.verb == v.name) verb = &v;
    if (!verb) {
      if (error) *error = LineError(line, "unknown command \"" + c.verb + "\"");
      return false;
    }
    int n = static_cast<int>(c.args.size());
    if (n < verb->min_args || n > verb->max_args) {
      if (error)
        *error = LineError(line, c.verb + " takes " +
                                     (verb->min_args == verb->max_args
                                          ? std::to_string(verb->min_args)
                                          : std::to_string(verb->min_args) + " to " + std::to_string(verb->max_args)) +
                                     " argument(s), got " + std::to_string(n));
      return false;
    }
    // Check numbers and shapes now, so the run never stops half-way on a typo.
    auto bad = [&](const std::string& why) {
      if (error) *error = LineError(line, why);
      return false;
    };
    if (c.verb == "frames") {
      int f = 0;
      if (!ParseInt(c.args[0], f) || f < 0) return bad("frames needs a whole number >= 0, got \"" + c.args[0] + "\"");
    } else if (c.verb == "wait") {
      float s = 0;
      if (!ToFloat(c.args[0], s) || s < 0) return bad("wait needs seconds >= 0, got \"" + c.args[0] + "\"");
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
      if (n == 4 && (!ParseInt(c.args[3], f) || f < 1)) return bad("drag FRAMES must be a whole number >= 1");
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
        host.RunFrame();
      }
      host.Pointer("up", x + dx, y + dy, 0, &why);
      host.RunFrame();
    } else if (c.verb == "call") {
      size_t dot = a[0].find('.');
      std::string arg = a.size() > 1 ? a[1] : "";
      if (!host.Call(a[0].substr(0, dot), a[0].substr(dot + 1), arg, &why)) return fail(why);
      // An action may have asked the app to quit.
    } else if (c.verb == "frames") {
      int n = 0;
      ParseInt(a[0], n);
      for (int i = 0; i < n && !host.QuitRequested(); ++i) host.RunFrame();
    } else if (c.verb == "wait") {
      float s = 0;
      ParseFloat(a[0], s);
      // Frames until that much game time has passed; a stopped clock (time scale 0) would
      // never get there, so the run gives up with a clear reason instead of hanging.
      const double target = host.GameTime() + s - 1e-5;
      const long long cap = static_cast<long long>(std::ceil(s / host.FrameStep())) * 100 + 100;
      long long n = 0;
      while (host.GameTime() < target && !host.QuitRequested()) {
        if (++n > cap) return fail("wait: game time is not advancing (is the time scale 0?)");
        host.RunFrame();
      }
    } else if (c.verb == "screenshot") {
      if (!host.Screenshot(a[0], &why)) return fail(why);
    } else if (c.verb == "dump") {
      if (!host.Dump(a[0], &why)) return fail(why);
    } else if (c.verb == "quit") {
      return 0;
    }
    if (host.QuitRequested()) return 0;
  }
  return 0;
}

}  // namespace by
