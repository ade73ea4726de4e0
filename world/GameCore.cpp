#include "world/GameCore.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/services/Random.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/Chunk.h"
#include "world/ChunkManager.h"
#include "world/GlobalVars.h"

namespace by {

void GameCore::Awake() {
  instance = this;
  ParseUVTables();
  // The operations the scene's controls are wired to.
  const std::pair<const char*, void (GameCore::*)()> ops[] = {
      {"StartEmpty", &GameCore::StartEmpty},
      {"StartWithStructures", &GameCore::StartWithStructures},
      {"StartWithCubesBuilder", &GameCore::StartWithCubesBuilder},
      {"StartGameFromSave", &GameCore::StartGameFromSave},
      {"EraseWorld", &GameCore::EraseWorld},
      {"ResetPrefs", &GameCore::ResetPrefs},
      {"DelPrefs", &GameCore::DelPrefs},
      {"Quit", &GameCore::Quit},
      {"SaveToPersistent", &GameCore::SaveToPersistent},
      {"SaveEdit", &GameCore::SaveEdit},
  };
  for (auto& [name, fn] : ops)
    RegisterAction(name, [this, fn = fn](const std::string& a) {
      ActionArgs::None(a);
      (this->*fn)();
    });
  // The whole argument is the message, blanks and commas included.
  RegisterAction("ShowMessage", [this](const std::string& s) { ShowMessage(s); });
}

void GameCore::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameCore::ParseUVTables() {
  block_names.clear();
  uvtables.clear();
  by::ParseUVTables(uvfile.text, block_names, uvtables);
}

uint8_t GameCore::GetBlockIndex(const std::string& str) const {
  return by::GetBlockIndex(block_names, str);
}

void GameCore::Update() {
  // The device's Back button arrives as Escape.
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  PanelSwitch* ui = FindObjectOfType<PanelSwitch>();
  if (!ui) return;
  const std::string& curr = ui->CurrentPanel();
  if (curr == "pnl_running" || curr == "pnl_title") {
    ui->ShowPanel("pnl_exit");
    return;
  }
  if (curr == "pnl_inventory") ui->MoveInventoryBar(0);
  ui->ShowPanel(ui->PreviousPanel());
}

void GameCore::EraseWorld() {
  if (auto* edits = gameObject()->GetComponent<EditLog>()) edits->ClearEdits();
  // At once, so the mode's next steps and the streamer's next frame see no old world.
  for (GameObject* c : RT().FindGameObjectsWithTag("Chunk")) DestroyImmediate(c);
  for (GameObject* n : RT().FindGameObjectsWithTag("NPC")) DestroyImmediate(n);
  if (auto* streamer = gameObject()->GetComponent<ChunkManager>()) streamer->need_refresh = true;
}

void GameCore::StartEmpty() {
  if (!flat_center_override) flat_center = false;
  EraseWorld();
  seed = Random::Range(0, 100000);
  Log::Write("seed: " + FormatInt(seed));
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
  if (GameObject* p = player.get()) {
    const Vector2 start = DryStart();
    p->transform.SetPosition(Vector3(start.x, 40.0f, start.y));
    p->transform.SetRotation(QuaternionIdentity());
  }
}

Vector2 GameCore::DryStart() const {
  // A flat centre is the start its mode chose: the player lands on it.
  if (flat_center) return Vector2(0.0f);
  auto wet = [this](int x, int z) {
    const int top = Chunk::TerrainTop(seed, x, z, height_scale, detail_scale, base_y);
    return Chunk::WaterOver(top, chunk_y_size, level_grass, level_water);
  };
  if (!wet(0, 0)) return Vector2(0.0f);
  // The nearest dry column inside the circle the streamer loads around the start; none
  // there (a start in open sea) keeps the corner.
  const auto* streamer = gameObject()->GetComponent<ChunkManager>();
  const int radius = (streamer ? streamer->DrawRadius() : 2) * std::max(1, chunk_x_size);
  long best = -1;
  Vector2 at(0.0f);
  for (int z = -radius; z <= radius; ++z)
    for (int x = -radius; x <= radius; ++x) {
      const long d = static_cast<long>(x) * x + static_cast<long>(z) * z;
      if (d > static_cast<long>(radius) * radius || (best >= 0 && d >= best) || wet(x, z)) continue;
      best = d;
      at = Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f);
    }
  return at;
}

