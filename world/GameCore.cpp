#include "world/GameCore.h"

#include "editing/AddDelCubes.h"
#include "persistence/Saves.h"
#include "persistence/Structures.h"
#include "platform/input/Input.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/services/Random.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"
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
  ManageUI* ui = FindObjectOfType<ManageUI>();
  if (!ui) return;
  if (ui->curr_pnl == "pnl_running" || ui->curr_pnl == "pnl_title") {
    ui->SetPanel("pnl_exit");
    return;
  }
  if (ui->curr_pnl == "pnl_inventory") ui->SetInventoryBarTransform(0);
  ui->SetPanel(ui->prev_pnl);
}

void GameCore::EraseWorld() {
  if (auto* edits = gameObject()->GetComponent<AddDelCubes>()) {
    edits->CancelBoxFill();
    edits->changes.clear();
    edits->history.Clear();
  }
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
    p->transform.SetPosition(Vector3(0.0f, 40.0f, 0.0f));
    p->transform.SetRotation(QuaternionIdentity());
  }
}

void GameCore::StartWithStructures() {
  flat_center = true;
  EraseWorld();
  if (auto* s = gameObject()->GetComponent<Structures>()) s->AddStructure();
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
}

void GameCore::StartWithCubesBuilder() {
  flat_center = true;
  EraseWorld();
  if (auto* s = gameObject()->GetComponent<Structures>()) s->AddCubesBuilder();
  GlobalVars::gamestate = GlobalVars::GAME_RUNNING;
}

void GameCore::StartGameFromSave() {
  flat_center = false;
  EraseWorld();
  if (auto* s = gameObject()->GetComponent<Saves>()) s->LoadData();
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

void GameCore::ResetPrefs() {
  PlayerPrefs::DeleteAll();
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
  if (auto* s = gameObject()->GetComponent<Saves>()) s->SaveData(Paths::PersistentDataPath());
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
  if (auto* s = gameObject()->GetComponent<Saves>()) s->SaveData(folder);
}

}  // namespace by
