/*
 * Writes one "meta" object into the caller's JSON writer from static fields, the preferences store
 * and the level buttons and challenge director found in the scene. It only reads game state. Begin
 * and End calls are paired here, which leaves the writer at the caller's own nesting level.
 */
#include "meta/MetaDump.h"

#include "meta/Challenge.h"
#include "meta/GameOver.h"
#include "meta/ManageScore.h"
#include "meta/Shop.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Json.h"
#include "platform/store/PlayerPrefs.h"

namespace by {

void DumpMeta(JsonWriter& j) {
  j.Key("meta").BeginObject();
  j.Key("money").Int(Shop::money);
  j.Key("score").Int(ManageScore::score);
  j.Key("hiscore").Int(ManageScore::hiscore);
  j.Key("hiscorePassed").Bool(ManageScore::hiscorePassed);
  j.Key("selecteditem").Int(PlayerPrefs::HasKey("selecteditem") ? PlayerPrefs::GetInt("selecteditem") : 0);
  j.Key("shop").Bool(Shop::instance != nullptr);
  j.Key("score_manager").Bool(ManageScore::instance != nullptr);
  j.Key("reward_receiver").Bool(RewardReceiver::instance != nullptr);
  j.Key("levels").BeginArray();
  for (BtnLevel* b : FindObjectsOfType<BtnLevel>()) {
    j.BeginObject();
    j.Key("name").String(b->gameObject()->name);
    j.Key("level").Int(b->level);
    j.Key("stars").Int(b->stars);
    j.Key("open").Bool(b->open());
    j.EndObject();
  }
  j.EndArray();
  j.Key("challenge").BeginObject();
  j.Key("level").Int(ChallengeDirector::level);
  // Without a director the section holds "level" alone, so a reader must allow for the other four
  // keys missing.
  if (ChallengeDirector* d = FindObjectOfType<ChallengeDirector>()) {
    j.Key("playing").Bool(d->playing());
    j.Key("finished").Bool(d->finished());
    j.Key("time_left").Real(d->timeLeft());
    j.Key("placed").Int(d->placed());
  }
  j.EndObject();
  j.EndObject();
}

}  // namespace by
