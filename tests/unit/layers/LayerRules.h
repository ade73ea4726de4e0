// The layer rule of the source tree, read from the sources themselves: what each folder may
// include, and where code that depends on the operating system or the processor may live.
//
//   platform/            includes only platform/ (and system headers)
//   world/ editing/ persistence/ player/ inventory/ ui/ meta/ ads/
//                        include neither scenes/ nor app/
//   world/GameCore       includes only platform/ and world/: the parts above it implement
//                        the interfaces it owns
//   scenes/              does not include app/
//   everywhere but platform/ and the engine's own tests (tests/unit/platform/):
//                        no #if on the operating system or the processor (__ANDROID__,
//                        __SSE2__, __ARM_NEON, __x86_64__, ...), no intrinsics header, no
//                        __int128: such code lives behind a platform/ header.
//
// CheckLayers walks a tree and returns every breach, with file, line and rule.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace by::layers {

struct Breach {
  std::string file;  // relative to the tree's root, with '/'
  int line = 0;
  std::string rule;  // one of the k* names below
  std::string text;  // the offending line
};

inline constexpr const char* kPlatformIncludesOnlyPlatform = "platform includes only platform/";
inline constexpr const char* kGameIncludesNoScenesOrApp = "game folders include neither scenes/ nor app/";
inline constexpr const char* kScenesIncludeNoApp = "scenes/ does not include app/";
inline constexpr const char* kGameCoreIncludesOnlyWorld = "world/GameCore includes only platform/ and world/";
inline constexpr const char* kPlatformCodeInPlatform = "operating-system and processor code lives in platform/";

namespace detail {

inline const std::set<std::string>& GameFolders() {
  static const std::set<std::string> f = {"world", "editing", "persistence", "player", "inventory", "ui", "meta", "ads"};
  return f;
}
// Folders of the tree that an include may name by their first component.
inline const std::set<std::string>& TreeFolders() {
  static const std::set<std::string> f = {"platform", "world", "editing", "persistence", "player", "inventory",
                                          "ui", "meta", "ads", "scenes", "app", "tests", "bench", "tools", "fuzz"};
  return f;
}

// Two copies of a source, line breaks kept: `code` without comments, and `bare` without
// comments and without the contents of string and character literals (raw strings too).
struct Stripped {
  std::string code, bare;
};

inline Stripped Strip(const std::string& s) {
  Stripped out;
  out.code.reserve(s.size());
  out.bare.reserve(s.size());
  auto put = [&](char c, bool literal) {
    out.code += c;
    out.bare += (literal && c != '\n') ? ' ' : c;
  };
  auto blank = [&](char c) {
    const char b = c == '\n' ? '\n' : ' ';
    out.code += b;
    out.bare += b;
  };
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const char c = s[i];
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      while (i < n && s[i] != '\n') blank(s[i++]);
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      blank(s[i++]);
      blank(s[i++]);
      while (i < n && !(s[i] == '*' && i + 1 < n && s[i + 1] == '/')) blank(s[i++]);
      for (int k = 0; k < 2 && i < n; ++k) blank(s[i++]);
    } else if (c == 'R' && i + 1 < n && s[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_') ||
                s[i - 1] == '8' || s[i - 1] == 'u' || s[i - 1] == 'U' || s[i - 1] == 'L')) {
      // R"delim( ... )delim"
      const size_t open = s.find('(', i + 2);
      if (open == std::string::npos) {
        put(s[i++], false);
        continue;
      }
      const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
      size_t end = s.find(close, open);
      end = end == std::string::npos ? n : end + close.size();
      for (size_t k = 0; k < 2; ++k) put(s[i++], false);
      while (i < end - 1) put(s[i++], true);
      if (i < n) put(s[i++], false);
    } else if (c == '"' || (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))))) {
      // A string or character literal (a ' after a digit or letter is a digit separator).
      put(s[i++], false);
      while (i < n && s[i] != c && s[i] != '\n') {
        if (s[i] == '\\' && i + 1 < n) put(s[i++], true);
        put(s[i++], true);
      }
      if (i < n && s[i] == c) put(s[i++], false);
    } else {
      put(s[i++], false);
    }
  }
  return out;
}

inline std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

inline std::string FirstComponent(const std::string& path) { return path.substr(0, path.find('/')); }

// The tree folder an include lands in: named from the root ("world/Chunk.h"), or beside
// the including file ("Local.h"). Empty for a system header.
inline std::string IncludedFolder(const std::string& file, const std::string& target, bool quoted) {
  const std::string first = FirstComponent(target);
  if (target.find('/') != std::string::npos && TreeFolders().count(first)) return first;
  if (!quoted) return "";
  const std::string rel = (std::filesystem::path(file).parent_path() / target).lexically_normal().generic_string();
  return rel.rfind("..", 0) == 0 ? "" : FirstComponent(rel);
}

