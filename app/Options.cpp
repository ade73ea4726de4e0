#include "app/Options.h"

#include <string_view>

#include "platform/services/NumberText.h"

namespace by {

namespace {
bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

const char* UsageText() {
  return "usage: blockyard [--headless] [--script FILE] [--size WxH] [--dpi N] [--random-seed N]\n"
         "                 [--data-dir DIR] [--shots-dir DIR] [--scene NAME]\n";
}

bool ParseOptions(int argc, char** argv, AppOptions& o, std::string* error) {
  // A flag's value is the next word, unless that word is itself a flag: `--size --data-dir D`
  // is a missing size, not a size of "--data-dir" followed by a stray "D".
  auto need = [&](int& i, const char* flag, std::string& val) {
    if (i + 1 >= argc || std::string_view(argv[i + 1]).substr(0, 2) == "--") {
      if (error) *error = std::string(flag) + " needs a value";
      return false;
    }
    val = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--script") {
      if (!need(i, "--script", o.script)) return false;
      // An empty path would mean "no script": an interactive run that never ends headless.
      if (o.script.empty()) {
        if (error) *error = "--script needs a file, got an empty path";
        return false;
      }
    } else if (a == "--data-dir") {
      if (!need(i, "--data-dir", o.data_dir)) return false;
      if (o.data_dir.empty()) {  // never a silent fall back to the player's own folder
        if (error) *error = "--data-dir needs a folder, got an empty path";
        return false;
      }
    } else if (a == "--shots-dir") {
      if (!need(i, "--shots-dir", o.shots_dir)) return false;
    } else if (a == "--scene") {
      if (!need(i, "--scene", o.first_scene)) return false;
    } else if (a == "--random-seed") {
      if (!need(i, "--random-seed", v)) return false;
      int s = 0;
      if (!ParseInt(v, s)) {
        if (error) *error = "--random-seed needs a whole number, got \"" + v + "\"";
        return false;
      }
      o.random_seed = s;
    } else if (a == "--dpi") {
      if (!need(i, "--dpi", v)) return false;
      float d = 0;
      if (!ParseFloat(v, d) || !(d >= 20.0f && d <= 2000.0f)) {
        if (error) *error = "--dpi needs a density from 20 to 2000 pixels per inch, got \"" + v + "\"";
        return false;
      }
      o.dpi = d;
    } else if (a == "--size") {
      if (!need(i, "--size", v)) return false;
      size_t x = v.find('x');
      int w = 0, h = 0;
      // Digits only on each side: no blanks, no signs ("+800x600" is a typo, not a size).
      if (x == std::string::npos || !Digits(v.substr(0, x)) || !Digits(v.substr(x + 1)) ||
          !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 ||
          h > 8192) {
        if (error) *error = "--size needs WxH with each side from 64 to 8192, got \"" + v + "\"";
        return false;
      }
      o.width = w;
      o.height = h;
    } else {
      if (error) *error = "unknown option \"" + std::string(a) + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace by
