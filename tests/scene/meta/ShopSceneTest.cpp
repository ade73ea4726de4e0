// Coins and the sky shop on the real menu: buying at exactly the price, too little money,
// one charge for two taps, bought items gone at the next start and selectable, prices and
// entry names that do not read, and video rewards with and without a shop.
#include <gtest/gtest.h>

#include <cmath>

#include "meta/Shop.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/scene/meta/MetaSceneFixture.h"

using namespace by;
using namespace by::test;

namespace {

class ShopSceneTest : public MetaSceneTest {
 protected:
  void Open(int money) {
    PlayerPrefs::SetInt("money", money);
    Load("menu");
  }
  static int Popups() {
    int n = 0;
    for (GameObject* g : RT().AllObjects()) n += g->name == "pnl_nomoney" && !g->isTemplate();
    return n;
  }
};

}  // namespace

TEST_F(ShopSceneTest, ABalanceEqualToThePriceBuysOnceAndTheItemStaysBought) {
  Open(30);  // Sunset, item 2, costs 30
  EXPECT_EQ(TextOf("txt_money"), "30");
  EXPECT_FALSE(Interactable("btn_select_2")) << "not bought, not selectable";
  EXPECT_NE(Failure("btn_select_2", "SelectItem"), "");

  // A double tap: two buys in one frame.
  Call("btn_buy_2", "Buy");
  Call("btn_buy_2", "Buy");
  EXPECT_EQ(Shop::money, 0);
  EXPECT_EQ(TextOf("txt_money"), "0");
  EXPECT_EQ(Popups(), 0);
  Frame();
  EXPECT_EQ(Named("btn_buy_2"), nullptr) << "the buy control goes";
  EXPECT_TRUE(Interactable("btn_select_2"));
  EXPECT_EQ(StoredOnDisk("money"), 0) << "saved with the purchase";
  EXPECT_EQ(StoredOnDisk("shop2"), 1);

  // The next visit: the buy control removes itself; selecting stores the item and reloads.
  Load("menu");
  Frame();
  EXPECT_EQ(Named("btn_buy_2"), nullptr);
  Tap("btn_select_2");
  EXPECT_EQ(StoredOnDisk("selecteditem"), 2);
  EXPECT_EQ(RT().activeSceneName(), "menu");
}

TEST_F(ShopSceneTest, TooLittleMoneyShowsOnlyThePopUpUntilItIsClosed) {
  Open(29);
  Tap("btn_buy_2");
  EXPECT_EQ(Popups(), 1);
  EXPECT_EQ(Shop::money, 29);
  EXPECT_FALSE(PlayerPrefs::HasKey("shop2"));
  EXPECT_NE(Named("btn_buy_2"), nullptr);
  Tap("btn_nomoney_ok");
  EXPECT_EQ(Popups(), 0);
}

TEST_F(ShopSceneTest, APriceOrNameThatDoesNotReadMakesTheItemUnavailableNeverFree) {
  const char* prices[] = {"", "50 coins", "0x32", "5e1", "-50", "99999999999"};
  for (const char* price : prices) {
    SCOPED_TRACE(std::string("price \"") + price + "\"");
    ResetGameStatics();
    PlayerPrefs::DeleteAll();
    Open(1000);
    Named("txt_price_3")->GetComponent<Text>()->text = price;
    Named("btn_buy_3")->GetComponent<ItemBuy>()->Start();  // as a scene that shipped it so
    EXPECT_FALSE(Interactable("btn_buy_3"));
    EXPECT_NE(Failure("btn_buy_3", "Buy"), "");
    Named("btn_buy_3")->GetComponent<ItemBuy>()->Buy();
    EXPECT_EQ(Shop::money, 1000);
    EXPECT_FALSE(PlayerPrefs::HasKey("shop3"));
  }
  // An entry whose name carries no number: neither buys nor selects, and writes no key.
  Named("Item (4)")->name = "Item";
  Named("btn_buy_4")->GetComponent<ItemBuy>()->Start();
  Named("btn_select_4")->GetComponent<ItemSelect>()->Start();
  EXPECT_NE(Failure("btn_buy_4", "Buy"), "");
  EXPECT_NE(Failure("btn_select_4", "SelectItem"), "");
  EXPECT_EQ(Shop::money, 1000);
  for (const std::string& k : PlayerPrefs::Keys()) EXPECT_EQ(k.rfind("shop", 0) == 0 && k != "shop", false) << k;
}

TEST_F(ShopSceneTest, RewardsRoundHalvesToEvenAndRefuseWhatCannotBeCoins) {
  Open(0);
  struct Case {
    double amount;
    int paid;
  } cases[] = {{10.5, 10}, {11.5, 12}, {0.4, 0}, {7, 7}, {-1, 0}, {NAN, 0}, {INFINITY, 0}, {1e12, 0}};
  int total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(RewardReceiver::Reward("coins", c.amount), c.paid);
    total += c.paid;
    EXPECT_EQ(Shop::money, total);
  }
  EXPECT_EQ(TextOf("txt_money"), std::to_string(total));
  EXPECT_EQ(CountOf(Played(), "snd_coin"), 0u) << "rewards come without the coin sound";
  EXPECT_NE(Failure("RewardReceiver", "Reward", "coins ten"), "");
  EXPECT_NE(Failure("Shop", "AddMoney", "-5"), "");
  // Near the top of the range the balance holds instead of wrapping.
  Call("Shop", "AddMoney", "2147483647");
  EXPECT_EQ(Shop::money, 2147483647);
}

TEST_F(ShopSceneTest, ARewardWithNoShopInTheSceneIsCreditedToTheStoredBalance) {
  PlayerPrefs::SetInt("money", 5);
  Load("gameover");
  ASSERT_EQ(Shop::instance, nullptr);
  EXPECT_EQ(RewardReceiver::Reward("coins", 10.0), 10);
  EXPECT_EQ(StoredOnDisk("money"), 15);
  // And a shop that went with its scene is not used.
  Load("menu");
  ASSERT_NE(Shop::instance, nullptr);
  Load("gameover");
  EXPECT_EQ(Shop::instance, nullptr);
  RewardReceiver::Reward("coins", 1.0);
  EXPECT_EQ(StoredOnDisk("money"), 16);
}

TEST_F(ShopSceneTest, ABoughtThemeChangesTheGamesSkyAndAnUnboughtOneDoesNot) {
  auto sky = [this] {
    ResetGameStatics();
    Load("game");
    return RT().Find("Main Camera")->GetComponent<Camera>()->backgroundColor;
  };
  const Vector4 blue = sky();
  PlayerPrefs::SetInt("selecteditem", 3);
  EXPECT_EQ(sky(), blue) << "Night is not bought";
  PlayerPrefs::SetInt("shop3", 1);
  const Vector4 night = sky();
  EXPECT_NE(night, blue);
  EXPECT_LT(night.x + night.y + night.z, blue.x + blue.y + blue.z) << "a night sky is darker";
  PlayerPrefs::SetInt("selecteditem", 99);
  EXPECT_EQ(sky(), blue);
}