inline const std::regex& IncludeLine() {
  static const std::regex r(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  return r;
}
inline const std::regex& ConditionalLine() {
  static const std::regex r(R"(^\s*#\s*(if|ifdef|ifndef|elif|elifdef|elifndef)\b)");
  return r;
}
// Macros that name an operating system, a processor or its features.
inline const std::regex& PlatformMacro() {
  static const std::regex r(
      R"(\b(__ANDROID\w*|ANDROID|__SSE\w*|__AVX\w*|__MMX__|__FMA__|__F16C__|__BMI\w*|__POPCNT__|__LZCNT__|)"
      R"(__ARM_\w+|__arm\w*|__aarch64__|__thumb\w*|__x86_64\w*|__amd64\w*|__i[3-6]86__|_M_\w+|)"
      R"(__SIZEOF_INT128__|__riscv\w*|__mips\w*|__powerpc\w*|__ppc\w*|__wasm\w*|__EMSCRIPTEN__|)"
      R"(_WIN32|_WIN64|__APPLE__|TARGET_OS_\w+|__linux\w*|__gnu_linux__|__unix\w*|__FreeBSD__)\b)");
  return r;
}
inline const std::regex& IntrinsicsHeader() {
  static const std::regex r(R"(^(\w*intrin\.h|arm_neon\.h|arm_acle\.h|arm_sve\.h|cpuid\.h)$)");
  return r;
}

inline bool IsSource(const std::filesystem::path& p) {
  static const std::set<std::string> ext = {".h", ".hpp", ".hh", ".inl", ".cpp", ".cc", ".cxx", ".c"};
  return ext.count(p.extension().string()) > 0;
}

// Breaches of one file, `rel` its path from the root.
inline void CheckFile(const std::string& rel, const std::string& text, std::vector<Breach>& out) {
  const std::string folder = FirstComponent(rel);
  const bool in_platform = folder == "platform";
  const bool engine_test = rel.rfind("tests/unit/platform/", 0) == 0;
  const bool game = GameFolders().count(folder) > 0;
  const std::string stem = std::filesystem::path(rel).stem().string();
  const bool game_core = folder == "world" && stem == "GameCore";

  const Stripped st = Strip(text);
  const std::vector<std::string> code = Lines(st.code), bare = Lines(st.bare), raw = Lines(text);
  auto report = [&](size_t i, const char* rule) {
    out.push_back({rel, static_cast<int>(i + 1), rule, i < raw.size() ? raw[i] : std::string()});
  };
  for (size_t i = 0; i < bare.size() && i < code.size(); ++i) {
    std::smatch m;
    // A directive is a line of code that starts with '#', not one inside a raw string.
    const bool directive = bare[i].find_first_not_of(" \t") != std::string::npos &&
                           bare[i][bare[i].find_first_not_of(" \t")] == '#';
    if (directive && std::regex_search(code[i], m, IncludeLine())) {
      const std::string target = m[2];
      const std::string to = IncludedFolder(rel, target, m[1] == "\"");
      if (in_platform && !to.empty() && to != "platform") report(i, kPlatformIncludesOnlyPlatform);
      if (game && (to == "scenes" || to == "app")) report(i, kGameIncludesNoScenesOrApp);
      if (folder == "scenes" && to == "app") report(i, kScenesIncludeNoApp);
      if (game_core && !to.empty() && to != "platform" && to != "world") report(i, kGameCoreIncludesOnlyWorld);
      const std::string name = std::filesystem::path(target).filename().string();
      if (!in_platform && !engine_test && std::regex_match(name, IntrinsicsHeader())) report(i, kPlatformCodeInPlatform);
      continue;
    }
    if (in_platform || engine_test) continue;
    if (directive && std::regex_search(code[i], ConditionalLine())) {
      // The condition may go on over continued lines.
      std::string cond = code[i];
      for (size_t k = i; k + 1 < code.size() && !code[k].empty() && code[k].back() == '\\'; ++k) cond += code[k + 1];
      if (std::regex_search(cond, PlatformMacro())) report(i, kPlatformCodeInPlatform);
      continue;
    }
    if (bare[i].find("__int128") != std::string::npos) report(i, kPlatformCodeInPlatform);
  }
}

}  // namespace detail

// Every breach of the layer rule in the source files under `root` (build folders and
// hidden folders are not read).
inline std::vector<Breach> CheckLayers(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::vector<Breach> out;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0)) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && detail::IsSource(it->path())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    detail::CheckFile(fs::relative(f, root).generic_string(), text.str(), out);
  }
  return out;
}

}  // namespace by::layers