void GameCore::StartWithStructures() {
  flat_center = true;
  EraseWorld();
  if (auto* s = gameObject()->GetComponent<WorldImports>()) s->PlaceStructure();
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
}

void GameCore::StartWithCubesBuilder() {
  flat_center = true;
  EraseWorld();
  if (auto* s = gameObject()->GetComponent<WorldImports>()) s->PlaceCubesBuilder();
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
}

void GameCore::StartGameFromSave() {
  flat_center = false;
  EraseWorld();
  if (auto* s = gameObject()->GetComponent<WorldFiles>()) s->LoadWorld();
  Log::Write("seed: " + FormatInt(seed));
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
}

void GameCore::ShowMessage(const std::string& str) {
  GameObject* tpl = message.get();
  GameObject* canvas = RT().Find("Canvas");
  if (!tpl || !canvas) {
    Log::Write(str);
    return;
  }
  GameObject* m = Instantiate(tpl, Vector3(0.0f), QuaternionIdentity());
  m->transform.SetParent(&canvas->transform, true);
  // Keeping the world position also kept the template's unscaled size in pixels: the
  // message would shrink on a large screen. It takes the canvas' scale, as every other text.
  m->transform.localScale = Vector3(1.0f);
  if (auto* rt = RectTransform::Of(m)) rt->SetAnchoredPosition(Vector2(0.0f, 85.0f));
  if (auto* t = m->GetComponent<Text>()) t->text = CapMessage(str);
}

std::string GameCore::CapMessage(const std::string& str) {
  // Count codepoints by their lead bytes, so the cut never splits a character.
  size_t count = 0;
  for (size_t i = 0; i < str.size(); ++i) {
    if ((static_cast<unsigned char>(str[i]) & 0xC0) == 0x80) continue;
    if (count++ == kMaxMessageLength) return str.substr(0, i) + "\xE2\x80\xA6";  // "..." as one glyph
  }
  return str;
}

namespace {

// What the player earned rather than chose: coins, purchases and the selected item, the
// high score, the levels' stars, the launch count and the rating. A settings reset keeps it.
bool IsProgressKey(const std::string& key) {
  for (const char* k : {"money", "selecteditem", "hiscore", "launches", "rated"})
    if (key == k) return true;
  for (const std::string prefix : {"shop", "level"}) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
    bool digits = true;
    for (size_t i = prefix.size(); i < key.size(); ++i) digits = digits && key[i] >= '0' && key[i] <= '9';
    if (digits) return true;
  }
  return false;
}

}  // namespace

void GameCore::ResetPrefs() {
  // Only the settings (shadows, sound, music, steering side and the like) go.
  for (const std::string& key : PlayerPrefs::Keys())
    if (!IsProgressKey(key)) PlayerPrefs::DeleteKey(key);
  PlayerPrefs::Save();
  ShowMessage("prefs reset");
}

void GameCore::DelPrefs() {
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  RT().LoadScene("init");
}

void GameCore::Quit() { Application::Quit(); }

void GameCore::SaveToPersistent() {
  if (auto* s = gameObject()->GetComponent<WorldFiles>()) s->SaveWorldTo(Paths::PersistentDataPath());
}

void GameCore::SaveEdit() {
  // A development save, beside the shipped structures of the source tree; players' builds
  // have no such folder and no such button.
  if (!Application::isEditor()) {
    Log::Write("saving to the assets is for development builds only");
    return;
  }
  const std::string folder = std::string(BY_SOURCE_DIR) + "/assets/structures/edit";
  std::string err;
  if (!Files::MakeDirs(folder, &err)) {
    Log::Write(err);
    return;
  }
  if (auto* s = gameObject()->GetComponent<WorldFiles>()) s->SaveWorldTo(folder);
}

}  // namespace by
