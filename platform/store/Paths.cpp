// The game's folders and shipped text assets (declared in Files.h).
#include <SDL.h>

#include "platform/services/Log.h"
#include "platform/store/Files.h"

namespace by {
namespace {

struct Folders {
  std::string data, prefs, assets;
  bool have_data = false, have_prefs = false, have_assets = false;
};
Folders g_folders;

std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Makes the folder if needed and clears what interrupted writes of an earlier run left in it.
bool PrepareFolder(const std::string& dir, std::string* err) {
  if (!Files::MakeDirs(dir, err) || !Files::CheckWritableFolder(dir, err)) return false;
  if (int n = Files::RemoveStaleTemporaries(dir))
    Log::Write("removed " + std::to_string(n) + " unfinished temporary file(s) in " + dir);
  return true;
}

void EnsureFolder(const std::string& dir) {
  std::string err;
  if (!PrepareFolder(dir, &err)) Log::Write(err);
}

std::string SystemDataFolder() {
  char* p = SDL_GetPrefPath("blockyard", "Blockyard");
  if (!p) {
    Log::Write(std::string("no system data folder (") + SDL_GetError() + "), using ./blockyard-data");
    return "./blockyard-data";
  }
  std::string dir = WithoutTrailingSlash(p);
  SDL_free(p);
  return dir;
}

}  // namespace

bool Paths::UseSystemDataDir(std::string* err) {
  char* p = SDL_GetPrefPath("blockyard", "Blockyard");
  if (!p) {
    if (err) *err = std::string("the system gives no data folder: ") + SDL_GetError();
    return false;
  }
  std::string dir = WithoutTrailingSlash(p);
  SDL_free(p);
  return SetDataDir(dir, err);
}

bool Paths::SetDataDir(const std::string& dir, std::string* err) {
  if (dir.empty()) {
    if (err) *err = "the data folder is an empty path";
    return false;
  }
  const std::string folder = WithoutTrailingSlash(dir);
  if (!PrepareFolder(folder, err)) return false;
  g_folders.data = g_folders.prefs = folder;
  g_folders.have_data = g_folders.have_prefs = true;
  return true;
}

const std::string& Paths::PersistentDataPath() {
  if (!g_folders.have_data) {
    g_folders.data = SystemDataFolder();
    g_folders.have_data = true;
    EnsureFolder(g_folders.data);
  }
  return g_folders.data;
}

const std::string& Paths::PrefFolder() {
  if (!g_folders.have_prefs) {
    g_folders.prefs = PersistentDataPath();
    g_folders.have_prefs = true;
  }
  return g_folders.prefs;
}

void Paths::SetAssetsDir(const std::string& dir) {
  g_folders.assets = WithoutTrailingSlash(dir);
  g_folders.have_assets = true;
}

const std::string& Paths::AssetsDir() {
  if (!g_folders.have_assets) {
    g_folders.assets = "./assets";
    if (char* base = SDL_GetBasePath()) {
      std::string beside = std::string(base) + "assets";  // the base path ends with a slash
      SDL_free(base);
      if (Files::DirExists(beside)) g_folders.assets = beside;
    }
    g_folders.have_assets = true;
  }
  return g_folders.assets;
}

void Paths::ResetForTest() { g_folders = Folders{}; }

std::string Assets::Path(const std::string& relative) {
  if (!relative.empty() && relative.front() == '/') return Paths::AssetsDir() + relative;
  return Paths::AssetsDir() + "/" + relative;
}

bool Assets::Exists(const std::string& relative) { return Files::Exists(Path(relative)); }

bool Assets::ReadText(const std::string& relative, std::string& out, std::string* err) {
  // SDL's file streams also read from inside the app package on a phone.
  const std::string path = Path(relative);
#ifndef __ANDROID__
  // A folder opens as a stream on Linux and then reads as nothing; refuse it up front.
  if (!Files::Exists(path)) {
    if (err) *err = path + ": no such file";
    return false;
  }
#endif
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    if (err) *err = path + ": cannot open: " + SDL_GetError();
    return false;
  }
  std::string data;
  char buf[16 * 1024];
  for (;;) {
    size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
    if (n == 0) break;
    data.append(buf, n);
  }
  // SDL_RWread gives 0 both at the end and on an error; the size tells them apart where known.
  Sint64 size = SDL_RWsize(rw);
  SDL_RWclose(rw);
  if (size >= 0 && static_cast<Sint64>(data.size()) != size) {
    if (err) *err = path + ": read failed";
    return false;
  }
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
  out = std::move(data);
  return true;
}

bool Assets::Load(const std::string& relative, TextAsset& out, std::string* err) {
  std::string text;
  if (!ReadText(relative, text, err)) return false;
  out.name = relative;
  out.text = std::move(text);
  return true;
}

}  // namespace by
