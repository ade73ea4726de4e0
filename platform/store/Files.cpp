#include "platform/store/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace by {
namespace {

// ---- failure injection (tests) -------------------------------------------------------------
struct Injection {
  bool armed = false;
  FileStep step = FileStep::Open;
  int remaining = 0;  // calls of `step` still to pass before the failing one
};
Injection g_inject;

// True when this call of `step` is the one a test asked to fail.
bool Inject(FileStep step) {
  if (!g_inject.armed || g_inject.step != step) return false;
  if (--g_inject.remaining > 0) return false;
  g_inject.armed = false;
  return true;
}

bool Fail(std::string* err, const std::string& path, const char* what, int code) {
  if (err) *err = path + ": " + what + ": " + std::strerror(code);
  return false;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadRaw(const std::string& path, std::string& out, std::string* err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(err, path, "cannot open", errno);
  std::string data;
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return Fail(err, path, "read failed", e);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out = std::move(data);
  return true;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

// Temporary files of an atomic write are hidden and end in this marker and six characters
// from mkostemp: ".prefs.txt.tmp-a1B2c3".
constexpr const char* kTempMarker = ".tmp-";
constexpr size_t kTempRandom = 6;

bool IsOurTemporary(const std::string& name) {
  const size_t marker = std::strlen(kTempMarker);
  if (name.size() < 2 + marker + kTempRandom || name[0] != '.') return false;
  const size_t at = name.size() - kTempRandom - marker;
  if (name.compare(at, marker, kTempMarker) != 0) return false;
  for (size_t i = name.size() - kTempRandom; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

void DropByteOrderMark(std::string& s) {
  if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
}

// Writes all of [data, data + size) to fd in pieces, retrying short writes.
bool WriteAll(int fd, const char* data, size_t size, int& error) {
  while (size > 0) {
    size_t piece = size < Files::kWriteChunk ? size : Files::kWriteChunk;
    if (Inject(FileStep::Write)) {
      // A disk that fills up mid-write: half the piece lands, then the error.
      ssize_t half = ::write(fd, data, piece / 2);
      (void)half;
      error = ENOSPC;
      return false;
    }
    ssize_t n = ::write(fd, data, piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncFolder(const std::string& folder, int& error) {
  if (Inject(FileStep::SyncFolder)) {
    error = EIO;
    return false;
  }
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  int rc = ::fsync(fd);
  int e = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; the rename is then as durable as it gets.
  if (rc != 0 && e != EINVAL && e != ENOTSUP) {
    error = e;
    return false;
  }
  return true;
}

}  // namespace

bool Files::ReadAllText(const std::string& path, std::string& out, std::string* err) {
  std::string data;
  if (!ReadRaw(path, data, err)) return false;
  DropByteOrderMark(data);
  out = std::move(data);
  return true;
}

std::vector<std::string> Files::SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.emplace_back(text, start, i - start);
      i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < n) lines.emplace_back(text, start, n - start);
  return lines;
}

bool Files::ReadAllLines(const std::string& path, std::vector<std::string>& lines,
                         std::string* err) {
  std::string text;
  if (!ReadAllText(path, text, err)) return false;
  lines = SplitLines(text);
  return true;
}

bool Files::WriteAllTextAtomic(const std::string& path, const std::string& text,
                               std::string* err) {
  const std::string folder = FolderOf(path);
  // Only a regular file is ever replaced: renaming over a device, a FIFO or a symlink would
  // swap a system file (think /dev/null, as root) or the link itself for our bytes.
  struct stat target;
  if (::lstat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    if (err) *err = path + ": not a regular file (" + KindOf(target.st_mode) + "), not replaced";
    return false;
  }
  std::string tmp = folder + "/." + BaseName(path) + kTempMarker + "XXXXXX";
  int fd = Inject(FileStep::Open) ? (errno = EACCES, -1) : ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(err, path, "cannot create temporary file", errno);

  auto abandon = [&](const char* what, int code) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return Fail(err, path, what, code);
  };

  // mkostemp makes the file private; keep the mode of the file being replaced, if any.
  struct stat st;
  ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);

  int error = 0;
  if (!WriteAll(fd, text.data(), text.size(), error)) return abandon("write failed", error);
  if (Inject(FileStep::Sync)) return abandon("flush to disk failed", EIO);
  if (::fsync(fd) != 0) return abandon("flush to disk failed", errno);
  int closing = fd;
  fd = -1;
  if (Inject(FileStep::Close)) {
    ::close(closing);
    return abandon("close failed", EIO);
  }
  if (::close(closing) != 0) return abandon("close failed", errno);
  if (Inject(FileStep::Rename)) return abandon("cannot replace the file", EACCES);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon("cannot replace the file", errno);
  if (!SyncFolder(folder, error)) return Fail(err, path, "written, but the folder flush failed", error);
  return true;
}

bool Files::WriteAllLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                                std::string* err) {
  size_t total = 0;
  for (auto& l : lines) total += l.size() + 1;
  std::string text;
  text.reserve(total);
  for (auto& l : lines) {
    text += l;
    text.push_back('\n');
  }
  return WriteAllTextAtomic(path, text, err);
}

bool Files::Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::DirExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::Copy(const std::string& from, const std::string& to, std::string* err) {
  std::string data;
  if (!ReadRaw(from, data, err)) return false;
  return WriteAllTextAtomic(to, data, err);
}

bool Files::KeepCopy(const std::string& from, const std::string& to, std::string* err) {
  if (!Exists(from)) return Fail(err, from, "cannot keep a copy", ENOENT);
  const std::string folder = FolderOf(to);
  // A unique free name beside the target (the temporary-file pattern of the atomic write),
  // linked to `from` and then renamed over `to`.
  std::string tmp = folder + "/." + BaseName(to) + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(err, to, "cannot create temporary file", errno);
  ::close(fd);
  ::unlink(tmp.c_str());
  if (::link(from.c_str(), tmp.c_str()) != 0) return Copy(from, to, err);  // no links here
  if (::rename(tmp.c_str(), to.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return Fail(err, to, "cannot replace the file", e);
  }
  // When `to` was already a link to `from` (kept before, and `from` not written since), the
  // rename does nothing and the temporary name is still there.
  ::unlink(tmp.c_str());
  int error = 0;
  if (!SyncFolder(folder, error)) return Fail(err, to, "written, but the folder flush failed", error);
  return true;
}

bool Files::Remove(const std::string& path, std::string* err) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  return Fail(err, path, "cannot remove", errno);
}

bool Files::MakeDirs(const std::string& path, std::string* err) {
  if (path.empty()) return true;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return Fail(err, part, "cannot create folder", errno);
  }
  if (!DirExists(path)) return Fail(err, path, "cannot create folder", ENOTDIR);
  return true;
}

int Files::RemoveStaleTemporaries(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!IsOurTemporary(name)) continue;
    struct stat st;
    const std::string path = folder + "/" + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) stale.push_back(path);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& path : stale)
    if (::unlink(path.c_str()) == 0) ++removed;
  return removed;
}

bool Files::CheckWritableFolder(const std::string& folder, std::string* err) {
  if (!DirExists(folder)) return Fail(err, folder, "not a folder", ENOTDIR);
  // Asking for permission is not enough (root passes every check, a read-only mount fails
  // none): make and remove a file of the kind an atomic write makes.
  std::string probe = folder + "/.write-check" + kTempMarker + "XXXXXX";
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return Fail(err, folder, "cannot write in folder", errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

void Files::FailForTest(FileStep step, int nth) {
  g_inject.armed = nth > 0;
  g_inject.step = step;
  g_inject.remaining = nth;
}

void Files::ClearFailuresForTest() { g_inject = Injection{}; }

}  // namespace by
