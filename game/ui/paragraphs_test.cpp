/*
 * Runs Paragraphs over a table of inputs and expected results, printing the input of any row that
 * fails.
 */
#include "game/ui/paragraphs.h"

#include <gtest/gtest.h>

namespace game::ui {
namespace {

// The double space inside a clause survives, as only spaces after a break are dropped. A final
// semicolon has no space after it, so it stays.
TEST(ParagraphsTest, EachSentenceAndClauseStandsOnALineOfItsOwn) {
  const struct {
    const char* text;
    const char* laidOut;
  } cases[] = {
      {"No special power.", "No special power."},
      {"", ""},
      {"Builds twice; may not dome.", "Builds twice.\nMay not dome."},
      {"Moves first. Then builds; twice  if it can.", "Moves first.\nThen builds.\nTwice  if it can."},
      // Brackets stay whole; a stop at the very end breaks nothing.
      {"Banks a charge (at most 4 banked; then none). Spends them.",
       "Banks a charge (at most 4 banked; then none).\nSpends them."},
      {"Ends here;", "Ends here;"},
  };
  for (const auto& c : cases) EXPECT_EQ(Paragraphs(c.text), c.laidOut) << c.text;
}

}  // namespace
}  // namespace game::ui
