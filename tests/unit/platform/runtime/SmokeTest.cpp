/*
 * Checks that the runtime links, resets and then holds no objects.
 */
#include <gtest/gtest.h>
#include "platform/runtime/Runtime.h"
TEST(Smoke, Builds) { by::Runtime::Reset(); EXPECT_EQ(by::RT().AllObjects().size(), 0u); }
