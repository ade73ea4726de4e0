/*
 * Turns the running world into two text files and back: one with settings, pose and block edits,
 * one with standalone objects. The Parse and Format pairs fix the field order of each line and
 * must change together. SaveData collects the lines of both files before writing either and treats
 * them as a pair when a write fails. LoadData applies lines as it reads them, so a bad line ends
 * that file with the earlier lines already in the world, and KeepFailed then copies the file
 * aside. The timer, pause and quit save through Autosave.
 */
#include "persistence/Saves.h"

#include <cmath>

#include "editing/AddDelCubes.h"
#include "editing/ObjectManager.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/store/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/FPController.h"
#include "world/GameCore.h"
#include "world/GlobalVars.h"

namespace by {

// ---- line readers and writers --------------------------------------------------------------

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A NaN compares false and so counts as outside, which lets the position checks refuse it without
// a test of their own.
bool Within(float v, float limit) { return std::fabs(v) <= limit; }

// Reads fields [first, first + n) as floats; "" or why not.
std::string Floats(const std::vector<std::string_view>& f, size_t first, size_t n, float* out) {
  // Field numbers in the message count from 1 along the whole line: with first = 1, as for an
  // object line, i = 0 is reported as field 2.
  for (size_t i = 0; i < n; ++i)
    if (!ParseFloat(f[first + i], out[i]))
      return "field " + FormatInt(static_cast<long long>(first + i + 1)) + " is not a number";
  return "";
}

std::string TooFew(size_t have, size_t need) {
  return FormatInt(static_cast<long long>(have)) + " fields where " + FormatInt(static_cast<long long>(need)) +
         " are needed";
}

// Height has its own limit, apart from the one shared by x and z; a value exactly on a limit is
// accepted.
std::string FarPosition(const Vector3& p) {
  if (!Within(p.x, kFarthestSaved) || !Within(p.z, kFarthestSaved) || !Within(p.y, kFarthestHeight))
    return "a position beyond the world's reach";
  return "";
}

std::string Join(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) {
    if (!s.empty()) s.push_back(' ');
    s += p;
  }
  return s;
}

}  // namespace

// The views point into the caller's text, so that text must outlive them. A run of blanks
// separates once and leading blanks are dropped: "  5   1" gives "5" and "1", never an empty
// field.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < n && !IsBlank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Makes a unit rotation from whatever the file held. A length below about 0.000001, a NaN or an
// infinity cannot be normalised and becomes the identity; x, y, z, w of 0, 2, 0, 0 has length 2
// and becomes 0, 1, 0, 0.
Quaternion SaneRotation(const Quaternion& q) {
  const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!std::isfinite(len2) || len2 < 1e-12f) return QuaternionIdentity();
  const float len = std::sqrt(len2);
  return Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}

// out.fields tells the caller how many leading fields are good, even when an error is returned.
// For "42 1" the seed is 42, the flag is true, fields is 2 and the result is "no flat-centre
// height".
std::string ParseWorldHeader(std::string_view line, WorldHeader& out) {
  const auto f = SplitFields(line);
  out.fields = 0;
  if (f.empty()) return "no seed";
  if (!ParseInt(f[0], out.seed)) return "the seed is not a whole number";
  if (out.seed > kLargestSeed || out.seed < -kLargestSeed) return "the seed is too large";
  out.fields = 1;
  if (f.size() == 1) return "";  // a seed alone: the flat-centre settings stay as they are
  int flat = 0;
  if (!ParseInt(f[1], flat)) return "the flat flag is not a whole number";
  // Only 1 switches the flag on; another whole number, such as 2, reads as off and is no error.
  out.flat_center = flat == 1;
  out.fields = 2;
  if (f.size() < 3) return "no flat-centre height";
  if (!ParseInt(f[2], out.flat_center_height)) return "the flat-centre height is not a whole number";
  if (!Within(static_cast<float>(out.flat_center_height), kFarthestHeight)) return "the flat-centre height is too large";
  out.fields = 3;
  if (f.size() < 4) return "no flat-centre size";
  if (!ParseInt(f[3], out.flat_center_size)) return "the flat-centre size is not a whole number";
  out.fields = 4;
  return "";
}

