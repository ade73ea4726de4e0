// The "menu" scene, the hub of Build rush: the challenges with their stars, the sky shop
// with the coin balance, a video for coins, free build and the sound switches. Layout in
// canvas units of the 1280 x 720 reference; every part fits the smallest canvas.
#include "meta/Challenge.h"
#include "meta/GameOver.h"
#include "meta/Shop.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "scenes/MetaKit.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "ui/SmallControls.h"
#include "ui/SoundManager.h"

namespace by {

namespace {

using kit::kEdge;

const Vector4 kGold{1.0f, 0.86f, 0.35f, 1.0f};
const Vector4 kCardColor{0.16f, 0.2f, 0.28f, 0.96f};

// "Level (N)": the number on top, three stars along the bottom (children 1 to 3).
void LevelButton(GameObject* parent, int n, Vector2 pos, Vector2 size, int target) {
  const std::string num = std::to_string(n);
  GameObject* go = kit::Element("Level (" + num + ")", parent, {0, 1}, pos, size);
  auto* img = go->AddComponent<Image>();
  img->sprite = kit::SlicedSprite("button");
  img->color = kit::kButtonColor;
  auto* b = go->AddComponent<Button>();
  b->onClick.push_back({"Challenge", "Begin", num});
  b->AddListener([] { SoundManager::Play("snd_click"); });
  kit::Label("txt_level_" + num, go, {0.5f, 1}, {0, -6}, {size.x, 48}, num, 40);
  for (int k = 1; k <= 3; ++k) {
    Image* star = kit::IconButton("star_" + num + "_" + std::to_string(k), go, {0.5f, 0}, {(k - 2) * 34.0f, 8}, 30,
                                  "star", kGold);
    star->raycastTarget = false;
  }
  go->AddComponent<BtnLevel>();
  kit::Label("txt_level_target_" + num, go, {0.5f, 0}, {0, 40}, {size.x, 24}, std::to_string(target) + " blocks", 18,
             TextAnchor::MiddleCenter, {0.9f, 0.95f, 1.0f, 0.9f});
}

// "Item (N)": the theme's card, name and price, its buy and select controls side by side.
void ShopEntry(GameObject* parent, int n, const kit::SkyTheme& theme, Vector2 pos, Vector2 size) {
  const std::string num = std::to_string(n);
  GameObject* entry = kit::Element("Item (" + num + ")", parent, {0, 1}, pos, size);
  auto* bg = entry->AddComponent<Image>();
  bg->sprite = kit::SlicedSprite("panel");
  bg->color = kCardColor;
  bg->raycastTarget = false;
  Image* icon = kit::IconButton("img_item_" + num, entry, {0, 1}, {8, -6}, 44, theme.icon, theme.sky);
  icon->raycastTarget = false;
  kit::Label("txt_item_" + num, entry, {0, 1}, {58, -6}, {size.x - 120, 44}, theme.name, 24, TextAnchor::MiddleLeft);
  const float half = (size.x - 24) / 2;
  if (theme.price > 0) {
    kit::Label("txt_price_" + num, entry, {1, 1}, {-10, -6}, {60, 44}, std::to_string(theme.price), 24,
               TextAnchor::MiddleRight, kGold);
    auto* buy = kit::TextButton("btn_buy_" + num, entry, {0, 0}, {8, 8}, {half, 80}, "Buy", {"", "", ""},
                                kit::kButtonColor, 26);
    auto* ib = buy->gameObject()->AddComponent<ItemBuy>();
    ib->priceTxt = entry->transform.Find("txt_price_" + num)->gameObject()->GetComponent<Text>();
    buy->onClick.push_back({"btn_buy_" + num, "Buy", ""});
  } else {
    kit::Label("txt_price_" + num, entry, {1, 1}, {-10, -6}, {60, 44}, "free", 20, TextAnchor::MiddleRight, kGold);
  }
  const bool in_use = &theme == &kit::SelectedSkyTheme();
  auto* sel = kit::TextButton("btn_select_" + num, entry, {1, 0}, {-8, 8}, {half, 80}, in_use ? "In use" : "Use",
                              {"", "", ""}, in_use ? kit::kButtonColor : kit::kButtonAltColor, in_use ? 22 : 26);
  auto* is = sel->gameObject()->AddComponent<ItemSelect>();
  is->free_item = theme.price == 0;
  sel->onClick.push_back({"btn_select_" + num, "SelectItem", ""});
}

GameObject* NoMoneyTemplate() {
  GameObject* p = kit::Stretch("pnl_nomoney", nullptr, 0, true);
  auto* dim = p->AddComponent<Image>();
  dim->color = {0.04f, 0.05f, 0.08f, 0.7f};
  p->AddComponent<MsgPanel>();
  GameObject* card = kit::Card("pnl_nomoney_card", p, {620, 280}, kCardColor);
  kit::Label("txt_nomoney", card, {0.5f, 1}, {0, -40}, {560, 90}, "not enough coins", 44);
  kit::TextButton("btn_nomoney_ok", card, {0.5f, 0}, {0, 40}, {240, 88}, "OK", {"pnl_nomoney", "ExitPanel", ""});
  return p;
}

}  // namespace

void BuildMenuScene() {
  // The sound manager first: every later first frame sees the stored switches.
  SoundManager* sound = kit::BuildSound(true);
  kit::SkyCamera();
  GameObject* canvas = kit::ThumbCanvas();
  GameObject* p = kit::Panel("pnl_menu", canvas, {0.06f, 0.09f, 0.14f, 0.6f});

  // Top row: back to the title, the name, the balance.
  kit::TextButton("btn_menu_back", p, {0, 1}, {kEdge, -kEdge}, {150, 84}, "Back", {"Challenge", "Title", ""},
                  kit::kButtonAltColor, 26);
  kit::Label("txt_menu_title", p, {0.5f, 1}, {0, -kEdge}, {420, 84}, "Build rush", 56);
  Image* coin = kit::IconButton("img_coins", p, {1, 1}, {-kEdge - 150, -kEdge - 18}, 48, "star", kGold);
  coin->raycastTarget = false;
  Text* money = kit::Label("txt_money", p, {1, 1}, {-kEdge, -kEdge}, {140, 84}, "0", 40, TextAnchor::MiddleRight, kGold);

  // The challenges, 3 x 2, on the left.
  GameObject* levels = kit::Element("grp_levels", p, {0, 0.5f}, {kEdge, 0}, {414, 300});
  kit::Label("txt_levels", levels, {0, 1}, {0, 0}, {414, 40}, "Challenges", 28, TextAnchor::MiddleLeft);
  const std::vector<int>& targets = ChallengeDirector::kDefaultTargets;
  for (int i = 0; i < 6; ++i)
    LevelButton(levels, i + 1, {static_cast<float>(i % 3) * 142, -48.0f - static_cast<float>(i / 3) * 126}, {130, 114},
                targets[static_cast<size_t>(i)]);

  // The sky shop, 2 x 2, on the right.
  GameObject* shop_grp = kit::Element("grp_shop", p, {1, 0.5f}, {-kEdge, 0}, {472, 330});
  kit::Label("txt_shop", shop_grp, {0, 1}, {0, 0}, {472, 40}, "Sky shop", 28, TextAnchor::MiddleLeft);
  const auto& themes = kit::SkyThemes();
  for (size_t i = 0; i < themes.size(); ++i)
    ShopEntry(shop_grp, static_cast<int>(i) + 1, themes[i],
              {static_cast<float>(i % 2) * 242, -46.0f - static_cast<float>(i / 2) * 146}, {230, 138});

  // Bottom row: free build, coins for a video, the switches.
  kit::TextButton("btn_free_build", p, {0, 0}, {kEdge, kEdge}, {240, 84}, "Free build", {"Challenge", "FreeBuild", ""});
  kit::TextButton("btn_video", p, {0.5f, 0}, {0, kEdge}, {280, 84}, "Video: +coins", {"Shop", "VideoAd", ""},
                  kit::kButtonAltColor, 26);
  kit::SoundSwitches(sound, p, {1, 0}, {-kEdge, kEdge}, 84);

  GameObject* shop = RT().CreateObject("Shop");
  auto* s = shop->AddComponent<Shop>();
  s->moneyTxt = money;
  s->noMoneyPrefab = NoMoneyTemplate();
  RT().CreateObject("RewardReceiver")->AddComponent<RewardReceiver>();
  RT().CreateObject("Challenge")->AddComponent<ChallengeDirector>();
  BuildAdService();
}

}  // namespace by
