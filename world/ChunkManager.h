// Keeps the world filled with chunks around the player while a world runs: lists the missing
// chunk origins nearest first when the player changes chunk cell (or a refresh is asked
// for), destroys chunks beyond the draw radius, and creates one chunk per spawn pace.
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

  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

 private:
  Routine SpawnStep();
  void Refresh();

  int chunk_x_size = 25;
  int chunk_z_size = 25;
  bool keep_spawning = true;
};

}  // namespace by