std::string ParseWorldPose(std::string_view line, WorldPose& out) {
  const auto f = SplitFields(line);
  if (f.size() < 11) return TooFew(f.size(), 11);
  float v[11];
  if (std::string e = Floats(f, 0, 11, v); !e.empty()) return e;
  WorldPose p;
  p.position = Vector3(v[0], v[1], v[2]);
  if (std::string e = FarPosition(p.position); !e.empty()) return e;
  // The line stores x, y, z, w but the constructor takes w first, hence v[6] before v[3] and,
  // below, v[10] before v[7].
  p.camera = SaneRotation(Quaternion(v[6], v[3], v[4], v[5]));
  p.character = SaneRotation(Quaternion(v[10], v[7], v[8], v[9]));
  // Assigned only after all checks, so a refused line leaves the caller's pose as it was.
  out = p;
  return "";
}

std::string ParseChangeLine(std::string_view line, Change& out) {
  const auto f = SplitFields(line);
  // A minimum, not an exact count: fields after the seventh are ignored.
  if (f.size() < 7) return TooFew(f.size(), 7);
  float v[5];
  if (std::string e = Floats(f, 0, 5, v); !e.empty()) return e;
  uint8_t block = 0, rot = 0;
  if (!ParseByte(f[5], block)) return "the block id is not a number from 0 to 255";
  if (!ParseByte(f[6], rot)) return "the rotation code is not a number from 0 to 255";
  const Vector3 pos(v[0], v[1], v[2]);
  const Vector2 chunk(v[3], v[4]);
  if (!FarPosition(pos).empty() || !Within(chunk.x, kFarthestSaved) || !Within(chunk.y, kFarthestSaved))
    return "a cell beyond the world's reach";
  out = Change(pos, chunk, block, rot);
  return "";
}

std::string ParseObjectLine(std::string_view line, ObjectLine& out) {
  const auto f = SplitFields(line);
  if (f.size() < 7) return TooFew(f.size(), 7);
  ObjectLine o;
  if (!ParseInt(f[0], o.block_index)) return "the object number is not a whole number";
  float v[6];
  // Starts at field index 1, because the object number in front was already read as a whole
  // number.
  if (std::string e = Floats(f, 1, 6, v); !e.empty()) return e;
  o.position = Vector3(v[0], v[1], v[2]);
  o.euler = Vector3(v[3], v[4], v[5]);
  if (std::string e = FarPosition(o.position); !e.empty()) return e;
  out = o;
  return "";
}

std::string FormatWorldHeader(const WorldHeader& h) {
  return Join({FormatInt(h.seed), h.flat_center ? "1" : "0", FormatInt(h.flat_center_height),
               FormatInt(h.flat_center_size)});
}

std::string FormatWorldPose(const WorldPose& p, bool* replaced) {
  const float v[11] = {p.position.x, p.position.y, p.position.z, p.camera.x,    p.camera.y,   p.camera.z,
                       p.camera.w,   p.character.x, p.character.y, p.character.z, p.character.w};
  bool sane = FarPosition(p.position).empty();
  for (float x : v) sane = sane && std::isfinite(x);
  if (replaced) *replaced = !sane;
  // Position 0, 40, 0 followed by two identity rotations, each with its w of 1 last.
  if (!sane) return "0 40 0 0 0 0 1 0 0 0 1";
  std::string s;
  for (float x : v) {
    if (!s.empty()) s.push_back(' ');
    s += FormatFloat(x);
  }
  return s;
}

// Same order as ParseChangeLine reads: cell x, y, z, the two chunk coordinates, block id, rotation
// code.
std::string FormatChangeLine(const Change& c) {
  return Join({FormatFloat(c.pos.x), FormatFloat(c.pos.y), FormatFloat(c.pos.z), FormatFloat(c.chunk.x),
               FormatFloat(c.chunk.y), FormatInt(c.block), FormatInt(c.rot)});
}

std::string FormatObjectLine(const ObjectLine& o) {
  return Join({FormatInt(o.block_index), FormatFloat(o.position.x), FormatFloat(o.position.y),
               FormatFloat(o.position.z), FormatFloat(o.euler.x), FormatFloat(o.euler.y), FormatFloat(o.euler.z)});
}

// ---- the behaviour -------------------------------------------------------------------------

void Saves::Start() { EnableLoadButtons(Files::Exists(Paths::PersistentDataPath() + kWorldFile)); }

// Load buttons stay visible and only stop responding, while continue buttons are hidden as well.
// Entries whose object is gone are skipped.
void Saves::EnableLoadButtons(bool on) {
  for (const Ref<GameObject>& g : load_buttons)
    if (GameObject* o = g.get())
      if (auto* b = o->GetComponent<Button>()) b->interactable = on;
  for (const Ref<GameObject>& g : continue_buttons)
    if (GameObject* o = g.get()) {
      o->SetActive(on);
      if (auto* b = o->GetComponent<Button>()) b->interactable = on;
    }
}

