// The engine's one reset: whatever a test leaves behind, the next starts from a fresh
// process's state.
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/physics/Physics.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/store/Files.h"
#include "tests/unit/platform/store/TempDir.h"

using namespace by;

// Dirties the engine piece by piece, resets once, then compares each piece with its starting
// value. New engine state needs a line in both halves.
TEST(EngineResetTest, OneCallPutsEveryPieceOfEngineStateBack) {
  TempDir dir;
  Log::SetEcho(false);
  ResetEngineForTest();
  AddEngineServices({});
  ASSERT_TRUE(RT().StartServices());
  RT().CreateObject("left_over");
  Input::InjectKey(KeyCode::W, true);
  // Moves frameCount off 0, so the zero found after the reset means something; the key is likewise
  // asserted as held first.
  RT().Frame(0.1f);
  ASSERT_TRUE(Input::GetKey(KeyCode::W));
  Time::timeScale = 0.0f;
  Log::Write("a line of the last test");
  // No file is written between here and the reset, so a surviving failure would still be waiting
  // for the write below.
  Files::FailForTest(FileStep::Write, 1);
  Screen::width = 300;
  Screen::SetDpi(420.0f);
  Physics::gravity = Vector3(0.0f);
  Application::OpenURL("https://example.org");

  ResetEngineForTest();
  EXPECT_TRUE(RT().AllObjects().empty());
  // Services go too, so a test must add and start its own after a reset.
  EXPECT_EQ(RT().GetService<InputService>(), nullptr);
  EXPECT_EQ(Time::frameCount, 0);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Log::Lines().empty());
  EXPECT_TRUE(Files::WriteAllTextAtomic(dir / "after.txt", "ok")) << "an injected failure outlived the reset";
  EXPECT_EQ(Screen::width, 1280);
  EXPECT_EQ(Screen::dpi, 96.0f);
  EXPECT_EQ(Physics::gravity, Physics::kDefaultGravity);
  EXPECT_TRUE(Application::urlRequests().empty());
}
