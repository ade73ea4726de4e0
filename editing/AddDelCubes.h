// Block editing on the main game object: owns the change log `changes` and its one rule
// for recording an edit (DoChange), the aim ray through the crosshair, and the block edits
// (aimed add, add at a cell, box fill, aimed delete, aimed rotate) that write the log, the
// live chunk's grid and its meshes. Chunks replay the log; saves and structure import
// append to it. Also what the crosshair does to objects: placing objects and NPCs, pushing,
// talking, entering and leaving vehicles, and the context buttons that offer those.
// Called by scene controls, the inventory and the builder. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "editing/ChangeLog.h"
#include "editing/EditHistory.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Object.h"
#include "world/GameCore.h"

namespace by {

class Chunk;
class Image;
class Vehicle;

// A world cell split into the chunk that holds it and the cell inside that chunk.
struct ChunkCell {
  Vector3 cell{0.0f};    // x in [0, size x), y the world height, z in [0, size z)
  Vector2 origin{0.0f};  // chunk origin x and z, whole multiples of the chunk sizes
};

class AddDelCubes : public BehaviourOf<AddDelCubes>, public EditLog {
  BY_BEHAVIOUR(AddDelCubes)
 public:
  static inline AddDelCubes* instance = nullptr;

  // The crosshair; the aim goes through its pivot on screen. None: the screen centre.
  Ref<Image> img_crosshair;
  float ray_length = 8.0f;
  // The block id the next add places; also tried as an object number by the aimed add.
  int current_block = 1;
  // An add cell whose centre is nearer than this to the player is refused.
  float add_distance = 1.0f;
  float force = 10.0f;
  Ref<GameObject> btn_push, btn_talk, btn_get_in_car, btn_get_out_car;
  // The player is driving current_car.
  bool in_car = false;
  // The change log, oldest first.
  ChangeLog changes;
  // Empties the change log (the world modes' erase step).
  void ClearEdits() override {
    CancelBoxFill();
    changes.clear();
    history.Clear();
  }
  // The player's edits, box fills and placements that Undo and Redo walk.
  EditHistory history;

  // Sets `instance` and registers the named actions "AddCube", "AddCubeAt" ("x y z"),
  // "DelCube", "RotateCube", "SetCurrentBlock" (block id or block name) and "BoxOfCubes"
  // ("x1 y1 z1 x2 y2 z2 block", the block as id or name; blanks or commas between).
  // Also "Talk", "AddForce", "GetInCar", "GetOutCar", "AddItem" and "AddItemNPC" (an
  // object number).
  void Awake() override;
  void OnDestroy() override;
  // Shows each context button when its action is possible on what the crosshair aims at.
  // A driven vehicle that is gone (the world was erased) counts as left.
  void Update() override;

  // ---- acting on objects (the crosshair ray only: never the pointer, never longer) -------
  // Which context buttons show for what is aimed at (nothing aimed: all false but the
  // leave button, which follows in_car alone).
  struct ContextButtons {
    bool push = false, talk = false, get_in_car = false, get_out_car = false;
    bool operator==(const ContextButtons&) const = default;
  };
  static ContextButtons ButtonsFor(bool has_object, bool has_body, bool has_talk, bool has_vehicle, bool in_car);
  // Casts the crosshair ray; false when it hits nothing within ray_length.
  bool CrosshairHit(RaycastHit& hit) const;
  // Shows one saying of the aimed object that talks.
  void Talk();
  // Pushes the aimed object's body along the view, at the hit point, for one physics step.
  void AddForce();
  // Seats the player in the aimed vehicle. Refused while driving, and for a vehicle that
  // lacks its driving position, wandering or capsule controller.
  void GetInCar();
  // Leaves the vehicle where it stands; the player hops off.
  void GetOutCar();
  // Places object `number` on the floor of the cell in front of the aimed surface.
  void AddItem(int number);
  // Places NPC `number` at the corner of the cell in front of the aimed surface.
  void AddItemNPC(int number);
  // The vehicle entered last (kept after leaving), or nullptr.
  Vehicle* CurrentCar() const;

