#pragma once
// A fresh engine with the match set-up scene built by its builder, and the
// helpers a person's hands need there: taps on list items at their screen
// points (a touch that begins and ends), button presses, typing into the
// search field, frames stepped by the second.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game/menu/match_setup/match_setup_screen.h"
#include "game/records/setup_entry.h"
#include "platform/core/object.h"
#include "platform/core/testing.h"

namespace game::testing {

class MatchSetupFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;

  // Stores a setting the screen reads before it opens (protected store).
  static void Store(std::string_view key, std::string_view value);
  static std::string Stored(std::string_view key);
  // Stores the game mode, registers the scenes, loads the set-up scene and
  // steps until the screen has started.
  void Open(std::string_view gameMode);

  MatchSetupScreen& screen() const { return *screen_; }
  platform::Ref<MatchSetupScreen> screenRef() const { return screen_; }
  SetupEntryList& entries() const { return *screen_->entryList; }
  int IndexOf(std::string_view name) const;
  // The list item object of an entry (null when it is not listed).
  platform::Ref<platform::GameObject> Item(std::string_view name) const;
  platform::Vector2 ScreenPointOf(const platform::Ref<platform::GameObject>& object) const;
  // A touch that begins at `from` and ends at `to`, a frame each.
  void Touch(platform::Vector2 from, platform::Vector2 to);
  void TapItem(std::string_view name, platform::Vector2 drift = {});
  // Presses the button on the named object; false when it does not react.
  bool Press(std::string_view objectName);
  void Type(const std::string& text);
  void StepSeconds(float seconds);
  std::string Shown(std::string_view labelObjectName) const;
  std::string CaptureFrame(const std::string& name);

 private:
  platform::testing::ScopedEngine engine_;
  platform::Ref<MatchSetupScreen> screen_;
  std::string previousLanguage_;
};

}  // namespace game::testing
