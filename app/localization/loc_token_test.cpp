/*
 * Tests how tokens, the texts that use them and the displays that observe them stay in step.
 * ReplaceTokens substitutes values and ties a display to the tokens it used; SetValue then redraws
 * through those ties. Each tie has two halves, the token's observer list and the display's tracked
 * list, and most tests check that both change together when texts change, displays leave or tokens
 * are disabled.
 */
#include "app/localization/loc_token.h"

#include <gtest/gtest.h>

#include "app/localization/loc_token_observer.h"
#include "app/localization/loc_translation_record.h"
#include "app/localization/localization_test_support.h"

namespace app {
namespace {

using testing::LocalizationTest;

// An observer that counts its redraws and keeps what it tracks.
class CountingObserver : public LocTokenObserver {
 public:
  int updates = 0;
  std::vector<LocToken*> tracked;
  // Runs inside a redraw, letting a test change the observer set while the token is notifying.
  std::function<void()> onUpdate;
  // Outlived by the tokens: lets go of them, as the components do.
  ~CountingObserver() override { UntrackAllTokens(); }
  // Sets up both halves of the tie; with just one, either the redraw or the later cleanup would
  // miss this observer.
  void Observe(LocToken* token) {
    token->AddObserver(this);
    TrackToken(token);
  }
  void UpdateLocalization() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  void TrackToken(LocToken* token) override {
    if (std::find(tracked.begin(), tracked.end(), token) == tracked.end()) tracked.push_back(token);
  }
  // Called by a token that is letting go, so it drops only this side's half and does not call back
  // into the token.
  void UntrackToken(LocToken* token) override {
    tracked.erase(std::remove(tracked.begin(), tracked.end(), token), tracked.end());
  }
  void UntrackAllTokens() override {
    // RemoveObserver does not call UntrackToken, so the list stays unchanged while it is walked.
    for (LocToken* token : tracked) token->RemoveObserver(this);
    tracked.clear();
  }
};

class TokenTest : public LocalizationTest {
 protected:
  void SetUp() override {
    MakeManager("L", "English");
    x = MakeToken("x", "5");
    name = MakeToken("name", "Ann");
    // Tokens register by name during a build, so references such as {x} resolve from here on.
    Localization::RebuildTranslations(false);
  }
  platform::Ref<LocToken> x;
  platform::Ref<LocToken> name;
};

// An unknown name keeps its braces, while stray braces vanish. A nested opening brace turns the
// inner name into plain text: "{a{x}}" gives "x", not "5".
TEST_F(TokenTest, SubstitutionCases) {
  const std::pair<const char*, const char*> cases[] = {
      {"{x}", "5"},
      {"score {x} of {x}", "score 5 of 5"},
      {"{missing}", "{missing}"},
      {"hi {name}, {missing} {x}", "hi Ann, {missing} 5"},
      {"{}", ""},
      {"a}b", "ab"},
      {"ends {op", "ends "},
      {"{a{b}", "b"},
      {"{a{x}}", "x"},
      {"{ x}", "{ x}"},  // names are not trimmed
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(LocTranslationRecord::ReplaceTokens(std::string(in)), out) << in;
  // A reference left open does not leak into the next call.
  EXPECT_EQ(LocTranslationRecord::ReplaceTokens(std::string("open {x")), "open ");
  EXPECT_EQ(LocTranslationRecord::ReplaceTokens(std::string("x}")), "x");
}

TEST_F(TokenTest, NullAndCurrentTexts) {
  const std::string current = "shown";
  // A null text yields the current one, and with neither the result is empty.
  EXPECT_EQ(LocTranslationRecord::ReplaceTokens(nullptr, &current, nullptr), "shown");
  EXPECT_EQ(LocTranslationRecord::ReplaceTokens(nullptr, nullptr, nullptr), "");
  const std::string empty;
  const std::string text = "{x}";
  EXPECT_EQ(LocTranslationRecord::ReplaceTokens(&text, &empty, nullptr), "5");
  // A null text counts as equal to an empty one.
  EXPECT_TRUE(LocTranslationRecord::TextEquals(nullptr, ""));
  EXPECT_FALSE(LocTranslationRecord::TextEquals(nullptr, "a"));
  EXPECT_TRUE(LocTranslationRecord::TextEquals(&text, "{x}"));
}

TEST_F(TokenTest, OwnerObservesExactlyTheTokensItsTextUses) {
  CountingObserver display;
  const std::string text = "{x} and {x} and {name}";
  EXPECT_EQ(LocTranslationRecord::ReplaceTokens(&text, nullptr, &display), "5 and 5 and Ann");
  ASSERT_EQ(display.tracked.size(), 2u);
  EXPECT_EQ(x->Observers().size(), 1u);  // used twice, observed once
  EXPECT_EQ(name->Observers().size(), 1u);

  // One change, one redraw.
  x->SetValue("6");
  EXPECT_EQ(display.updates, 1);
  // The same value again redraws nothing.
  x->SetValue("6");
  EXPECT_EQ(display.updates, 1);

  // A new text that drops a token stops observing it.
  const std::string onlyName = "{name}";
  const std::string shown = "5 and 5 and Ann";
  // The result "Ann" differs from the shown text, so the old ties are replaced: x is released and
  // name stays.
  LocTranslationRecord::ReplaceTokens(&onlyName, &shown, &display);
  EXPECT_TRUE(x->Observers().empty());
  EXPECT_EQ(display.tracked, std::vector<LocToken*>{name.get()});
}

TEST_F(TokenTest, AnUnchangedTextKeepsTheTrackedTokensAndStillObservesItsOwn) {
  CountingObserver display;
  // The new text does not use this token; it is here to show whether old ties survive.
  display.Observe(name.get());
  const std::string text = "{x}";
  const std::string current = "5";
  // The result equals the shown "5", so existing ties are kept and x is added to them.
  EXPECT_EQ(LocTranslationRecord::ReplaceTokens(&text, &current, &display), "5");
  // Nothing untracked...
  EXPECT_EQ(name->Observers().size(), 1u);
  // ...and a display that shows the same text again (after a disable dropped
  // its tokens) follows x from now on.
  EXPECT_EQ(x->Observers().size(), 1u);
  x->SetValue("7");
  EXPECT_EQ(display.updates, 1);
}

TEST_F(TokenTest, NotifyingSurvivesObserversThatLeaveOrRetrack) {
  CountingObserver first;
  CountingObserver second;
  // Observers are notified in the order they were added, so the first one's redraw runs before the
  // second's turn.
  first.Observe(x.get());
  second.Observe(x.get());
  // The first one's redraw drops the second (as a disabled display would).
  first.onUpdate = [&] { second.UntrackAllTokens(); };
  // The token walks a copy holding both observers, but checks the live list before each call and
  // so skips the second.
  x->SetValue("8");
  EXPECT_EQ(first.updates, 1);
  EXPECT_EQ(second.updates, 0);
}

TEST_F(TokenTest, DisablingATokenDropsItsObservers) {
  CountingObserver display;
  const std::string text = "{x}";
  LocTranslationRecord::ReplaceTokens(&text, nullptr, &display);
  ASSERT_EQ(display.tracked.size(), 1u);
  // Disabling makes the token call UntrackToken on each observer, which empties the display's list
  // too.
  x->set_enabled(false);
  EXPECT_TRUE(display.tracked.empty());
  EXPECT_TRUE(x->Observers().empty());
  // A null observer is ignored rather than stored.
  x->AddObserver(nullptr);
  EXPECT_TRUE(x->Observers().empty());
}

// Seven significant digits are kept, so 123456.7 just fits. The exponent form starts below 1E-04
// and at 1E+07, which puts 1e-5 and 1e15 in it. Negative zero loses its sign.
TEST_F(TokenTest, NumbersAreWrittenInTheGeneralForm) {
  const std::pair<float, const char*> cases[] = {
      {0.5f, "0.5"},     {3.0f, "3"},        {-2.25f, "-2.25"},   {1e-5f, "1E-05"},
      {1e15f, "1E+15"},  {123456.7f, "123456.7"}, {0.1f, "0.1"},  {-0.0f, "0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(LocToken::FloatText(value), text) << text;
  // The explicit type selects the 32-bit integer overload.
  x->SetValue(std::int32_t{-42});
  EXPECT_EQ(*x->Value, "-42");
  x->SetValue(0.25f);
  EXPECT_EQ(*x->Value, "0.25");
}

}  // namespace
}  // namespace app