std::vector<std::string> Saves::WorldLines() const {
  std::vector<std::string> lines;
  GameCore* core = GameCore::instance;
  if (!core) return lines;
  WorldHeader h;
  h.seed = core->seed;
  h.flat_center = core->flat_center;
  h.flat_center_height = core->flat_center_height;
  h.flat_center_size = core->flat_center_size;
  lines.push_back(FormatWorldHeader(h));
  WorldPose pose;
  pose.position = Vector3(0.0f, 40.0f, 0.0f);
  if (GameObject* p = core->player.get()) {
    pose.position = p->transform.position();
    if (auto* fp = p->GetComponent<FPController>()) {
      pose.camera = fp->m_CameraTargetRot;
      pose.character = fp->m_CharacterTargetRot;
    }
  }
  bool replaced = false;
  lines.push_back(FormatWorldPose(pose, &replaced));
  if (replaced) Log::Write("the player's pose could not be saved; the start pose is saved instead");
  if (auto* edits = gameObject()->GetComponent<AddDelCubes>()) {
    lines.reserve(lines.size() + edits->changes.size());
    // Written in list order, and the loader appends in file order, so repeated edits of one cell
    // keep their sequence.
    for (const Change& c : edits->changes) lines.push_back(FormatChangeLine(c));
  }
  return lines;
}

// The backup step comes first, and its failure returns before the file itself is touched. Clearing
// an old backup when there is no file matters to SaveData, which restores the world from it after
// a failed objects write and would otherwise bring back an older world.
bool Saves::WriteKeepingBackup(const std::string& file, const std::vector<std::string>& lines,
                               std::string& err) {
  const std::string bak = file + ".bak";
  // The previous generation: the file as it is now, or no backup when there was no file.
  if (Files::Exists(file) ? !Files::KeepCopy(file, bak, &err) : !Files::Remove(bak, &err)) return false;
  return Files::WriteAllLinesAtomic(file, lines, &err);
}

void Saves::ShowNotSaved(bool kept) {
  GameCore* core = GameCore::instance;
  const std::string text = kept ? "the world was not saved; the last save is kept" : "the world was not saved";
  Log::Write(text);
  if (!core) return;
  core->ShowMessage(text);
  // Under the error line rather than over it.
  if (GameObject* canvas = RT().Find("Canvas"); canvas && canvas->transform.childCount() > 0) {
    GameObject* last = canvas->transform.GetChild(canvas->transform.childCount() - 1)->gameObject();
    auto* t = last->GetComponent<Text>();
    // The last child is taken to be the message just shown; comparing its text keeps an unrelated
    // element from being moved when it is not.
    if (auto* rt = RectTransform::Of(last); rt && t && t->text == text) rt->SetAnchoredPosition(Vector2(0.0f, 30.0f));
  }
}

void Saves::Awake() {
  RegisterAction("SetAutosaveInterval", [this](const std::string& arg) {
    ActionArgs a(arg, "SECONDS");
    a.Count(1);
    const float secs = a.Float(0);
    // Written as a negated comparison so that a NaN is refused along with negative numbers.
    if (!(secs >= 0.0f)) a.Fail("the interval is 0 or more seconds");
    autosave_interval_secs = secs;
  });
}

void Saves::Update() {
  if (GlobalVars::gamestate != GlobalVars::GAME_RUNNING) {
    // Time outside the running state does not count, so a resumed world waits a full interval for
    // its first timed save.
    since_save_ = 0.0f;
    return;
  }
  // Unscaled time keeps the interval in real seconds whatever the game's time scale is.
  since_save_ += Time::unscaledDeltaTime;
  // An interval of 0 turns off only this timer; pausing and quitting still save.
  if (autosave_interval_secs > 0.0f && since_save_ >= autosave_interval_secs) Autosave();
}

void Saves::OnApplicationPause(bool paused) {
  if (paused) Autosave();
}

void Saves::OnApplicationQuit() { Autosave(); }

void Saves::Autosave() {
  // Reset before the outcome is known, so a failing disk is tried again after a full interval and
  // not on the next frame.
  since_save_ = 0.0f;
  if (GlobalVars::gamestate != GlobalVars::GAME_RUNNING || !GameCore::instance) return;
  // Counts attempts; a save that fails below is included.
  ++autosaves_;
  SaveData(Paths::PersistentDataPath(), true);
}

