// Keeps the world filled with chunks around the player while a world runs: lists the missing
// chunk origins nearest first when the player changes chunk cell (or a refresh is asked
// for), destroys chunks beyond the draw radius, and creates one chunk per spawn pace (several,
// nearest first, within a time budget, when the view radius is beyond the scene's). Ends the
// main camera's fog just inside the loaded circle, so the world's edge is never seen.
// A behaviour on the main game object beside GameCore; main thread.
#pragma once

#include <vector>

#include "platform/runtime/Runtime.h"

namespace by {

class ChunkManager : public BehaviourOf<ChunkManager> {
  BY_BEHAVIOUR(ChunkManager)
 public:
  Ref<GameObject> player;            // its world position decides the current chunk cell
  Ref<GameObject> chunk_prefab;      // the chunk template
  Ref<GameObject> chunks_transform;  // parent of every new chunk
  Vector3 current_chunk{0.0f};       // origin of the chunk cell the player is in
  Vector3 previous_chunk{0.0f};      // current_chunk at the last refresh
  Vector3 current_chunk_norm{0.0f};  // the player's chunk index
  std::vector<Vector3> chunk_spawn_list;  // origins still to create, nearest first
  float spawn_pace_secs = 0.05f;
  int chunks_by_chunks = 5;          // side of the square of chunk cells considered
  bool need_refresh = true;          // recompute the lists at the next frame

  // Draw radius in chunks: (chunks_by_chunks - 1) / 2, truncating.
  int DrawRadius() const { return (chunks_by_chunks - 1) / 2; }
  int chunkXSize() const { return chunk_x_size; }

  // The view distance option: draw radius `radius` chunks (chunks_by_chunks = 2 radius + 1)
  // from the next frame on. NOTE: radius 0 keeps only the player's own chunk.
  void SetViewRadius(int radius);
  // The radius the scene set (its chunks_by_chunks at the first frame).
  int SceneRadius() const { return scene_radius < 0 ? DrawRadius() : scene_radius; }
  // Longest streaming work per spawn step once the radius is beyond the scene's: chunks are
  // made nearest first while the measured cost of the next one still fits.
  float spawn_step_budget_secs = 0.004f;
  // Chunks made by the last spawn step.
  int chunks_last_step = 0;

  // Distance (world units) around a player anywhere in its chunk cell inside which every
  // cell belongs to a chunk of the draw circle of `radius` chunks of width `chunk`.
  static float LoadedReach(int radius, float chunk);
  // The main camera's fog and far plane for a draw circle of `radius` chunks of width
  // `chunk`, seen from height `camera_y`: what the streamer keeps the camera at.
  struct ViewFog {
    float start = 0.0f, end = 0.0f, far_clip = 0.0f;
  };
  static ViewFog FogFor(int radius, float chunk, float camera_y);
  // The far plane where geometry is wholly fogged: `fog_end` along the ground, and the
  // world's floor and top from `camera_y`.
  static float FarClip(float fog_end, float camera_y);

  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  Routine SpawnStep();
  void Refresh();
  void ApplyFog();

  int chunk_x_size = 25;
  int chunk_z_size = 25;
  bool keep_spawning = true;
  int scene_radius = -1;
  int fog_radius = -1;  // the radius the camera's fog was last set for
};

}  // namespace by
