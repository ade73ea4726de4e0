// On-screen messages: one line each, so a runaway string is cut before it reaches the canvas.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/ui/Text.h"
#include "world/GameCore.h"

using namespace by;

// Checks the length cap twice: first by calling CapMessage on a table of inputs and expected
// outputs, then through ShowMessage on a live GameCore, whose Text under the Canvas must hold the
// same cut string. The Canvas and the message template are set up before the core is instantiated.
TEST(GameCoreMessage, LongMessagesAreCutAtACharacterWithAnEllipsis) {
  const size_t cap = GameCore::kMaxMessageLength;
  // One character of three bytes, added after the cap, so a cut message is longer than cap. The
  // last case keeps cap - 1 letters and one two-byte character.
  const std::string ellipsis = "\xE2\x80\xA6";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"prefs reset", "prefs reset"},
      {std::string(cap, 'a'), std::string(cap, 'a')},
      {std::string(cap + 1, 'a'), std::string(cap, 'a') + ellipsis},
      // Two-byte characters: the cut falls between characters, never inside one.
      {std::string(cap - 1, 'a') + "\xC3\xA9\xC3\xA9", std::string(cap - 1, 'a') + "\xC3\xA9" + ellipsis},
  };
  for (const Case& c : cases) EXPECT_EQ(GameCore::CapMessage(c.in), c.out) << c.in.size();

  Runtime::Reset();
  RT().CreateObject("Canvas");
  GameObject* tpl = RT().CreateTemplate("message");
  tpl->AddComponent<Text>();
  GameObject* game = RT().CreateTemplate("Game");
  game->AddComponent<GameCore>()->message = tpl;
  GameCore* core = RT().Instantiate(game)->GetComponent<GameCore>();
  core->ShowMessage(std::string(300000, 'x'));
  Text* shown = RT().Find("Canvas")->transform.GetChild(0)->gameObject()->GetComponent<Text>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, std::string(cap, 'x') + ellipsis);
  Runtime::Reset();
}
