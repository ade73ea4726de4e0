// Whole-file text reads and atomic writes, the game's folders (persistent data, preferences,
// shipped assets) and text assets. Used by the save files, the preference store and every
// loader of shipped text. Main thread; the calls block until the disk has the data.
#pragma once

#include <string>
#include <vector>

namespace by {

// The steps of an atomic write, so a test can make one of them fail.
enum class FileStep { Open, Write, Sync, Close, Rename, SyncFolder };

class Files {
 public:
  // The whole file, byte for byte except a leading UTF-8 byte-order mark. False + reason if it
  // cannot be read (missing, a folder, unreadable).
  static bool ReadAllText(const std::string& path, std::string& out, std::string* err = nullptr);
  // The file cut into lines at LF, CR or CRLF; a final line break adds no empty line, so an
  // empty file has no lines and "a\n\nb\n" has three.
  static bool ReadAllLines(const std::string& path, std::vector<std::string>& lines,
                           std::string* err = nullptr);
  // Cuts text into lines by the same rule as ReadAllLines.
  static std::vector<std::string> SplitLines(const std::string& text);

  // Replaces the file with `text` so that a reader (or a crash) sees the old file or the new
  // one, never a mix: the text goes to a uniquely named temporary file in the same folder
  // (every write checked, then flushed to disk), which is renamed over the target, and the
  // folder entry is flushed. On any failure before the rename the old file is untouched and
  // the temporary file removed; false + reason. If only the final folder flush fails the new
  // file is in place but may not survive a power cut: that is reported as a failure too.
  // Only a regular file (or nothing) is replaced: a path naming a folder, device, FIFO, socket
  // or symbolic link is refused with a reason and left as it is.
  // NOTE: the folder must exist; this does not create it.
  static bool WriteAllTextAtomic(const std::string& path, const std::string& text,
                                 std::string* err = nullptr);
  // Each line followed by "\n", written as WriteAllTextAtomic does.
  static bool WriteAllLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                                  std::string* err = nullptr);

  // True for an existing regular file (false for folders).
  static bool Exists(const std::string& path);
  static bool DirExists(const std::string& path);
  // Copies the bytes of `from` over `to` with an atomic write.
  static bool Copy(const std::string& from, const std::string& to, std::string* err = nullptr);
  // Makes `to` the file `from` is now, replacing `to` atomically. Where the folder allows it
  // `to` becomes a second name of the same bytes (a hard link), so keeping the previous
  // generation of a save needs no room on a full disk; elsewhere it is an atomic Copy.
  // NOTE: a later atomic write of `from` leaves `to` as it was (the write makes a new file).
  static bool KeepCopy(const std::string& from, const std::string& to, std::string* err = nullptr);
  // Removes a file; a file that is already gone is not an error.
  static bool Remove(const std::string& path, std::string* err = nullptr);
  // Creates the folder and any missing parents; an existing folder is fine.
  static bool MakeDirs(const std::string& path, std::string* err = nullptr);
  // True if a file can be created in the existing folder (tried, not guessed from the mode).
  static bool CheckWritableFolder(const std::string& folder, std::string* err = nullptr);
  // Removes the temporary files an interrupted atomic write left in `folder` (hidden regular
  // files named like ours, ".NAME.tmp-XXXXXX"); returns how many went. Run at start, before
  // anything writes there.
  static int RemoveStaleTemporaries(const std::string& folder);

  // Test hook: the `nth` (1-based, counted from this call) time `step` runs in an atomic
  // write, it fails as the disk would (a failing Write first writes half its bytes, so the
  // temporary file is left cut off mid-text). Writes go out in pieces of at most
  // kWriteChunk bytes, so a long text takes several Write calls.
  static void FailForTest(FileStep step, int nth);
  static void ClearFailuresForTest();
  static constexpr size_t kWriteChunk = 64 * 1024;
};

// The game's folders. The defaults come from the system on first use; the app's --data-dir
// replaces both the data folder and the pref folder, so a run never touches a player's files.
class Paths {
 public:
  // Both the persistent data folder and the pref folder become `dir`, created if missing and
  // cleared of unfinished temporary files. False + reason (and the folders unchanged) for an
  // empty path or a folder that cannot be created or written.
  static bool SetDataDir(const std::string& dir, std::string* err = nullptr);
  // SetDataDir with the system's folder for this app (what a player's game uses); false + reason
  // if the system gives none or it cannot be made or written. The app calls one of the two at
  // start, so a data folder that cannot hold a save is found before anything is played.
  static bool UseSystemDataDir(std::string* err = nullptr);
  // The per-application writable folder of the save files, without a trailing slash; exists
  // once this returns (the system's pref path for "blockyard"/"Blockyard" by default).
  static const std::string& PersistentDataPath();
  // The folder of the preference store's file (the persistent data folder by default).
  static const std::string& PrefFolder();
  // The folder of shipped assets: "assets" beside the executable, else ./assets.
  static void SetAssetsDir(const std::string& dir);
  static const std::string& AssetsDir();
  // Back to the system defaults (tests).
  static void ResetForTest();
};

// A shipped text file, read whole.
struct TextAsset {
  std::string name;  // the path relative to the assets folder
  std::string text;
};

class Assets {
 public:
  // AssetsDir() + "/" + relative.
  static std::string Path(const std::string& relative);
  static bool Exists(const std::string& relative);
  // Reads a shipped text whole (a leading UTF-8 byte-order mark dropped); false + reason.
  static bool ReadText(const std::string& relative, std::string& out, std::string* err = nullptr);
  static bool Load(const std::string& relative, TextAsset& out, std::string* err = nullptr);
};

}  // namespace by