  // Takes back the newest step (an edit, a whole box fill or a placement), or does the
  // newest taken-back step again. Each restored cell is recorded in the change log as an
  // edit; a placed object is removed or placed again. A fill still running finishes first.
  // Nothing to undo or redo: nothing happens. Actions "Undo" and "Redo"; Ctrl+Z, Ctrl+Y.
  void Undo();
  void Redo();

  // Records one edit: the first earlier entry of the same cell goes, the new one is
  // appended. NOTE: changes only the log; the caller writes the grid and rebuilds.
  void DoChange(const Vector3& pos, const Vector2& chunk, uint8_t block, uint8_t rot);

  // Adds current_block in front of the aimed chunk face, unless that cell is too close to
  // the player. The new block keeps the rotation code its cell already holds. Every add
  // that fills a cell of the player's capsule lifts the player out on top.
  void AddCube();
  // Adds current_block at world cell (x, y, z): no aim, no distance test. A cell above or
  // below the grid, or in a chunk that is not in the scene, is left alone and not recorded.
  void AddCube(int x, int y, int z);
  // Fills the box between two corner cells (either order on every axis, both included)
  // with block `num`, y slowest and x fastest, one log entry per cell; current_block
  // becomes `num`. Cells above or below the grid or in missing chunks are skipped. Every
  // touched chunk is rebuilt once, at the end, and the streamer is asked for a refresh.
  // Only the live chunks that meet the box are walked, so far-apart corners cost no more
  // than the cells that can be filled. A player the box fills in is lifted out on top.
  void BoxOfCubes(const Vector3& v1, const Vector3& v2, int num);
  // The same fill spread over frames: `cells_per_frame` cells now and as many in each later
  // frame (0: all now). The result is exactly BoxOfCubes' at the moment of this call: the
  // chunks that count are those live now, a chunk the streamer drops meanwhile still gets
  // its entries in the log, and any other edit (or another fill) first finishes this one.
  // NOTE: a fill still running is finished by FinishBoxFill, dropped by CancelBoxFill.
  void BeginBoxOfCubes(const Vector3& v1, const Vector3& v2, int num, long long cells_per_frame);
  bool BoxFillRunning() const { return fill_.running; }
  // Cells of the running (or last) fill done so far, and in all.
  long long BoxFillDone() const { return fill_.done; }
  long long BoxFillTotal() const { return fill_.total; }
  // Does the rest of a running fill now.
  void FinishBoxFill();
  // Drops a running fill where it stands (the world is being erased).
  void CancelBoxFill();
  // Empties the aimed chunk cell, or the plant standing on it (the block stays). The cell
  // and its chunk both come from the world cell behind the aimed face.
  void DelCube();
  // Turns the aimed chunk block a quarter (codes 0, 1, 2, 3, 0); cell and chunk as DelCube.
  void RotateCube();
  // The block id of the aimed chunk cell (cell as DelCube; a turned block gives its block,
  // never its turn), or 0 when the aim finds no chunk cell.
  int AimedBlock() const;
  // Turns the block in world cell (x, y, z) a quarter turn, as the aimed turn does; no aim.
  void RotateCubeAt(int x, int y, int z);

  // The aim: the ray from the main camera through the crosshair, of ray_length; in the
  // builder's edit mode through the pointer and five times as long. False without a main
  // camera.
  bool AimRay(bool edit_mode, Ray& ray, float& length) const;
  // Casts the aim ray of the current mode; false when it hits nothing.
  bool Aim(RaycastHit& hit) const;

