/*
 * Keeps the coin balance and the purchase marks in step between memory, the preferences store and
 * the shown text. Shop and ManageMoney load the static balance in Start, and later changes go
 * through ChangeMoney, which updates, shows, stores and saves in one go. An item entry takes its
 * number from its parent's name: ItemBuy marks the item as bought and has the coins taken, and
 * ItemSelect notices the mark in its next Update. RewardReceiver feeds video coins into the same
 * path, with or without a shop in the scene.
 */
#include "meta/Shop.h"

#include <cmath>

#include "meta/MetaCommon.h"
#include "platform/runtime/ActionArgs.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/NumberText.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ManageUI.h"
#include "ui/SoundManager.h"

namespace by {

namespace {

const char* kMoney = "money";

// The number comes from the entry's name, so "Item (3)" uses "shop3", and renumbering an entry
// detaches it from purchases already stored.
std::string ShopKey(int item) { return "shop" + std::to_string(item); }

int32_t StoredMoney() { return PlayerPrefs::HasKey(kMoney) ? PlayerPrefs::GetInt(kMoney) : 0; }

void ShowMoney(const Ref<Text>& t) {
  if (Text* text = t.get()) text->text = FormatInt(Shop::money);
}

// Adds `delta` to the balance, writes it and saves the store.
void ChangeMoney(int64_t delta, const Ref<Text>& shown) {
  // Shop::money must be loaded before this point, because the sum overwrites the stored balance:
  // adding 35 to a still unloaded 0 would wipe out a stored 500.
  Shop::money = SaturatingAdd(Shop::money, delta);
  ShowMoney(shown);
  PlayerPrefs::SetInt(kMoney, Shop::money);
  PlayerPrefs::Save();
}

bool RefuseNegative(const char* what, int amount) {
  if (amount >= 0) return false;
  Log::Write(std::string(what) + " refused: negative amount " + FormatInt(amount));
  return true;
}

// A negative amount from a scene control goes to args.Fail, while a direct call with one meets
// RefuseNegative's log line.
void RegisterAmount(Behaviour* b, const char* name, std::function<void(int)> fn) {
  b->RegisterAction(name, [fn = std::move(fn)](const std::string& a) {
    ActionArgs args(a, "coins");
    args.Count(1);
    const int n = args.Int(0);
    if (n < 0) args.Fail("a negative amount of coins");
    fn(n);
  });
}

void SetInteractable(GameObject* go, bool on) {
  if (!go) return;
  if (Button* b = go->GetComponent<Button>()) b->interactable = on;
}

}  // namespace

// Only the presence of the key counts; the stored value is not looked at.
bool ItemBought(int item) { return PlayerPrefs::HasKey(ShopKey(item)); }

// ---- Shop -------------------------------------------------------------------------------

void Shop::Awake() {
  instance = this;
  RegisterAmount(this, "AddMoney", [this](int n) { AddMoney(n); });
  RegisterAmount(this, "SpendMoney", [this](int n) { SpendMoney(n); });
  RegisterAction("ShowNoMoney", [this](const std::string& a) {
    ActionArgs::None(a);
    ShowNoMoney();
  });
  RegisterAction("VideoAd", [this](const std::string& a) {
    ActionArgs::None(a);
    VideoAd();
  });
}

void Shop::Start() {
  money = StoredMoney();
  ShowMoney(moneyTxt);
}

void Shop::OnDestroy() {
  // A shop that woke later may hold the slot by now and must keep it.
  if (instance == this) instance = nullptr;
}

void Shop::AddMoney(int amount) {
  if (RefuseNegative("AddMoney", amount)) return;
  ChangeMoney(amount, moneyTxt);
}

// The balance is not compared with the amount here; ItemBuy::Buy does that before it calls.
void Shop::SpendMoney(int amount) {
  if (RefuseNegative("SpendMoney", amount)) return;
  ChangeMoney(-static_cast<int64_t>(amount), moneyTxt);
}

void Shop::ShowNoMoney() { PlacePopUp(noMoneyPrefab.get()); }

void Shop::VideoAd() {
  if (Application::isEditor()) {
    AddMoney(35);
    return;
  }
  // The ad service asks for the video here once it exists; its reward comes through
  // RewardReceiver. Without one nothing happens.
  if (VideoAdHook) VideoAdHook();
}

// ---- ManageMoney ------------------------------------------------------------------------

void ManageMoney::Awake() { RegisterAmount(this, "AddMoney", [this](int n) { AddMoney(n); }); }

void ManageMoney::Start() {
  Shop::money = StoredMoney();
  ShowMoney(moneyTxt);
}

void ManageMoney::AddMoney(int amount) {
  if (RefuseNegative("AddMoney", amount)) return;
  SoundManager::Play("snd_coin");
  ChangeMoney(amount, moneyTxt);
}

// ---- ItemBuy ----------------------------------------------------------------------------

void ItemBuy::Awake() {
  RegisterAction("Buy", [this](const std::string& a) {
    ActionArgs::None(a);
    // A scene control gets an error here where a direct call to Buy just returns.
    if (!available_) throw ActionError("item not for sale (its number or price does not read)");
    Buy();
  });
}

void ItemBuy::Start() {
  // Turns true only at the very end, so each early return below leaves Buy refusing.
  available_ = false;
  Transform* parent = transform()->parent();
  const std::string entry = parent ? parent->gameObject()->name : "";
  if (!NumberInName(entry, item_i)) {
    Log::Write("shop entry \"" + entry + "\" has no item number: not for sale");
    SetInteractable(gameObject(), false);
    return;
  }
  if (ItemBought(item_i)) {
    Destroy(gameObject());
    return;
  }
  const std::string text = priceTxt.get() ? priceTxt.get()->text : "";
  int p = 0;
  // A price that does not read must never make the item free; nor may a negative one pay.
  if (!ParseInt(text, p) || p < 0) {
    Log::Write("item " + FormatInt(item_i) + ": price \"" + text + "\" does not read: not for sale");
    SetInteractable(gameObject(), false);
    return;
  }
  price = p;
  available_ = true;
}

void ItemBuy::Buy() {
  if (!available_ || ItemBought(item_i)) return;
  const bool have_shop = Shop::instance != nullptr;
  // Without a shop in the scene the stored balance is the one that counts.
  if (!have_shop) Shop::money = StoredMoney();
  // A price equal to the balance is accepted: 35 coins buy an item at 35 and leave 0.
  if (Shop::money < price) {
    if (have_shop) Shop::instance->ShowNoMoney();
    return;
  }
  // The item's key first, so the one save of the spending writes both together.
  PlayerPrefs::SetInt(ShopKey(item_i), 1);
  // The shop's own method also refreshes its coin text; without a shop there is no text to pass.
  if (have_shop)
    Shop::instance->SpendMoney(price);
  else
    ChangeMoney(-static_cast<int64_t>(price), nullptr);
  SoundManager::Play("snd_coin");
  Destroy(gameObject());
}

// ---- ItemSelect -------------------------------------------------------------------------

void ItemSelect::Awake() {
  RegisterAction("SelectItem", [this](const std::string& a) {
    ActionArgs::None(a);
    if (!valid_) throw ActionError("the entry has no item number");
    if (!owned()) throw ActionError("item " + FormatInt(item_i) + " is not bought");
    SelectItem();
  });
  RegisterAction("LoadScene", [this](const std::string& a) {
    ActionArgs args(a, "scene name");
    args.Count(1);
    if (!LoadScene(args.Word(0))) args.Fail("no scene named \"" + args.Word(0) + "\"");
  });
}

void ItemSelect::Start() {
  Transform* parent = transform()->parent();
  const std::string entry = parent ? parent->gameObject()->name : "";
  valid_ = NumberInName(entry, item_i);
  if (!valid_) Log::Write("shop entry \"" + entry + "\" has no item number: cannot be selected");
  SetInteractable(gameObject(), valid_ && owned());
}

void ItemSelect::Update() {
  // A purchase in this scene makes the item selectable at once.
  SetInteractable(gameObject(), valid_ && owned());
}

// free_item stands in for the "shop" key that an item owned without a purchase does not have.
bool ItemSelect::owned() const { return free_item || ItemBought(item_i); }

void ItemSelect::SelectItem() {
  if (!valid_ || !owned()) {
    Log::Write("item " + FormatInt(item_i) + " is not bought: not selected");
    return;
  }
  PlayerPrefs::SetInt("selecteditem", item_i);
  PlayerPrefs::Save();
  LoadScene("menu");
}

bool ItemSelect::LoadScene(const std::string& str) { return LoadSceneBehindWaitPanel(str); }

// ---- RewardReceiver ---------------------------------------------------------------------

void RewardReceiver::Awake() {
  RegisterAction("Reward", [](const std::string& a) {
    ActionArgs args(a, "type amount");
    args.Count(2);
    Reward(args.Word(0), args.Float(1));
  });
}

// Reward is static and works without this pointer, so a reward that arrives before Start is still
// paid.
void RewardReceiver::Start() { instance = this; }

void RewardReceiver::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int RewardReceiver::Reward(const std::string& rewardType, double amount) {
  (void)rewardType;  // every reward is paid in coins
  // The amount comes from outside the game: only what rounds into the balance's range pays.
  const float f = static_cast<float>(amount);
  // The test is on the float, which has fewer digits than the balance: 2147483647 becomes
  // 2147483648.0f and is refused, while 2147483520 is the largest value that passes. Testing
  // before RoundToInt keeps an out-of-range value from reaching the conversion.
  if (!std::isfinite(amount) || !(f >= 0.0f && f < 2147483648.0f)) {
    Log::Write("reward refused: amount " + FormatDouble(amount));
    return 0;
  }
  const int coins = RoundToInt(f);
  if (Shop* shop = Shop::instance) {
    shop->AddMoney(coins);
  } else {
    // The static balance may still be 0 when no shop has started, so the stored one is read before
    // adding.
    Shop::money = StoredMoney();
    ChangeMoney(coins, nullptr);
    Log::Write("reward of " + FormatInt(coins) + " coins credited to the stored balance");
  }
  return coins;
}

}  // namespace by
