#include "world/ChunkManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/render/Camera.h"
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
  if (scene_radius < 0) scene_radius = DrawRadius();
  StartCoroutine(this, SpawnStep());
}

void ChunkManager::SetViewRadius(int radius) {
  radius = std::clamp(radius, 0, 32);
  if (scene_radius < 0) scene_radius = DrawRadius();
  if (radius == DrawRadius()) return;
  chunks_by_chunks = 2 * radius + 1;
  need_refresh = true;
}

float ChunkManager::LoadedReach(int radius, float chunk) {
  // The gap between the player's cell [0, 1]^2 and the nearest cell whose origin lies
  // outside the circle, in chunk widths; the cells just beyond the circle are enough.
  float best = 1e30f;
  const int r2 = radius * radius;
  for (int i = -radius - 1; i <= radius + 1; ++i)
    for (int j = -radius - 1; j <= radius + 1; ++j) {
      if (i * i + j * j <= r2) continue;
      const float gx = static_cast<float>(std::max({0, i - 1, -i - 1}));
      const float gz = static_cast<float>(std::max({0, j - 1, -j - 1}));
      best = std::min(best, std::sqrt(gx * gx + gz * gz));
    }
  return best * chunk;
}

ChunkManager::ViewFog ChunkManager::FogFor(int radius, float chunk, float camera_y) {
  ViewFog f;
  // Just inside the loaded cells, from anywhere in the player's cell (fog goes by distance
  // along the ground).
  f.end = std::max(4.0f, LoadedReach(radius, chunk) - 0.5f);
  f.start = f.end * 0.5f;
  f.far_clip = FarClip(f.end, camera_y);
  return f;
}

float ChunkManager::FarClip(float fog_end, float camera_y) {
  // Geometry beyond the fog's end is fully fogged into the horizon colour, so the far
  // plane sits there: the fog's end along the ground, and down to the world's floor or up
  // to its top from the camera's height.
  const float rise = std::max(std::abs(camera_y), std::abs(static_cast<float>(Chunk::GRID_HEIGHT) - camera_y));
  return std::sqrt(fog_end * fog_end + rise * rise) + 1.0f;
}

void ChunkManager::ApplyFog() {
  const int R = DrawRadius();
  Camera* cam = Camera::main();
  if (!cam) return;
  const float y = cam->gameObject() ? cam->gameObject()->transform.position().y : 0.0f;
  if (R != fog_radius) {
    fog_radius = R;
    const ViewFog f = FogFor(R, static_cast<float>(chunk_x_size), y);
    cam->fog = true;
    cam->fogEnd = f.end;
    cam->fogStart = f.start;
  }
  cam->farClipPlane = FarClip(cam->fogEnd, y);
}

void ChunkManager::OnApplicationQuit() {
  keep_spawning = false;
  StopAllCoroutines();
}

void ChunkManager::Update() {
  ApplyFog();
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
    // Within the scene's radius: one entry per step. Beyond it: as many chunks, nearest
    // first, as the measured cost of a chunk (its terrain, meshes and collider, built at its
    // start-up on the next frame) lets fit in the step's budget; at least one.
    int allowed = 1;
    const float cost = Chunk::build_cost_secs;
    if (DrawRadius() > SceneRadius() && cost > 0.0f)
      allowed = std::max(1, static_cast<int>(0.65f * spawn_step_budget_secs / cost));  // chunk costs vary
    const float limit = static_cast<float>(DrawRadius()) * static_cast<float>(chunk_x_size);
    int made = 0, taken = 0;
    while (!chunk_spawn_list.empty() && made < allowed && (allowed > 1 || taken == 0)) {
      Vector3 e = chunk_spawn_list.front();
      chunk_spawn_list.erase(chunk_spawn_list.begin());
      ++taken;
      // The player may have moved on since the list was made.
      if (glm::length(current_chunk - e) <= limit && chunk_prefab) {
        GameObject* c = Instantiate(chunk_prefab.get(), e, QuaternionIdentity());
        if (GameObject* parent = chunks_transform.get()) c->transform.SetParent(&parent->transform, true);
        ++made;
      }
    }
    chunks_last_step = made;
    co_await WaitForSeconds(spawn_pace_secs);
  }
}

}  // namespace by
