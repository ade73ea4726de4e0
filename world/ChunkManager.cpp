#include "world/ChunkManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "world/Chunk.h"
#include "world/GameCore.h"
#include "world/GlobalVars.h"

namespace by {

void ChunkManager::Start() {
  chunk_spawn_list.clear();
  if (GameCore::instance) {
    chunk_x_size = GameCore::instance->chunk_x_size;
    chunk_z_size = GameCore::instance->chunk_z_size;
  }
  StartCoroutine(this, SpawnStep());
}

void ChunkManager::OnApplicationQuit() {
  keep_spawning = false;
  StopAllCoroutines();
}

void ChunkManager::Update() {
  if (GlobalVars::gamestate != GlobalVars::GAME_RUNNING) return;
  GameObject* p = player.get();
  if (!p) return;
  const float sx = static_cast<float>(chunk_x_size), sz = static_cast<float>(chunk_z_size);
  Vector3 pos = p->transform.position();
  current_chunk = Vector3(std::floor(pos.x / sx) * sx, 0.0f, std::floor(pos.z / sz) * sz);
  current_chunk_norm = current_chunk / sx;
  if (current_chunk != previous_chunk) need_refresh = true;
  if (!need_refresh) return;
  Refresh();
}

void ChunkManager::Refresh() {
  need_refresh = false;
  chunk_spawn_list.clear();
  const int R = DrawRadius();
  const float sx = static_cast<float>(chunk_x_size);
  // The candidate square, listed where no chunk of that name exists yet.
  for (int i = -R; i <= R; ++i) {
    for (int j = -R; j <= R; ++j) {
      Vector3 c(current_chunk.x + i * sx, 0.0f, current_chunk.z + j * sx);
      std::string name = std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.z));
      if (!RT().Find(name)) chunk_spawn_list.push_back(c);
    }
  }
  // Nearest first; equal distances keep the candidate order, so runs repeat exactly. Sorted
  // as (squared distance, candidate index) keys: with GCC 12 at -O3, std::stable_sort
  // over glm vectors read an uninitialised merge buffer here and left a garbage origin in the
  // list, so release builds made a chunk at a nonsense place.
  const Vector3 cc = current_chunk;
  std::vector<std::pair<float, size_t>> keys;
  keys.reserve(chunk_spawn_list.size());
  for (size_t k = 0; k < chunk_spawn_list.size(); ++k) {
    Vector3 d = chunk_spawn_list[k] - cc;
    keys.emplace_back(glm::dot(d, d), k);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<Vector3> sorted;
  sorted.reserve(keys.size());
  for (const auto& key : keys) sorted.push_back(chunk_spawn_list[key.second]);
  chunk_spawn_list = std::move(sorted);
  // Cut at the circle of R chunk widths.
  const float limit = static_cast<float>(R) * sx;
  auto beyond = std::find_if(chunk_spawn_list.begin(), chunk_spawn_list.end(),
                             [&](const Vector3& e) { return glm::length(e - cc) > limit; });
  chunk_spawn_list.erase(beyond, chunk_spawn_list.end());
  // Chunks outside the same circle go at the end of the frame.
  for (GameObject* go : RT().FindGameObjectsWithTag("Chunk")) {
    Chunk* ch = go->GetComponent<Chunk>();
    if (!ch) continue;
    if (glm::length(current_chunk_norm - ch->chunk_xyz_norm) > static_cast<float>(R)) Destroy(go);
  }
  previous_chunk = current_chunk;
}

Routine ChunkManager::SpawnStep() {
  while (keep_spawning) {
    if (!chunk_spawn_list.empty()) {
      Vector3 e = chunk_spawn_list.front();
      const float limit = static_cast<float>(DrawRadius()) * static_cast<float>(chunk_x_size);
      // The player may have moved on since the list was made.
      if (glm::length(current_chunk - e) <= limit && chunk_prefab) {
        GameObject* c = Instantiate(chunk_prefab.get(), e, QuaternionIdentity());
        if (GameObject* parent = chunks_transform.get()) c->transform.SetParent(&parent->transform, true);
      }
      chunk_spawn_list.erase(chunk_spawn_list.begin());
    }
    co_await WaitForSeconds(spawn_pace_secs);
  }
}

}  // namespace by