// quiet affects only the success message: errors of an autosave still reach the screen. The order
// matters throughout: finish pending edits, collect lines, write the world, then the objects.
void Saves::SaveData(const std::string& path, bool quiet) {
  since_save_ = 0.0f;
  GameCore* core = GameCore::instance;
  if (GlobalVars::gamestate != GlobalVars::GAME_RUNNING || !core) {
    Log::Write("no world is running: nothing saved");
    return;
  }
  // A box fill still spreading over frames is part of the world the player sees as built.
  if (auto* edits = gameObject()->GetComponent<AddDelCubes>()) edits->FinishBoxFill();
  // Both files' lines first, so nothing is written from a half-read world.
  const std::vector<std::string> world = WorldLines();
  const std::vector<std::string> objects = ObjectLines();
  const std::string world_file = path + kWorldFile, objects_file = path + kObjectsFile;
  // Asked before writing, because a successful world write would make the answer true even for a
  // first save.
  const bool had_save = Files::Exists(world_file);

  std::string err;
  if (!WriteKeepingBackup(world_file, world, err)) {
    Log::Write("write data error");
    Log::Write(err);
    core->ShowMessage("write data error");
    // The objects file stays too: a new objects file beside the old world would split the pair.
    ShowNotSaved(had_save);
    return;
  }
  if (!WriteKeepingBackup(objects_file, objects, err)) {
    Log::Write("write characters error");
    Log::Write(err);
    core->ShowMessage("write characters error");
    // Put the previous world file back, so the old pair stays together.
    std::string undo;
    const std::string world_bak = world_file + ".bak";
    // KeepCopy runs in the opposite direction from the backup step here: the backup is the source
    // and the world file the target.
    if (Files::Exists(world_bak) && !Files::KeepCopy(world_bak, world_file, &undo)) Log::Write(undo);
    ShowNotSaved(had_save);
    // The disk is asked again, since the restore above may itself have failed.
    EnableLoadButtons(Files::Exists(world_file));
    return;
  }
  if (quiet)
    Log::Write("world autosaved");
  else
    core->ShowMessage("world data saved");
  EnableLoadButtons(true);
}

// Copies and leaves the original in place. The separate ".failed" name is needed because the next
// save moves the damaged content to ".bak" and the save after that replaces it there.
void Saves::KeepFailed(const std::string& file, const std::string& reason, bool with_objects) {
  Log::Write(reason);
  std::vector<std::string> files{file};
  if (with_objects) files.push_back(Paths::PersistentDataPath() + kObjectsFile);
  for (const std::string& f : files) {
    if (!Files::Exists(f)) continue;
    std::string err;
    if (Files::Copy(f, f + ".failed", &err))
      Log::Write("a copy of " + f + " is kept as " + f + ".failed");
    else
      Log::Write(err);
  }
}

void Saves::LoadData() {
  const std::string folder = Paths::PersistentDataPath();
  const std::string world_file = folder + kWorldFile, objects_file = folder + kObjectsFile;

  std::vector<std::string> lines;
  std::string err;
  if (!Files::ReadAllLines(world_file, lines, &err)) {
    Log::Write("load error");
    if (GameCore::instance) GameCore::instance->ShowMessage("load error");
    // A world file that is there but cannot be read is kept aside like a damaged one.
    if (Files::Exists(world_file)) KeepFailed(world_file, err, true); else Log::Write(err);
  } else {
    // Leaves out the settings line but counts the pose: a world with three edits has five lines
    // and logs 4. The cast comes before the subtraction, so an empty file gives -1 instead of a
    // huge unsigned number.
    Log::Write("Data read: " + FormatInt(static_cast<long long>(lines.size()) - 1));
    ReadFailure failure;
    if (!ReadBlocksFromArray(lines, &failure)) {
      Log::Write("load error");
      if (GameCore::instance) GameCore::instance->ShowMessage("load error");
      KeepFailed(world_file, world_file + " line " + FormatInt(static_cast<long long>(failure.line)) + ": " + failure.reason,
                 true);
    }
  }

  // Objects are loaded even when the world file failed, as the two are read independently.
  lines.clear();
  if (!Files::ReadAllLines(objects_file, lines, &err)) {
    Log::Write("objects load error");
    if (GameCore::instance) GameCore::instance->ShowMessage("objects load error");
    if (Files::Exists(objects_file)) KeepFailed(objects_file, err, false); else Log::Write(err);
    return;
  }
  Log::Write("Objects read: " + FormatInt(static_cast<long long>(lines.size())));
  ReadFailure failure;
  if (!ReadNPCsFromArray(lines, &failure)) {
    Log::Write("objects load error");
    if (GameCore::instance) GameCore::instance->ShowMessage("objects load error");
    KeepFailed(objects_file,
               objects_file + " line " + FormatInt(static_cast<long long>(failure.line)) + ": " + failure.reason, false);
  } else if (refused_ > 0) {
    // Objects past the limit are not in the world, so the next save would drop them: the
    // whole list is kept aside.
    KeepFailed(objects_file, FormatInt(refused_) + " saved objects were not placed: the objects limit is reached",
               false);
  }
}

