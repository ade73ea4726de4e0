// The saved world: the world file (seed and flat-centre settings, the player's pose, one line
// per change-log entry) and the objects file (one line per free-standing object or NPC).
// Writes are atomic and keep the previous pair as ".bak"; a file that fails to load part-way
// is copied aside as ".failed" at once, so no later save can destroy the only copy of the rest
// of the world. The line readers also serve the structure import. On the main game object,
// beside GameCore, AddDelCubes and Structures; main thread, every call blocks its frame.
#pragma once

#include "world/GameCore.h"

#include <string>
#include <string_view>
#include <vector>

#include "editing/ChangeLog.h"
#include "platform/runtime/Object.h"

namespace by {

// ---- the lines of the two files, read and written as pure functions ----------------------

// The world file's first line: seed, then (optionally) flat flag, flat-centre height, size.
struct WorldHeader {
  int fields = 0;  // how many of the four values were read; the rest keep their defaults
  int seed = 0;
  bool flat_center = false;
  int flat_center_height = 0;
  int flat_center_size = 0;
};

// The world file's second line: the player's position and the two look targets.
struct WorldPose {
  Vector3 position{0.0f};
  Quaternion camera{1.0f, 0.0f, 0.0f, 0.0f};     // FPController.m_CameraTargetRot
  Quaternion character{1.0f, 0.0f, 0.0f, 0.0f};  // FPController.m_CharacterTargetRot
};

// One line of the objects file: object number, world position, world Euler angles.
struct ObjectLine {
  int block_index = 0;
  Vector3 position{0.0f};
  Vector3 euler{0.0f};
};

// Positions farther out than this (in x or z; kFarthestHeight in y) are refused on load: the
// streamer, the physics and the float cell numbers stop making sense long before.
inline constexpr float kFarthestSaved = 1e7f;
inline constexpr float kFarthestHeight = 1e6f;
// Seeds beyond this would overflow the terrain's integer sums of seed and cell coordinates.
inline constexpr int kLargestSeed = 1000000000;

// The fields of a line: cut at blanks (spaces, tabs), empty fields dropped.
std::vector<std::string_view> SplitFields(std::string_view line);

// Each reader gives "" for a good line, else why it is malformed (too few fields, a field
// that is not a number of its kind, a value out of range). ParseWorldHeader fills `out` as
// far as the line reads, even when it fails part-way (`out.fields` says how far).
std::string ParseWorldHeader(std::string_view line, WorldHeader& out);
// Both rotations come back as unit quaternions; a zero or non-finite one becomes identity.
std::string ParseWorldPose(std::string_view line, WorldPose& out);
std::string ParseChangeLine(std::string_view line, Change& out);
std::string ParseObjectLine(std::string_view line, ObjectLine& out);

// The writers, numbers always with "." and "-" whatever the device's locale.
std::string FormatWorldHeader(const WorldHeader& h);
// NOTE: a pose the reader would refuse (non-finite, or beyond the limits) is written as the
// new-world start pose, (0, 40, 0) looking ahead; `replaced` says when that happened.
std::string FormatWorldPose(const WorldPose& p, bool* replaced = nullptr);
std::string FormatChangeLine(const Change& c);
std::string FormatObjectLine(const ObjectLine& o);

// `q` as a unit quaternion; a zero-length or non-finite one becomes identity.
Quaternion SaneRotation(const Quaternion& q);

// Where and why a line reader stopped.
struct ReadFailure {
  size_t line = 0;  // 1-based
  std::string reason;
};

// ---- the behaviour -----------------------------------------------------------------------

class Saves : public BehaviourOf<Saves>, public WorldFiles {
  BY_BEHAVIOUR(Saves)
 public:
  // The buttons that load the saved world: interactable once a world file exists.
  std::vector<Ref<GameObject>> load_buttons;
  // The buttons that continue the saved world: shown only while a world file exists.
  std::vector<Ref<GameObject>> continue_buttons;

  static constexpr const char* kWorldFile = "/obdata.txt";
  static constexpr const char* kObjectsFile = "/npcdata.txt";

  // The running world is saved to the persistent data folder on its own: when the app goes
  // to the background, every autosave_interval_secs of running (unscaled time), and on
  // quit, through the same atomic save with its ".bak". An autosave that works shows no
  // message; one that fails shows the save's error as any save does.
  float autosave_interval_secs = 180.0f;

  // Registers "SetAutosaveInterval SECONDS" (0 or more; 0: no timed autosave).
  void Awake() override;
  // The load buttons become interactable iff the persistent data folder holds a world file.
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  // Saves the running world to the persistent data folder, quietly; nothing while no world
  // runs.
  void Autosave();
  // Seconds of running since the last save (for the dump).
  float SinceSave() const { return since_save_; }
  int Autosaves() const { return autosaves_; }

  // Writes the running world into `path` + kWorldFile and `path` + kObjectsFile (the folder
  // must exist). Each file that is already there is first kept as "<file>.bak", so the
  // previous pair survives beside the new one. Success shows "world data saved" and makes the
  // load buttons interactable. A failed world file logs and shows "write data error" and
  // leaves both old files as they were; a failed objects file logs and shows "write
  // characters error" and puts the previous world file back, so the old pair stays together.
  // NOTE: with no world running nothing is written (an empty world never replaces a save).
  void SaveData(const std::string& path, bool quiet = false);
  // Reads both files of the persistent data folder into the freshly erased world: settings,
  // pose and changes, then objects. A failure logs and shows "load error" (or "objects load
  // error"), keeps what was applied before the bad line and copies the failing file aside as
  // "<file>.failed" (a failing world file takes the objects file along).
  void LoadData();
  void SaveWorldTo(const std::string& folder) override { SaveData(folder); }
  void LoadWorld() override { LoadData(); }

  // Applies world lines in order: line 1 the settings, line 2 the player's pose (2 units
  // above the saved height), every further line appended to the change log as it stands (no
  // chunk touched, no earlier entry replaced). False at the first malformed line; everything
  // before it stays applied (of line 1, the values read before the bad field).
  bool ReadBlocksFromArray(const std::vector<std::string>& lines, ReadFailure* failure = nullptr);
  // Spawns one object per line through ObjectManager, at its saved position and rotation
  // (the objects limit and its message are Spawn's). False at the first malformed line; the
  // objects spawned before it stay.
  bool ReadNPCsFromArray(const std::vector<std::string>& lines, ReadFailure* failure = nullptr);

  // The lines a save would write now.
  std::vector<std::string> WorldLines() const;
  std::vector<std::string> ObjectLines() const;

  // Load buttons interactable and continue buttons shown, or neither.
  void EnableLoadButtons(bool on);

 private:
  // Keeps the failing file (and, for the world file, the objects file) as "<file>.failed".
  void KeepFailed(const std::string& file, const std::string& reason, bool with_objects);
  // Writes one file of the pair after keeping the old one as ".bak"; false + reason.
  static bool WriteKeepingBackup(const std::string& file, const std::vector<std::string>& lines,
                                 std::string& err);
  // Shows a second message line under the first: the world was not saved, and (`kept`) the
  // previous save is still there.
  void ShowNotSaved(bool kept);

  float since_save_ = 0.0f;
  int autosaves_ = 0;
  // Objects of the last ReadNPCsFromArray that the objects limit refused.
  int refused_ = 0;
};

}  // namespace by
