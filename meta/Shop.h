// Coins and the shop: the process-wide balance kept under "money", the shop of the menu
// with its item entries (buy once, then select), the coin award of the game and the
// receiver of video rewards. Reached by scene controls and the ad service's reward, never
// by the building game. Every change of coins, purchases or the selected item is saved to
// disk before the operation returns, so a killed app loses none of them. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Runtime.h"

namespace by {

class Text;

class Shop : public BehaviourOf<Shop> {
  BY_BEHAVIOUR(Shop)
 public:
  static inline int32_t money = 0;          // the balance, shared with ManageMoney
  static inline Shop* instance = nullptr;   // this scene's shop; none once it has gone

  Ref<Text> moneyTxt;
  Ref<GameObject> noMoneyPrefab;  // the too-little-money pop-up

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Adds coins without a sound. A negative amount is refused with a log line.
  void AddMoney(int amount);
  // Takes coins. A negative amount is refused with a log line.
  void SpendMoney(int amount);
  void ShowNoMoney();
  // Asks for a rewarded video (in development: 35 coins at once).
  void VideoAd();
};

// Shows the balance and adds coins with the coin sound (the game's coin awards).
class ManageMoney : public BehaviourOf<ManageMoney> {
  BY_BEHAVIOUR(ManageMoney)
 public:
  Ref<Text> moneyTxt;
  void Awake() override;
  void Start() override;
  // Plays "snd_coin", then adds. A negative amount is refused with a log line.
  void AddMoney(int amount);
};

// The buy control of a shop entry (a child of the entry "Item (N)").
class ItemBuy : public BehaviourOf<ItemBuy> {
  BY_BEHAVIOUR(ItemBuy)
 public:
  int32_t item_i = 0;
  int32_t price = 0;
  Ref<Text> priceTxt;

  void Awake() override;
  void Start() override;
  // Buys the item once: too little money shows the pop-up; an item already bought (a
  // second tap in the same frame) or one without a valid number or price is not charged.
  void Buy();
  // False when the entry's name or the price text does not read: the item cannot be bought.
  bool available() const { return available_; }

 private:
  bool available_ = false;
};

// The select control of a shop entry: usable once the item is owned.
class ItemSelect : public BehaviourOf<ItemSelect> {
  BY_BEHAVIOUR(ItemSelect)
 public:
  int32_t item_i = 0;
  // The entry is owned without a purchase (the default look).
  bool free_item = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  // Stores "selecteditem" and goes to "menu"; refused (a log line) for an item not owned.
  void SelectItem();
  bool LoadScene(const std::string& str);
  bool owned() const;

 private:
  bool valid_ = false;
};

// Pays rewarded videos in coins into the current shop, or, with none, into the stored balance.
class RewardReceiver : public BehaviourOf<RewardReceiver> {
  BY_BEHAVIOUR(RewardReceiver)
 public:
  static inline RewardReceiver* instance = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Rounds `amount` to the nearest whole coin (halves to even) and pays it; a non-finite,
  // negative or out-of-range amount is refused with the log line "reward refused: ...".
  // Returns the coins paid (0 when refused).
  static int Reward(const std::string& rewardType, double amount);
};

// Whether item N has been bought ("shop" followed by N).
bool ItemBought(int item);

}  // namespace by
