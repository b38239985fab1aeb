/*
 * Drives the controller's match set-up, card choice, placement start and countdown against a
 * fixture controller and checks the state and effects they leave. Tests write private state
 * through ControllerFields, call one method and read the result through the controller's
 * accessors. Visual effects are checked by the list of started routines, and network traffic by
 * the trace of a local host relay. These records outlast a single call, so a test clears them
 * before the step it measures when earlier steps could have added entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/presentation_steps.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/testing/relay_trace.h"
#include "game/records/card_names.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/turn_backup.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view t) { return std::string(t); }

// `gm` is a reference into `fx`, so `fx` must stay declared before it: members are initialised in
// the order of their declaration. The recorded calls are cleared before each test because the
// recorder is shared and would still hold the entries of the test before.
class MatchSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::PresentationCalls::Get().calls.clear(); }
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  // The pointers lead into the shared list of started routines, so use them before that list is
  // cleared or changed. An unknown name gives an empty result, which is how tests check that an
  // effect did not start.
  std::vector<const StartedEffectRoutine*> Effects(std::string_view name) const {
    std::vector<const StartedEffectRoutine*> out;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
      if (r.name == name) out.push_back(&r);
    }
    return out;
  }
  // The hint panel with every hint shown, and a status label.
  Ref<platform::Transform> MakeHints() {
    // Uses the configured names and nesting, because code finds the hints by name under the
    // container. The returned transform is the container, so a test can look up each hint as its
    // direct child.
    Ref<GameObject> root = GameObject::NewUI(S(config::kInterfaceRootName));
    Ref<GameObject> panel = GameObject::NewUI(S(config::kHintContainerName));
    panel->transform()->SetParent(root->transform(), false);
    for (std::string_view name : config::kHintPanelOrder) GameObject::NewUI(S(name))->transform()->SetParent(panel->transform(), false);
    return panel->transform();
  }
  // A test that does not call this runs without a label, a case the controller has to accept.
  Ref<platform::Text> MakeStatusLabel() {
    Ref<platform::Text> label = GameObject::NewUI("Status")->AddComponent<platform::Text>();
    ControllerFields::Presentation(gm).statusLabel = label;
    return label;
  }
};

// --- set-up reset ---

TEST_F(MatchSetupTest, SetupHidesTheHintsAndPutsTheCardStateToItsStartValues) {
  Ref<platform::Transform> panel = MakeHints();
  CardRuleState& c = ControllerFields::CardRules(gm);
  // Each field gets a value other than its start value, so a reset that is left out shows up as a
  // failed check below.
  c.cardStepCounter = 3;
  c.bannedCellX = 1;
  c.forcedPlayer = 1;
  c.flaggedStepUsed[3] = true;
  c.cardSwapActive = c.extraWorkerBonusPending = c.optionSwitch = c.scriptFlag = true;
  c.cardText = "x";
  c.extraWorkerPlayers = {0, 1};
  ControllerFields::Switches(gm).cardPanelOpen = gm.turnBackup.turnSwitches.cardPanelOpen = true;
  gm.turnBackup.cardRules.powerTakenFrom = 4;
  ControllerFields::Seats(gm).savedPlayerName = "Ann";
  ControllerFields::Seats(gm).savedCurrentPlayer = 1;
  // Offline, the set-up ends after the resets, so this test needs no toggle in the scene.
  ControllerFields::Seats(gm).isOnline = false;
  gm.SetupMatchPanels();
  EXPECT_EQ(c.cardStepCounter, 0);
  EXPECT_EQ(c.bannedCellX, kNoCell);
  EXPECT_EQ(c.forcedPlayer, kNone);
  EXPECT_FALSE(c.flaggedStepUsed[3]);
  EXPECT_FALSE(c.cardSwapActive || c.extraWorkerBonusPending || c.optionSwitch || c.scriptFlag);
  EXPECT_TRUE(c.cardText.empty());
  EXPECT_TRUE(c.extraWorkerPlayers.empty());
  EXPECT_FALSE(gm.Switches().cardPanelOpen || gm.turnBackup.turnSwitches.cardPanelOpen);
  EXPECT_EQ(gm.turnBackup.cardRules.powerTakenFrom, kNone);
  EXPECT_TRUE(gm.Seats().savedPlayerName.empty());
  EXPECT_EQ(gm.Seats().savedCurrentPlayer, kNone);
  // The count shows that no hint beyond the listed ones was hidden; the loop after it shows that
  // the listed ones were. Either check alone would let a wrong hint pass.
  int shown = 0;
  for (std::string_view name : config::kHintPanelOrder) shown += panel->Find(name)->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 2);  // only the 25 set-up hints are hidden
  for (std::string_view name : config::kSetupHiddenHints) EXPECT_FALSE(panel->Find(name)->gameObject()->activeSelf()) << name;
}

TEST_F(MatchSetupTest, OnlineTheSyncToggleHasOnlyTheNetworkSenderAsListener) {
  MakeHints();
  Ref<GameObject> toggleObject = GameObject::NewUI("Toggle");
  // The toggle has to hang below its own hint in the panel, which is why the hints are built first
  // and the holder is then looked up by path.
  Ref<platform::Transform> holder = GameObject::Find(S(config::kInterfaceRootName))
                                        ->transform()
                                        ->Find(S(config::kHintContainerName) + "/" + S(config::kToggleHint));
  toggleObject->transform()->SetParent(holder, false);
  Ref<platform::Toggle> toggle = toggleObject->AddComponent<platform::Toggle>();
  // Stands for a listener left from before the set-up. It must stay at 0 after the change, which
  // proves that the set-up removed it and did not just add the sender beside it.
  int old = 0;
  toggle->onValueChanged().AddListener([&old](bool) { ++old; });
  ControllerFields::Seats(gm).isOnline = true;
  gm.SetupMatchPanels();
  // Changing the state is what fires the listeners; the recorded entry ends in the new value, 1
  // for on.
  toggle->set_isOn(true);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(testing::PresentationCalls::Get().Count("SendSyncValueToNetwork:1"), 1);
}

// --- the card choice from a peer ---

TEST_F(MatchSetupTest, CardChoiceUnderACardKeyStoresItAndGivesThePlayerTheCard) {
  // The choice reaches a card name only if the board has a player at that index, so the match is
  // started first.
  fx.StartMatch();
  const std::string card = S(cards::ExtraWorkerCard.name());
  EXPECT_TRUE(gm.StoreCardChoice(S(config::kCardKeySecond), card));
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kCardKeySecond)), card);
  EXPECT_EQ(gm.Board().players[1].cardName, card);
  EXPECT_EQ(gm.Board().players[0].cardName, "");
  // The replaced text pair and the catalogue lookup (case, spaces).
  std::string lower;
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char ch : card) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  // The text put in front is exchanged before the lookup, and the catalogue must still find the
  // card from the rest in lower case. The player then holds the catalogue's spelling, not the one
  // that was sent.
  EXPECT_TRUE(gm.StoreCardChoice(S(config::kCardKeyFirst), S(config::kCardChoiceFrom) + lower));
  EXPECT_EQ(gm.Board().players[0].cardName, card);
  // An empty choice leaves the card.
  EXPECT_TRUE(gm.StoreCardChoice(S(config::kCardKeyFirst), ""));
  EXPECT_EQ(gm.Board().players[0].cardName, card);
}

TEST_F(MatchSetupTest, CardChoiceUnderAnyOtherKeyIsRefusedAndStoresNothing) {
  fx.StartMatch();
  // A value stored beforehand shows that a refused write does not overwrite; the "rating" key,
  // absent before, shows that it does not create an entry either.
  app::ProtectedPrefs::SetString(S(config::kPrivateMatchKey), "kept");
  // The last key is a real card key with a space behind it: the comparison must be exact, with no
  // trimming.
  for (const std::string& key : {S(config::kPrivateMatchKey), std::string("rating"), std::string(""),
                                S(config::kCardKeyFirst) + " "}) {
    EXPECT_FALSE(gm.StoreCardChoice(key, S(cards::ExtraWorkerCard.name()))) << key;
  }
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(config::kPrivateMatchKey)), "kept");
  EXPECT_FALSE(app::ProtectedPrefs::HasKey("rating"));
  EXPECT_EQ(gm.Board().players[0].cardName, "");
  EXPECT_EQ(gm.Board().players[1].cardName, "");
}

// --- the placement turn start ---

TEST_F(MatchSetupTest, HumanPlacementTurnShowsAnIndicatorOnEveryFreeCellAtItsHeight) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "d4"});  // player 0 has placed both workers; player 1 places
  MakeStatusLabel()->set_text("3 seconds");
  // A size of 2 keeps positions and cells apart: the point at x = -4 belongs to offset -2, so a
  // missing factor would be noticed.
  ControllerFields::Geometry(gm).cellSize = 2.0f;
  ControllerFields::Geometry(gm).levelHeight1 = 1.0f;
  ControllerFields::Timers(gm).turnTimeLimit = 30.0f;
  // Status, tapped cell and busy flag start at values the turn start has to change; otherwise the
  // checks after the call would pass without it.
  ControllerFields::Timers(gm).settingsStatus = 0;
  ControllerFields::Turn(gm).tappedCellX = 1;
  ControllerFields::Busy(gm)[BusyFlag::presentationBusy] = true;
  // Drops the routines started by the match start and the placements, so the counts below belong
  // to this one call.
  StartedEffectRoutines().clear();
  game::GameManager::PresentationSteps::PresentTurnStart(gm);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  EXPECT_EQ(gm.Timers().settingsStatus, TimersMessages::kSettingsIdle);
  EXPECT_EQ(gm.Presentation().statusLabel->text(), "");
  EXPECT_TRUE(gm.Turn().placementActive);
  EXPECT_TRUE(gm.Links().turnUntouched);
  EXPECT_FALSE(gm.Busy()[BusyFlag::presentationBusy]);
  EXPECT_EQ(gm.Turn().placingPlayer, 1);
  EXPECT_FLOAT_EQ(gm.Switches().turnTimer, 30.0f);
  EXPECT_FLOAT_EQ(gm.Timers().turnTimeLeftInTurn, 30.0f);
  // Asserted and not just expected, because the next line reads the first entry.
  ASSERT_EQ(Effects("SlideInPlayerCardPanel").size(), 1u);
  EXPECT_EQ(Effects("SlideInPlayerCardPanel")[0]->player, 1);
  EXPECT_EQ(Effects("SetPlayerCardPanelText")[0]->player, 1);
  EXPECT_EQ(Effects("HidePlayerCardPanel")[0]->player, 0);
  // The expected number comes from the legal move texts: 25 cells less the 2 occupied ones leave
  // 23.
  std::size_t placements = 0;
  for (const std::string& t : fx.LegalTexts()) placements += t.size() == 2 ? 1 : 0;
  // The placement indicator is recorded under this name, not under the name of the method that
  // starts it.
  const auto indicators = Effects("SpawnCellIndicatorB");
  EXPECT_EQ(placements, 23u);
  ASSERT_EQ(indicators.size(), placements);
  for (const StartedEffectRoutine* r : indicators) {
    EXPECT_EQ(r->player, 1);
    // Undoes the placement formula: dividing by the cell size of 2 gives offsets from the middle
    // cell, -2 to 2. The positions are exact multiples of 2, so the cast cuts nothing off.
    const int x = static_cast<int>(r->point.x / 2.0f);
    const int y = static_cast<int>(r->point.z / 2.0f);
    EXPECT_TRUE(gm.IsCellFree(gm.Board().players, x, y)) << x << "," << y;
    EXPECT_FLOAT_EQ(r->point.y, gm.GetBuildingHeight(static_cast<float>(gm.Board().HeightAt(x, y))) + 0.2f);
  }
}

TEST_F(MatchSetupTest, ComputerPlacementTurnSlidesThePanelsButShowsNoIndicators) {
  fx.StartMatch();
  // Player 0 places first, so the computer is the placer here: panel 0 slides in and panel 1 is
  // hidden before the computer check ends the method.
  ControllerFields::Board(gm).players[0].isComputer = true;
  StartedEffectRoutines().clear();
  game::GameManager::PresentationSteps::PresentTurnStart(gm);  // no status label: skipped
  EXPECT_EQ(Effects("SlideInPlayerCardPanel").size(), 1u);
  EXPECT_EQ(Effects("HidePlayerCardPanel")[0]->player, 1);
  EXPECT_TRUE(Effects("SpawnCellIndicatorB").empty());
}

// --- countdown and pending message ---

TEST_F(MatchSetupTest, CountdownShowsTheNumberWithTheRightSuffix) {
  Ref<platform::Text> label = MakeStatusLabel();
  ControllerFields::Timers(gm).settingsStatus = 0;
  struct Case { float count; std::string text; };
  // Only exactly 1 takes the singular; 0 is included because it takes the plural like 2 and 3.
  for (const Case& c : {Case{1.0f, "1" + S(config::kCountdownSingular)}, Case{2.0f, "2" + S(config::kCountdownPlural)},
                        Case{3.0f, "3" + S(config::kCountdownPlural)}, Case{0.0f, "0" + S(config::kCountdownPlural)}}) {
    ControllerFields::Timers(gm).settingsCount = c.count;
    gm.RefreshTurnCountdown();
    EXPECT_EQ(label->text(), c.text);
  }
  // Showing the count does not move the status on; the countdown ends when other code sets it to
  // 1.
  EXPECT_EQ(gm.Timers().settingsStatus, 0);
}

TEST_F(MatchSetupTest, TheCountdownRunsEveryFrameOfTheScene) {
  Ref<platform::Text> label = MakeStatusLabel();
  ControllerFields::Timers(gm).settingsStatus = 0;
  ControllerFields::Timers(gm).settingsCount = 2.0f;
  // One engine frame without a direct call: the label changes only if the controller's own frame
  // update runs the countdown. A second frame with a new count shows that it keeps running.
  platform::Engine::Step();
  EXPECT_EQ(label->text(), "2" + S(config::kCountdownPlural));
  ControllerFields::Timers(gm).settingsCount = 1.0f;
  platform::Engine::Step();
  EXPECT_EQ(label->text(), "1" + S(config::kCountdownSingular));
}

TEST_F(MatchSetupTest, CountdownEndPresentsTheRightTurnStart) {
  fx.StartMatch();
  Ref<platform::Text> label = MakeStatusLabel();
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  struct Case {
    int currentPlayer;
    bool online, syncLog;
    int placing, local;
    const char* expect;  // "RefreshTurnStart", "PresentTurnStart", "command", "none"
  };
  // A set current player leads to the normal turn start. With none set, being offline or not
  // synchronising the log is each enough for a direct presentation. The last three are online and
  // synchronised: seat 0 placing on its own device sends the command, seat 1 placing elsewhere
  // sends nothing, and two unset seats send nothing although they are equal.
  const Case cases[] = {
      {0, false, false, 0, 0, "RefreshTurnStart"},  {kNone, false, true, 0, 0, "PresentTurnStart"},
      {kNone, true, false, 0, 0, "PresentTurnStart"}, {kNone, true, true, 0, 0, "command"},
      {kNone, true, true, 1, 0, "none"},             {kNone, true, true, kNone, kNone, "none"},
  };
  for (const Case& c : cases) {
    // All cases share one controller and one relay, so traces and fields are put back before each;
    // a value left by the case before could otherwise satisfy a check.
    testing::PresentationCalls::Get().calls.clear();
    relay->ClearTrace();
    ControllerFields::Turn(gm).placementActive = false;
    label->set_text("1 second");
    ControllerFields::Timers(gm).settingsStatus = 1;
    ControllerFields::Turn(gm).currentPlayer = c.currentPlayer;
    ControllerFields::Seats(gm).isOnline = c.online;
    ControllerFields::Seats(gm).syncLogToNetwork = c.syncLog;
    ControllerFields::Turn(gm).placingPlayer = c.placing;
    ControllerFields::Seats(gm).localPlayer = c.local;
    ControllerFields::Busy(gm)[BusyFlag::presentationBusy] = true;
    ControllerFields::CardRules(gm).matchBegun = false;
    gm.RefreshTurnCountdown();
    const std::string expect = c.expect;
    EXPECT_EQ(label->text(), "") << expect;
    EXPECT_EQ(gm.Timers().settingsStatus, TimersMessages::kSettingsIdle) << expect;
    // The turn start ran: before the match has begun, a legal placement
    // begins it.
    EXPECT_EQ(gm.CardRules().matchBegun, expect == "RefreshTurnStart") << expect;
    // The placement start sets this flag and the loop cleared it, so it tells that path from the
    // others.
    EXPECT_EQ(gm.Turn().placementActive, expect == "PresentTurnStart") << expect;
    EXPECT_EQ(testing::RelayCommands(*relay, {"SwitchPlayerPanelB"}).size(), expect == "command" ? 1u : 0u) << expect;
    // No turn start runs on these two paths, so the countdown itself has to clear the busy flag.
    if (expect == "command" || expect == "none") {
      EXPECT_FALSE(gm.Busy()[BusyFlag::presentationBusy]);
    }
  }
  // Without a relay no command goes out and the status still ends idle.
  platform::Object::DestroyImmediate(relay->gameObject());
  ControllerFields::Timers(gm).settingsStatus = 1;
  ControllerFields::Turn(gm).placingPlayer = 0;
  gm.RefreshTurnCountdown();
  EXPECT_EQ(gm.Timers().settingsStatus, TimersMessages::kSettingsIdle);
}

TEST_F(MatchSetupTest, PendingMessageWaitsForInputThenShowsOnceOrIsDroppedByAShownPopup) {
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageText = "Hello";
  ControllerFields::Timers(gm).messageSwitch = true;
  ControllerFields::Timers(gm).messageDetail = "d";
  // This busy flag is one of the things that block input, so the message has to stay pending
  // through the first call.
  ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = true;
  gm.RefreshTurnCountdown();
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_TRUE(Effects("ShowMessagePopup").empty());
  ControllerFields::Busy(gm)[BusyFlag::resolveActionBusy] = false;
  gm.RefreshTurnCountdown();
  ASSERT_EQ(Effects("ShowMessagePopup").size(), 1u);
  EXPECT_EQ(Effects("ShowMessagePopup")[0]->text, "Hello");
  // The switch reaches the popup with its value true, although the controller's own copy is
  // cleared in the same call.
  EXPECT_TRUE(Effects("ShowMessagePopup")[0]->flag);
  EXPECT_FALSE(gm.Timers().messagePending || gm.Timers().messageSwitch);
  EXPECT_TRUE(gm.Timers().messageDetail.empty());
  // With the pending flag cleared, a further call must not start a second popup.
  gm.RefreshTurnCountdown();
  EXPECT_EQ(Effects("ShowMessagePopup").size(), 1u);

  // An object with the popup's name is all the controller looks for. The new message is then
  // dropped: the count stays at 1 and the flag is cleared, so it does not appear later when the
  // popup closes.
  GameObject::New(S(config::kMessagePopupName));
  ControllerFields::Timers(gm).messagePending = true;
  gm.RefreshTurnCountdown();
  EXPECT_EQ(Effects("ShowMessagePopup").size(), 1u);
  EXPECT_FALSE(gm.Timers().messagePending);
}

}  // namespace
}  // namespace game
