/*
 * Checks that clipboard text survives frames, is stored as valid UTF-8 and is emptied by a reset.
 */
#include "platform/ui/gui_utility.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

TEST(GUIUtilityTest, TheClipboardHoldsTheLastTextUntilAReset) {
  testing::ScopedEngine engine;
  EXPECT_EQ(GUIUtility::systemCopyBuffer(), "");
  GUIUtility::set_systemCopyBuffer("483920");
  Engine::RunFrames(2);
  EXPECT_EQ(GUIUtility::systemCopyBuffer(), "483920");
  // C3 A9 is one valid character and stays; FF cannot occur in UTF-8 and becomes U+FFFD.
  GUIUtility::set_systemCopyBuffer("caf\xC3\xA9 \xFF");
  EXPECT_EQ(GUIUtility::systemCopyBuffer(), "caf\xC3\xA9 \xEF\xBF\xBD");
  Engine::Reset();
  EXPECT_EQ(GUIUtility::systemCopyBuffer(), "");
}

}  // namespace
}  // namespace platform
