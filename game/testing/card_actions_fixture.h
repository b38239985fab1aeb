#pragma once
// Test fixture of the card actions: the controller fixture with an offline
// match, the interface root with the hint container and every hint these
// actions show (each with a label and an image), the board root with the
// set-up objects, and readers of what the actions did. Header-only, for the
// card actions' tests (controller/actions/).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/testing/step_bodies_stand_in.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::testing {

namespace CA = config::card_actions;

class CardActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartedRoutines().clear();
    root = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
    auto container = platform::GameObject::NewUI(std::string(config::kHintContainerName));
    container->transform()->SetParent(root->transform(), false);
    for (std::string_view name : kHints) {
      auto hint = platform::GameObject::NewUI(std::string(name));
      hint->transform()->SetParent(container->transform(), false);
      hint->AddComponent<platform::Image>();
      auto label = platform::GameObject::NewUI(std::string(config::kHintLabelChild));
      label->transform()->SetParent(hint->transform(), false);
      label->AddComponent<platform::Text>();
      hint->SetActive(false);
    }
  }
  void TearDown() override { StartedRoutines().clear(); }

  GameManager& gm() { return fx.gm(); }
  // An offline match of the two cards, workers placed on the four cells.
  void Start(const std::string& card0, const std::string& card1,
             const std::vector<std::string>& cells = {"b2", "d2", "b4", "d4"}) {
    fx.StartMatch(card0, card1);
    ControllerFields::Seats(gm()).isOnline = false;
    fx.PlaceAll(cells);
    fx.OpenLog();
  }
  Worker& W(int player, int worker) { return *gm().Board().players[static_cast<std::size_t>(player)].workers[static_cast<std::size_t>(worker)]; }
  platform::Ref<platform::GameObject> Hint(std::string_view name) {
    return root->transform()->Find(config::kHintContainerName)->Find(name)->gameObject();
  }
  bool HintActive(std::string_view name) { return Hint(name)->activeSelf(); }
  std::string HintLabel(std::string_view name) {
    return Hint(name)->transform()->Find(config::kHintLabelChild)->GetComponent<platform::Text>()->text();
  }
  platform::Ref<platform::Sprite> HintImage(std::string_view name) {
    return Hint(name)->GetComponent<platform::Image>()->sprite();
  }
  // Turn advances since the match started: each one that is not held
  // counts a turn.
  int AdvanceCount() { return gm().Turn().turnCounter; }
  static std::vector<std::string> Effects() {
    std::vector<std::string> names;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) names.push_back(r.name);
    return names;
  }
  static int EffectCount(std::string_view name) {
    int n = 0;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == name ? 1 : 0;
    return n;
  }
  static void SoundOn(std::initializer_list<std::string_view> events) {
    using C = app::AppManagerConfig;
    app::ProtectedPrefs::Store().Backend().SetString(std::string(C::SoundSwitchKey), std::string(C::BoolTrueText));
    app::ProtectedPrefs::SetFloat(std::string(C::SoundVolumeKey), 0.5f);
    for (std::string_view e : events) platform::RuntimeManager::RegisterEvent({std::string(e), 0.5, false, {}});
  }
  static std::size_t SoundCount(std::string_view path) {
    return platform::RuntimeManager::Count("create", std::string(path));
  }

  static constexpr std::string_view kHints[] = {
      CA::kPassPromptChoicesHint, CA::kPassPromptOfferHint, CA::kPassHint,          CA::kOtherWorkerPassHint,
      CA::kPassCounterStepHint,   CA::kPassTwoWorkerStepHint,   CA::kPassGroupStepHint,    CA::kPassRecordedWorkerHint,
      CA::kStepChoiceHint,  CA::kStepChoiceArmedHint,  CA::kCellSelectionHint, CA::kCardActionHint,
      CA::kSpecialMoveHint, CA::kSpecialMoveOfferHint, CA::kBuildFirstTapHint,     CA::kSecondMoveTapHint,
      CA::kEdgePlacementHint, CA::kFlagStepHint,  CA::kZonePromptHint,    CA::kMarkerPromptHint,
  };

  ControllerFixture fx;
  platform::Ref<platform::GameObject> root;
};

}  // namespace game::testing
