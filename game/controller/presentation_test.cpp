/*
 * Drives the hint texts, building heights, board effects, player removal, music and placement
 * prompt against a controller supplied by a fixture. Tests write controller state through
 * ControllerFields, build scene objects under the configured names, call a step, then read the
 * result back through the controller's accessors or the scene. Started effect routines are
 * recorded in a shared list, so tests that check them clear it after their set-up. Language and
 * stored preferences live outside the fixture, which is why several tests put the language back or
 * delete their key at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/protected_prefs.h"
#include "game/controller/presentation_steps.h"
#include "platform/audio/emitter.h"
#include "platform/core/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/presentation_texts.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view t) { return std::string(t); }

// The interface root with its hint panel: every hint of the layout order,
// each with a text label (the second labelled hint's under its own name).
struct HintScene {
  Ref<GameObject> root;
  // The container's transform, from which Hint and Label look hints up by name.
  Ref<platform::Transform> panel;
  // Builds the tree root, container, hint, label. It has to exist before the step under test runs,
  // because missing scene objects are skipped rather than created.
  HintScene() {
    root = GameObject::NewUI(S(config::kInterfaceRootName));
    Ref<GameObject> p = GameObject::NewUI(S(config::kHintContainerName));
    p->transform()->SetParent(root->transform(), false);
    panel = p->transform();
    for (std::string_view name : config::kHintPanelOrder) {
      Ref<GameObject> hint = GameObject::NewUI(S(name));
      hint->transform()->SetParent(panel, false);
      // One hint carries its label under a different child name. Reading that label back needs
      // kDeeperHintLabelChild passed to Label, as the default child name does not exist there.
      const bool deeper = name == config::kHintLabels[config::kSecondChildHint].hint;
      Ref<GameObject> label = GameObject::NewUI(S(deeper ? config::kDeeperHintLabelChild : config::kHintLabelChild));
      label->AddComponent<platform::Text>();
      label->transform()->SetParent(hint->transform(), false);
    }
  }
  Ref<GameObject> Hint(std::string_view name) const { return panel->Find(name)->gameObject(); }
  // Both lookups are dereferenced directly, so name must be in kHintPanelOrder and child must be
  // the name the constructor gave that hint's label.
  std::string Label(std::string_view name, std::string_view child = config::kHintLabelChild) const {
    return panel->Find(name)->Find(child)->GetComponent<platform::Text>()->text();
  }
};

class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::PresentationCalls::Get().calls.clear(); }
  testing::ControllerFixture fx;
  // Must stay declared after fx: members are initialised in declaration order, and this reference
  // is taken from the fixture.
  GameManager& gm = fx.gm();
  // Refers to the same shared list CountEffect walks, so clearing it also restarts the counts.
  std::vector<StartedEffectRoutine>& effects = StartedEffectRoutines();
  int CountEffect(std::string_view name) const {
    int n = 0;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == name ? 1 : 0;
    return n;
  }
};

// --- the presentation set-up ---

TEST_F(PresentationTest, PreparationWritesTheLanguageTextsIntoTheHintLabelsAndStartsTheStartUp) {
  HintScene scene;
  app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::AlternateLanguage));
  // The sequence fields start out dirty, so the checks below prove that preparation resets them
  // instead of finding defaults.
  ControllerFields::Presentation(gm).sequenceFastForwarding = ControllerFields::Presentation(gm).sequenceHandedOver = true;
  ControllerFields::Presentation(gm).sequenceStep = 7;
  game::GameManager::PresentationSteps::PrepareMatchPresentation(gm);
  EXPECT_FALSE(gm.Presentation().sequenceFastForwarding);
  EXPECT_FALSE(gm.Presentation().sequenceHandedOver);
  EXPECT_EQ(gm.Presentation().sequenceStep, 0);
  EXPECT_EQ(gm.Texts().textTable[0], kSecondLanguageTexts[0]);
  // Compares the table with itself: entries 40 and 41 must show the same text as 16 and 17 once
  // the language is loaded.
  EXPECT_EQ(gm.Texts().textTable[40], gm.Texts().textTable[16]);
  EXPECT_EQ(gm.Texts().textTable[41], gm.Texts().textTable[17]);
  // Each label entry pairs a hint name with an index into the text table, so the expected text is
  // looked up by h.entry and not by the loop index.
  for (std::size_t i = 0; i < config::kHintLabels.size(); ++i) {
    const config::HintLabel& h = config::kHintLabels[i];
    const std::string_view child = i == config::kSecondChildHint ? config::kDeeperHintLabelChild : config::kHintLabelChild;
    EXPECT_EQ(scene.Label(h.hint, child), kSecondLanguageTexts[static_cast<std::size_t>(h.entry)]) << h.hint;
  }
  // The start-up ran its first steps (it waits for the scene's objects).
  EXPECT_EQ(CountEffect("ResetCameraAndLighting"), 1);
  // Script mode is not switched on in this test, so no scripted moves may be appended.
  EXPECT_TRUE(gm.Support().sequenceList.empty());

  // A second preparation must replace every text, hence the comparison of the whole table. It also
  // leaves the base language set for the tests that follow.
  app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::BaseLanguage));
  game::GameManager::PresentationSteps::PrepareMatchPresentation(gm);
  EXPECT_EQ(gm.Texts().textTable, DisplayTexts::MakeFirstLanguage());
  EXPECT_EQ(scene.Label("HintCard"), kFirstLanguageTexts[24]);
}

TEST_F(PresentationTest, AnUnsupportedLanguageKeepsTheTextsAndAMissingSceneIsSkipped) {
  // A marker text that neither language holds at this entry; any rewrite of the table would wipe
  // it out.
  ControllerFields::Texts(gm).textTable[5] = "kept";
  app::Localization::SetCurrentLanguage("Klingon");
  game::GameManager::PresentationSteps::PrepareMatchPresentation(gm);  // no interface, no particle object
  EXPECT_EQ(gm.Texts().textTable[5], "kept");
  // The untouched entries still hold the first language, which shows that the table is filled with
  // it before any preparation.
  EXPECT_EQ(gm.Texts().textTable[0], kFirstLanguageTexts[0]);
  app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::BaseLanguage));
}

TEST_F(PresentationTest, TheScriptedSwitchAppendsTheThirtyThreeMovesAndTheParticlesStop) {
  Ref<GameObject> fx0 = GameObject::New(S(config::kParticleEffectName));
  Ref<platform::ParticleSystem> ps = fx0->AddComponent<platform::ParticleSystem>();
  // The system has to be playing first, or the later check that it stopped would pass without any
  // work done.
  ps->Play();
  // The scripted moves depend on this stored switch, so it must be written before the preparation
  // reads it.
  app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), S(board_config::kScriptModeOnText));
  game::GameManager::PresentationSteps::PrepareMatchPresentation(gm);
  // An assertion rather than an expectation, because the next lines index up to 32 and would run
  // past a shorter list.
  ASSERT_EQ(gm.Support().sequenceList.size(), 33u);
  // The list is not a plain copy of the move table: a move can come back later, and the last
  // entry, index 32, is table entry 22.
  EXPECT_EQ(gm.Support().sequenceList[12], gm.Support().sequenceList[4]);   // E again
  EXPECT_EQ(gm.Support().sequenceList[32], config::kScriptedMoves[22]);   // W last
  EXPECT_FALSE(ps->isPlaying());
  // Without this the stored switch would stay on and later preparations would append the scripted
  // moves too.
  app::ProtectedPrefs::DeleteKey(S(board_config::kScriptModeKey));
}

// --- heights, highlights, effects ---

TEST_F(PresentationTest, BuildingHeightAddsEachReachedLevelScaled) {
  // The heights are distinct powers of two, so a skipped or doubled level always changes the sum.
  ControllerFields::Geometry(gm).groundHeight = 0.5f;
  ControllerFields::Geometry(gm).levelHeight1 = 1.0f;
  ControllerFields::Geometry(gm).levelHeight2 = 2.0f;
  ControllerFields::Geometry(gm).levelHeight3 = 4.0f;
  ControllerFields::Geometry(gm).domeHeight = 8.0f;
  struct Case { float level; float height; };
  // Only the level parts are scaled by 0.95, not the ground height. Level 0.99 reaches nothing and
  // stays at 0.5; 2.5 counts levels one and two, giving 0.5 + 0.95 + 1.9 = 3.35; level 4 adds the
  // dome as well, giving 0.5 + 0.95 * 15 = 14.75.
  for (const Case c : {Case{0.0f, 0.5f}, Case{0.99f, 0.5f}, Case{1.0f, 0.5f + 0.95f},
                       Case{2.5f, 0.5f + 0.95f * 1.0f + 0.95f * 2.0f},
                       Case{4.0f, 0.5f + 0.95f * 1.0f + 0.95f * 2.0f + 0.95f * 4.0f + 0.95f * 8.0f}})
    EXPECT_FLOAT_EQ(gm.GetBuildingHeight(c.level), c.height) << c.level;
}

TEST_F(PresentationTest, ClearCellHighlightsStopsEveryMarkerAndAnEmptyGridIsFine) {
  // The first call runs before this test has put any marker in the grid and only has to return.
  gm.ClearCellHighlights();
  Ref<GameObject> m = GameObject::New("marker");
  Ref<platform::ParticleSystem> ps = m->AddComponent<platform::ParticleSystem>();
  ps->Play();
  ControllerFields::Board(gm).cellMarkers[6][0] = m;
  gm.ClearCellHighlights();
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(PresentationTest, BoardEffectsRunInOrderRefreshTheWorkersAndAddTheModelComponentOnce) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "d4"});
  // Starting the match and placing workers may start routines of their own; clearing here leaves
  // only those of the call under test.
  effects.clear();
  gm.PlayBoardEffects(false, false);
  std::vector<std::string> names;
  for (const StartedEffectRoutine& r : effects) names.push_back(r.name);
  const std::vector<std::string> expected = {"FadeOutTaggedParticlesB", "ReplaceTaggedWithEffectA",
                                             "DestroyCellIndicatorsA",  "FadeOutTaggedParticlesD",
                                             "DestroyTaggedE",          "DestroyTaggedD",
                                             "DestroyCellIndicatorsC",  "SetModelComponentFlag",
                                             "SetModelComponentFlag",   "AddComponentToModel"};
  // Comparing the full list catches a missing or extra routine as well as a changed order.
  EXPECT_EQ(names, expected);
  effects.clear();
  // With the second argument true, DestroyCellIndicatorsC is left out.
  gm.PlayBoardEffects(false, true);
  EXPECT_EQ(CountEffect("DestroyCellIndicatorsC"), 0);
  EXPECT_EQ(CountEffect("AddComponentToModel"), 0);  // the controller's model has it already
}

// --- taking a player off the board ---

TEST_F(PresentationTest, RemovePlayerWorkersShakesEachModelAndMarksThePlayerOut) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "d4", "c3"});
  Ref<GameObject> boardRoot = GameObject::New(S(config::kBoardRootName));
  // Builds the models named Worker0_0 and Worker0_1, player index then worker index, under the
  // board root. The shake effects checked below carry these names as their text.
  for (int k = 0; k < 2; ++k) {
    Ref<GameObject> model = GameObject::New(S(config::kWorkerModelPrefix) + "0" + S(config::kWorkerModelSeparator) +
                                            std::to_string(k));
    model->transform()->SetParent(boardRoot->transform(), false);
  }
  // Held separately because the removal empties the player's list; through this reference the test
  // can still see that the worker itself was sent to kNoCell.
  Ref<Worker> first = gm.Board().players[0].workers[0];
  effects.clear();
  game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, 0);
  EXPECT_EQ(first->cellX, kNoCell);
  EXPECT_EQ(first->cellY, kNoCell);
  EXPECT_TRUE(gm.Board().players[0].workers.empty());
  EXPECT_TRUE(gm.Board().players[0].outFlag);
  // Guards the two index accesses below: one effect is expected for each of the player's two
  // models.
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].text, "Worker0_0");
  EXPECT_EQ(effects[1].text, "Worker0_1");
  EXPECT_FALSE(gm.Board().players[1].outFlag);

  // No workers at all: still emptied and out. A seat not in the match: nothing.
  ControllerFields::Board(gm).players[1].workers.assign(2, nullptr);
  // The player's list holds two null slots here, so the removal must pass over null workers and
  // still empty the list and set the flag.
  game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, 1);
  EXPECT_TRUE(gm.Board().players[1].workers.empty());
  EXPECT_TRUE(gm.Board().players[1].outFlag);
  // Indexes past the end and below zero must return without touching the player list.
  game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, 5);
  game::GameManager::PresentationSteps::RemovePlayerWorkers(gm, -1);
}

TEST_F(PresentationTest, ClaimedCellsMarkerTogglesAndSitsAboveTheHighestTrackedCell) {
  HintScene scene;
  // Each level is 1.0 high, which makes the expected marker height easy to follow below.
  ControllerFields::Geometry(gm).levelHeight1 = ControllerFields::Geometry(gm).levelHeight2 = ControllerFields::Geometry(gm).levelHeight3 = 1.0f;
  Ref<GameObject> marker = GameObject::New("claimed");
  marker->transform()->set_position({3.0f, 0.0f, -1.0f});
  ControllerFields::Presentation(gm).claimedCellsMarker = marker;
  ControllerFields::CardRules(gm).trackedPoint1 = {0.0f, 0.0f};
  ControllerFields::CardRules(gm).trackedPoint2 = {1.0f, -1.0f};
  // Heights are indexed by coordinate plus 2, so the tracked point (1, -1) is heights[3][1]. The
  // other tracked point, (0, 0), stays at level 0, which makes this one the highest.
  ControllerFields::Board(gm).heights[3][1] = 2;
  marker->SetActive(false);
  game::GameManager::PresentationSteps::ToggleClaimedCellsMarker(gm);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(scene.Label(config::kClaimedCellsHint), config::kClaimedShownText);
  // Two levels of 1.0 scaled by 0.95 give 1.9, and the marker floats 0.1 above that, at 2.0. Only
  // the height is moved; x keeps its 3.0.
  EXPECT_FLOAT_EQ(marker->transform()->position().y, 0.95f * 2.0f + 0.1f);
  EXPECT_FLOAT_EQ(marker->transform()->position().x, 3.0f);
  game::GameManager::PresentationSteps::ToggleClaimedCellsMarker(gm);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(scene.Label(config::kClaimedCellsHint), config::kClaimedHiddenText);
}

// --- music ---

class MusicTest : public PresentationTest {
 protected:
  Ref<platform::StudioEventEmitter> emitter;
  // Overrides the base set-up, so it has to call it to clear the recorded calls. The event is
  // registered before the emitter is given its path and played.
  void SetUp() override {
    PresentationTest::SetUp();
    platform::RuntimeManager::RegisterEvent(
        {"event:/Test/MatchMusic", 0.0, true,
         {S(config::kMusicParameterOne), S(config::kMusicParameterTwo), S(config::kMusicParameterThree),
          S(config::kMusicParameterFour)}});
    emitter = GameObject::New(S(config::kBoardRootName))->AddComponent<platform::StudioEventEmitter>();
    emitter->set_eventPath("event:/Test/MatchMusic");
    emitter->Play();
  }
  float Param(std::string_view name) {
    // Starts at -1, which no test expects, so a lookup that writes nothing cannot pass as a real
    // parameter value.
    float v = -1.0f;
    emitter->EventInstance().getParameterByName(name, v);
    return v;
  }
};

TEST_F(MusicTest, WonMatchInModeTwoSetsTheEndingOnceThenTheWinParameter) {
  platform::PlayerPrefs::SetString(S(config::kSoundSwitchKey), S(config::kSoundOnValue));
  app::ProtectedPrefs::SetFloat(S(config::kMusicVolumeKey), 0.25f);
  // Mode 2 selects the ending parameters 0.8, 0 and 1 and the second mode text. The call then
  // moves the mode to 3, which marks the ending as done.
  ControllerFields::Links(gm).mode = 2;
  game::GameManager::PresentationSteps::ApplyWonMusic(gm);
  EXPECT_FLOAT_EQ(Param(config::kMusicParameterOne), 0.8f);
  EXPECT_FLOAT_EQ(Param(config::kMusicParameterTwo), 0.0f);
  EXPECT_FLOAT_EQ(Param(config::kMusicParameterThree), 1.0f);
  EXPECT_FLOAT_EQ(emitter->EventInstance().volume(), 0.25f);
  EXPECT_EQ(gm.Scene().musicModeText, config::kMusicModeTextTwo);
  EXPECT_EQ(gm.Links().mode, 3);
  // Later calls only close: the ending parameters are not written again.
  emitter->SetParameter(S(config::kMusicParameterOne), 0.3f);
  game::GameManager::PresentationSteps::ApplyLostMusic(gm);
  EXPECT_FLOAT_EQ(Param(config::kMusicParameterOne), 0.3f);
  EXPECT_FLOAT_EQ(Param(config::kMusicParameterFour), 1.0f);
}

TEST_F(MusicTest, WithTheSoundOffOnlyTheModeTextChanges) {
  platform::PlayerPrefs::SetString(S(config::kSoundSwitchKey), "False");
  // Both parameters get 0.5, a value the music steps are not expected to write, so any write made
  // despite the switch would be noticed.
  emitter->SetParameter(S(config::kMusicParameterOne), 0.5f);
  emitter->SetParameter(S(config::kMusicParameterFour), 0.5f);
  ControllerFields::Links(gm).mode = 1;
  game::GameManager::PresentationSteps::ApplyLostMusic(gm);
  EXPECT_EQ(gm.Scene().musicModeText, config::kMusicModeTextOne);
  // The mode still advances to 3 with the sound off, so the ending counts as handled even though
  // nothing was heard.
  EXPECT_EQ(gm.Links().mode, 3);
  EXPECT_FLOAT_EQ(Param(config::kMusicParameterFour), 0.5f);
  EXPECT_FLOAT_EQ(Param(config::kMusicParameterOne), 0.5f);
}

// --- the placement prompt ---

TEST_F(PresentationTest, PromptNamesThePlayerItsKindAndTheWorkerNumber) {
  fx.StartMatch();
  ControllerFields::Seats(gm).isOnline = false;
  ControllerFields::Board(gm).players[0].displayName = "Ann";
  ControllerFields::Board(gm).players[1].displayName = "Bot";
  ControllerFields::Board(gm).players[1].isComputer = true;
  const std::string sep = S(config::kPromptSeparator);
  // The last argument is a zero-based seat whose number is shown plus one: 1 gives "2". With -1,
  // as in the next check, the player's own index is used, so player 0 gives "1".
  EXPECT_EQ(game::GameManager::PresentationSteps::BuildMoveLogText(gm, 0, 1), sep + "Ann" + S(config::kPromptMiddle) + "2" + S(config::kPromptClosing));
  EXPECT_EQ(game::GameManager::PresentationSteps::BuildMoveLogText(gm, 0, -1), sep + "Ann" + S(config::kPromptMiddle) + "1" + S(config::kPromptClosing));
  // A player without a name, or with the default name that is the seat's
  // own label, is named by number once; another seat's label is a name.
  struct Case {
    std::string name;
    int number;
    std::string head;
  };
  // The name must equal the label of the seat being shown exactly to be printed alone. "Player 2"
  // matches for number 1, but with -1 the seat is 1, so "(player 1)" is added. "Player 01" and
  // "Player 1x" are not exact labels and count as names.
  for (const Case& c : {Case{"", -1, " Player 1"}, Case{"Player 1", -1, " Player 1"}, Case{"Player 2", 1, " Player 2"},
                        Case{"Player 2", -1, " Player 2 (player 1)"}, Case{"Player 01", -1, " Player 01 (player 1)"},
                        Case{"Player 1x", -1, " Player 1x (player 1)"}}) {
    ControllerFields::Board(gm).players[0].displayName = c.name;
    EXPECT_EQ(game::GameManager::PresentationSteps::BuildMoveLogText(gm, 0, c.number), c.head) << c.name;
  }
  ControllerFields::Board(gm).players[0].displayName = "Ann";
  // A computer keeps its level in either form.
  app::ProtectedPrefs::SetString(S(config::kPlayerTag) + "2" + S(config::kLevelKeySuffix), "1");
  // The level key uses the one-based seat number, so player 1 reads the key with "2". The kind
  // text stands between the name and the seat number.
  EXPECT_EQ(game::GameManager::PresentationSteps::BuildMoveLogText(gm, 1, -1), " Bot [computer, fair] (player 2)");
  ControllerFields::Board(gm).players[1].displayName = "Player 2";
  // The name is now this seat's own label, so the closing seat number drops out while the level
  // stays.
  EXPECT_EQ(game::GameManager::PresentationSteps::BuildMoveLogText(gm, 1, -1), " Player 2 [computer, fair]");
  ControllerFields::Board(gm).players[1].displayName = "Bot";

  // Computer levels: each known level text, and an unknown one.
  const std::string key = S(config::kPlayerTag) + "2" + S(config::kLevelKeySuffix);
  // Stored level texts and display texts are parallel arrays: entry i of one must show as entry i
  // of the other.
  for (std::size_t i = 0; i < config::kLevelTexts.size(); ++i) {
    app::ProtectedPrefs::SetString(key, S(config::kLevelTexts[i]));
    EXPECT_EQ(game::GameManager::PresentationSteps::PlayerKindText(gm, 1), config::kLevelDisplayTexts[i]);
  }
  app::ProtectedPrefs::SetString(key, "nine");
  // A stored level that matches no known text falls back to display entry 5.
  EXPECT_EQ(game::GameManager::PresentationSteps::PlayerKindText(gm, 1), config::kLevelDisplayTexts[5]);
  // A person has no kind text, and neither does an index outside the player list.
  EXPECT_EQ(game::GameManager::PresentationSteps::PlayerKindText(gm, 0), "");
  EXPECT_EQ(game::GameManager::PresentationSteps::PlayerKindText(gm, -1), "");
  EXPECT_EQ(gm.PlayerLabelText(-1), "");

  // Online: the rating; a handed-over turn names the saved name.
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Board(gm).players[0].rating = 1512;
  EXPECT_EQ(gm.PlayerLabelText(0), "Ann" + S(config::kRatingOpening) + "1512" + S(config::kPromptClosing));
  ControllerFields::Seats(gm).savedPlayerName = "Cy";
  ControllerFields::Seats(gm).handOverValue = 3;
  // The saved name and hand-over value replace both the player's name and the rating, although the
  // rating is still set.
  EXPECT_EQ(gm.PlayerLabelText(0), "Cy" + S(config::kHandOverOnline) + "3" + S(config::kPromptClosing));
  ControllerFields::Seats(gm).isOnline = false;
  // Offline the saved name still wins, but the hand-over value is no longer shown.
  EXPECT_EQ(gm.PlayerLabelText(0), "Cy" + S(config::kHandOverOffline));
  app::ProtectedPrefs::DeleteKey(key);
}

TEST_F(PresentationTest, AnExtraWorkerTurnNamesTheFirstListedPlayer) {
  fx.StartMatch(S(cards::ExtraWorkerCard.name()), "");
  ControllerFields::Seats(gm).isOnline = false;
  ControllerFields::Board(gm).players[0].displayName = "Ann";
  ControllerFields::Board(gm).players[1].displayName = "Bot";
  ControllerFields::Board(gm).players[1].isComputer = true;
  ControllerFields::CardRules(gm).extraWorkerBonusPending = true;
  // With the bonus pending, the first listed player is named whichever index is asked for: player
  // 1 yields "Ann".
  ControllerFields::CardRules(gm).extraWorkerPlayers = {0};
  EXPECT_EQ(gm.PlayerLabelText(1), "Ann");
  // The kind text follows the same rule and gives the name, even though player 1 is a computer.
  EXPECT_EQ(game::GameManager::PresentationSteps::PlayerKindText(gm, 1), "Ann");
  // An empty list with the bonus still pending must fall back to the asked player's own name.
  ControllerFields::CardRules(gm).extraWorkerPlayers.clear();
  EXPECT_EQ(gm.PlayerLabelText(1), "Bot");
}

TEST_F(PresentationTest, TheAiBridgeIsFoundOnTheControllerObjectOnly) {
  EXPECT_EQ(GameManager::FindAiBridge(), nullptr);
  // A bridge on some other object must not be picked up; the search is tied to the controller's
  // object, not to the component type alone.
  GameObject::New("other")->AddComponent<AIEngineBridge>();
  EXPECT_EQ(GameManager::FindAiBridge(), nullptr);
  Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
  EXPECT_EQ(GameManager::FindAiBridge(), bridge);
}

}  // namespace
}  // namespace game