  // World cell q (floored per axis) as chunk origin + cell in chunk, for chunk sizes sx, sz
  // (at least 1); cells of negative x or z too: x = -1 is cell 24 of chunk -25 at size 25.
  // False for points too far out to be a cell.
  static bool SplitCell(const Vector3& q, int sx, int sz, ChunkCell& out);
  // The chunk an aimed collider belongs to: its own object when tagged "Chunk", its parent
  // when tagged "ChunkTransparent"; nullptr for anything else (objects, NPCs, vehicles).
  static Chunk* ChunkOfHit(const GameObject* hit);
  // The live chunk object of an origin, found by its chunk name, or nullptr.
  static Chunk* FindChunk(const Vector2& origin);

 private:
  // Builder edit mode: the aim follows the pointer and reaches five times farther.
  bool BuilderEditMode() const;
  // The hit cell of the aim on a chunk, and the live chunk that holds it; false when the aim
  // meets no chunk or that cell has no live chunk or lies outside its grid.
  bool AimedCell(Chunk*& chunk, ChunkCell& cc) const;
  // Writes `block` with code `rot` into the log and the chunk grid, then rebuilds the chunk
  // (or, during a box fill, marks it for the one rebuild at the end).
  void Apply(Chunk* chunk, const Vector3& cell, const Vector2& origin, uint8_t block, uint8_t rot);
  // Steps the cell's rotation code, records the cell and rebuilds its chunk.
  void Turn(Chunk* chunk, const Vector3& cell, const Vector2& origin);
  void Rebuild(Chunk* chunk);
  // Writes a step's cells back (`undo`: their "before", newest first) or again (their
  // "after", oldest first), and removes or places its objects.
  void ReplayStep(EditStep& step, bool undo);
  // After cells of the box (x0..x1, y0..y1, z0..z1) were filled: when a solid one of them
  // is inside the player's capsule, lifts the player to the first height above where the
  // capsule is clear of every solid cell, so nobody is left inside blocks to fall through
  // the world.
  void LiftPlayerOutOf(int x0, int y0, int z0, int x1, int y1, int z1);
  void RegisterActions();
  // The cell in front of the aimed surface, unless it is too close to the player.
  bool PlaceCell(Vector3& cell) const;
  // A placed object becomes one undo step.
  void NotePlaced(int number, GameObject* placed);
  // Back on foot: controller centre as standing, a hop, the leave button gone.
  void OnFoot();

  Ref<Vehicle> current_car;

  // The part of a box's x-z rectangle inside the live chunks: one row per chunk row (chunks
  // of one origin z), in z order, each with the x spans of its chunks in x order.
  struct BoxSpan {
    int x0, x1;
  };
  struct BoxRow {
    long long origin_z;
    int z0, z1;
    std::vector<BoxSpan> spans;
  };
  std::vector<BoxRow> BoxRows(int x0, int x1, int z0, int z1) const;

  // The box fill in progress: its box, the x runs of one layer inside the chunks that were
  // live at its start (in fill order), where it stands, the chunks found per origin and those
  // touched, in the order first touched.
  struct BoxLine {
    int z, x0, x1;
  };
  struct FillChunk {
    Vector2 origin;
    Ref<Chunk> chunk;
    long long looked = -1;  // the step that last looked a missing chunk up
  };
  struct BoxFill {
    bool running = false;
    int num = 0;
    int x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    std::vector<BoxLine> lines;
    int y = 0;
    size_t line = 0;
    int x = 0;
    long long done = 0, total = 0, per_step = 0, step = 0;
    long long begun_frame = -1;  // the frame of the first step: its Update does no second one
    std::vector<FillChunk> chunks;
    std::vector<Ref<Chunk>> touched;
    std::vector<Ref<Chunk>> dirty;  // written since the last step's rebuilds
  };
  // Does up to `cells` more cells of the running fill; the last one ends it.
  void StepBoxFill(long long cells);
  void FillCell(int x, int y, int z);
  void EndBoxFill();
  Chunk* FillChunkAt(const Vector2& origin);
  // The rotation code the log gives a cell (0, the terrain's, without an entry).
  uint8_t LoggedRot(const Vector3& cell, const Vector2& origin) const;
  bool in_box_ = false;
  BoxFill fill_;
};

}  // namespace by
