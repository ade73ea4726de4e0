/*
 * Checks once a frame whether the camera's position lies in water and copies the answer, with the
 * murk settings, into the camera's medium. The check is static and answers false when the game
 * core, the water block or the chunk cannot be found.
 */
#include "player/WaterView.h"

#include "editing/AddDelCubes.h"
#include "platform/render/Camera.h"
#include "world/Chunk.h"
#include "world/ChunkMesher.h"
#include "world/GameCore.h"

namespace by {

bool WaterView::IsUnderWater(const Vector3& p) {
  const GameCore* core = GameCore::instance;
  if (!core) return false;
  const uint8_t water = core->GetBlockIndex("water");
  ChunkCell at;
  if (water == 0 || !AddDelCubes::SplitCell(p, core->chunk_x_size, core->chunk_z_size, at)) return false;
  const Chunk* chunk = AddDelCubes::FindChunk(at.origin);
  const int x = static_cast<int>(at.cell.x), y = static_cast<int>(at.cell.y), z = static_cast<int>(at.cell.z);
  if (!chunk || chunk->GetBlocks(x, y, z) != water) return false;
  // The top cell of a stretch of water is water only below its drawn surface.
  return chunk->GetBlocks(x, y + 1, z) == water || p.y - at.cell.y < WATER_SURFACE_Y;
}

void WaterView::LateUpdate() { Show(IsUnderWater(transform()->position())); }

// LateUpdate no longer runs once disabled, so a camera last seen under water would otherwise keep
// its murk.
void WaterView::OnDisable() { Show(false); }

void WaterView::Show(bool inside) {
  in_water = inside;
  Camera* cam = gameObject()->GetComponent<Camera>();
  if (!cam) return;
  cam->medium.inside = inside;
  cam->medium.color = water_color;
  cam->medium.tint = water_tint;
  cam->medium.fogStart = fog_start;
  cam->medium.fogEnd = fog_end;
}

}  // namespace by