bool Saves::ReadBlocksFromArray(const std::vector<std::string>& lines, ReadFailure* failure) {
  // Returns false so that a caller can report and leave in one statement; failure may be null when
  // the reason is not wanted.
  auto fail = [&](size_t line, std::string reason) {
    if (failure) *failure = {line, std::move(reason)};
    return false;
  };
  GameCore* core = GameCore::instance;
  if (lines.empty()) return fail(1, "no settings line");
  if (!core) return fail(1, "no world to load into");

  WorldHeader h;
  const std::string header_error = ParseWorldHeader(lines[0], h);
  // What the line held up to a bad or missing field is applied, in field order.
  if (h.fields >= 1) core->seed = h.seed;
  if (h.fields >= 2) core->flat_center = h.flat_center;
  if (h.fields >= 3) core->flat_center_height = h.flat_center_height;
  if (h.fields >= 4) core->flat_center_size = h.flat_center_size;
  if (!header_error.empty()) return fail(1, header_error);
  // A settings line alone is a valid world: the player stays put and no edits are added.
  if (lines.size() < 2) return true;

  WorldPose pose;
  if (std::string e = ParseWorldPose(lines[1], pose); !e.empty()) return fail(2, e);
  if (GameObject* p = core->player.get()) {
    // Put back 2 units above the saved height, clear of the ground it stood on.
    p->transform.SetPosition(pose.position + Vector3(0.0f, 2.0f, 0.0f));
    if (auto* fp = p->GetComponent<FPController>()) {
      fp->m_CameraTargetRot = pose.camera;
      fp->m_CharacterTargetRot = pose.character;
    }
  }

  // Edits are appended to the existing list, which is not cleared here. Without the component the
  // lines are still checked, so a damaged file is reported either way.
  auto* edits = gameObject()->GetComponent<AddDelCubes>();
  for (size_t i = 2; i < lines.size(); ++i) {
    Change c;
    if (std::string e = ParseChangeLine(lines[i], c); !e.empty()) return fail(i + 1, e);
    if (edits) edits->changes.push_back(c);
  }
  return true;
}

// ---- objects ---------------------------------------------------------------------------------

std::vector<std::string> Saves::ObjectLines() const {
  std::vector<std::string> lines;
  for (StandaloneObject* so : FindObjectsOfType<StandaloneObject>()) {
    const Transform& t = so->gameObject()->transform;
    ObjectLine o;
    o.block_index = so->block_index;
    o.position = t.position();
    // Rotation is saved as three Euler angles, and ReadNPCsFromArray rebuilds it with Euler.
    o.euler = t.eulerAngles();
    lines.push_back(FormatObjectLine(o));
  }
  return lines;
}

// Stops at the first line that does not parse, with the objects before it already spawned. A
// failed spawn does not stop it: it is counted in refused_ if the number is a known standalone
// object and otherwise passed over.
bool Saves::ReadNPCsFromArray(const std::vector<std::string>& lines, ReadFailure* failure) {
  ObjectManager* om = ObjectManager::instance;
  refused_ = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    ObjectLine o;
    if (std::string e = ParseObjectLine(lines[i], o); !e.empty()) {
      if (failure) *failure = {i + 1, e};
      return false;
    }
    // Without a manager nothing is spawned or counted, but the remaining lines are still checked
    // for format.
    if (!om) continue;
    // Saved as placed: no adjustment, so the object comes back where it stood.
    if (!om->Spawn(o.block_index, o.position, Euler(o.euler), false) && om->isStandalone(o.block_index)) ++refused_;
  }
  return true;
}

}  // namespace by
