// The preparation of a step and the resignation, on matches played through
// the controller fixture.
#include "game/controller/match_steps.h"
#include "game/testing/relay_trace.h"
#include "game/testing/local_host_relay.h"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <memory>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/ui/ui.h"
#include "game/records/card_names.h"
#include "game/controller/presentation_config.h"
#include "game/names/shared_texts.h"
#include "game/names/turn_flow_config.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/effects/effect_config.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/started_effects.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/controller/controller_fields.h"
#include "game/model/display_texts.h"
#include "game/model/presentation_state.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using testing::ControllerFixture;

// Gives an owned string, so a card's name can be assigned to the players' name fields or joined to
// other text, as the prefixed name in the test without workers is.
std::string Name(cards::CardId card) { return std::string(card.name()); }

// How often the end-of-match statistics ran: each run logs its winner line.
int StatisticsRuns(const classlib::LogCapture& log) {
  // A line counts once however often the phrase occurs in it. The tests open the capture before
  // they resign, so the count covers what the resignation logs.
  int runs = 0;
  for (const auto& line : log.Lines()) {
    if (line.text.find("Statistics, winner: ") != std::string::npos) ++runs;
  }
  return runs;
}

// Shared base of the preview and resignation tests. Start brings the controller to a known first
// move and builds the hint panel; HintOf, Label and Shown then read back what the controller did
// to that panel, while ControllerFields is the way in for state a test wants to force.
class TurnPreviewTest : public ::testing::Test {
 protected:
  // A match in its first move, player 0 to move, with the given cards.
  void Start(const std::string& card0 = "", const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    fx.PlaceAll({"a1", "c3", "e5", "d4"});
    // A fatal assertion inside a helper returns from the helper alone, so the calling test would
    // still go on after a failure here.
    ASSERT_EQ(fx.gm().Turn().currentPlayer, 0);
    // With the card swap off, the preview copies the second name over the first. Making both equal
    // keeps the card given to Start in play until a test sets another one.
    for (PlayerState& p : ControllerFields::Board(fx.gm()).players) p.secondCardName = p.cardName;
    // Offline, Resign ends the game within the call. The online test switches this on again after
    // Start.
    ControllerFields::Seats(fx.gm()).isOnline = false;
    AddHints();
  }
  void AddHints() {
    std::vector<std::string> hints = {std::string(config::kFlaggedStepHint), std::string(config::kStartCellHint),
                                      std::string(config::kEndCellHint), std::string(config::kOpponentStartHint),
                                      std::string(config::kOneCellActionHint), std::string(config::kSecondCardHint)};
    for (std::string_view hint : config::kStepHintSet) hints.emplace_back(hint);
    fx.AddHintPanel(hints);
    // Each hint with its label, as the scene's hint panel has them.
    for (const std::string& hint : hints) {
      const platform::Ref<platform::Transform> h = HintOf(hint);
      // Skips names the panel does not have and hints that already carry a label, so a name that
      // stands in the list twice does not get a second label.
      if (h == nullptr || h->Find(config::kHintLabelChild) != nullptr) continue;
      platform::Ref<platform::GameObject> label = platform::GameObject::NewUI(std::string(config::kHintLabelChild));
      label->AddComponent<platform::Text>();
      label->transform()->SetParent(h, false);
    }
  }
  // Walks from the interface root to the container to the hint by name and returns null as soon as
  // one of them is missing, so callers have a single result to test.
  static platform::Ref<platform::Transform> HintOf(std::string_view hint) {
    const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
    const platform::Ref<platform::Transform> container =
        root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
    return container != nullptr ? container->Find(hint) : nullptr;
  }
  // The text the hint's label shows.
  static std::string Label(std::string_view hint) {
    // A missing hint, label or text component gives an empty string instead of a crash. An
    // expected text therefore also proves that the whole chain exists.
    const platform::Ref<platform::Transform> h = HintOf(hint);
    const platform::Ref<platform::Transform> label = h != nullptr ? h->Find(config::kHintLabelChild) : nullptr;
    const platform::Ref<platform::Text> text = label != nullptr ? label->GetComponent<platform::Text>() : nullptr;
    return text != nullptr ? text->text() : std::string();
  }
  GameManager& gm() { return fx.gm(); }
  static bool Shown(std::string_view hint) { return ControllerFixture::HintShown(hint); }

  // GoogleTest builds a new fixture object for each test, and with it a new ControllerFixture.
  ControllerFixture fx;
};

// The history and the legal moves are copied before the preview and compared after it, so a
// look-ahead move left on the match would show up in one of them.
TEST_F(TurnPreviewTest, SecondWorkerHintsLookOneMoveAheadAndLeaveTheMatchAsItWas) {
  Start();
  // Setting the second name is enough: with the swap off, the preview itself makes it the played
  // card.
  ControllerFields::Board(gm()).players[0].secondCardName = Name(cards::SecondWorkerCard);
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  const std::vector<std::string> legal = fx.LegalTexts();
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_TRUE(Shown(config::kStartCellHint));  // both workers can move
  EXPECT_EQ(Label(config::kStartCellHint), gm().Texts().textTable[16]);
  EXPECT_FALSE(Shown(config::kEndCellHint));  // no move ends on a worker
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
  EXPECT_EQ(fx.LegalTexts(), legal);
  // With the card swap active both hints stay hidden.
  ControllerFields::CardRules(gm()).cardSwapActive = true;
  // The start hint is still visible from the first preview, so this call must actively hide it,
  // not merely refrain from showing it.
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_FALSE(Shown(config::kStartCellHint));
  EXPECT_FALSE(Shown(config::kEndCellHint));
}

// The start hint needs every worker of the holder to be able to start a move. Here worker 0
// cannot, and that alone must hide it, although worker 1 is left where it was.
TEST_F(TurnPreviewTest, AWorkerThatCannotStartEvenAfterOneMoveHidesTheStartHint) {
  Start();
  ControllerFields::Board(gm()).players[0].secondCardName = Name(cards::SecondWorkerCard);
  // Worker 0 of the presented board moved to a cell no move starts from.
  ControllerFields::Board(gm()).players[0].workers[0]->cellX = 2;
  // Just the presented piece is moved; the match keeps its own position. The preview therefore has
  // to compare the piece's cell with the start cells of the match's moves.
  ControllerFields::Board(gm()).players[0].workers[0]->cellY = -2;
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_FALSE(Shown(config::kStartCellHint));
}

// With no worker on the presented board there is no cell to rule a hint out, so both are expected,
// in contrast to the first test, where the end hint stays hidden.
TEST_F(TurnPreviewTest, SecondWorkerHintsBeforeAnyWorker) {
  Start();
  ControllerFields::Board(gm()).players[0].workers.clear();
  // The prefixed name must still be taken for the second worker card, so recognising the card
  // cannot depend on the two strings being equal.
  ControllerFields::Board(gm()).players[0].secondCardName = "Storm" + Name(cards::SecondWorkerCard);
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_TRUE(Shown(config::kStartCellHint));
  EXPECT_TRUE(Shown(config::kEndCellHint));
  EXPECT_EQ(Label(config::kEndCellHint), gm().Texts().textTable[17]);
}

// Three cases run on one match: swap active keeps the lower target card, swap off replaces it by
// the higher target card, and an option card as second name resolves to the option chosen.
TEST_F(TurnPreviewTest, TheSecondCardComesBackUnlessTheSwapKeepsTheFirst) {
  Start();
  fx.AddCardIndicators();
  // A reference into the controller's own player list, so the checks read what the preview wrote
  // and not a copy.
  PlayerState& p = ControllerFields::Board(gm()).players[0];
  p.cardName = Name(cards::LowerTargetCard);
  p.secondCardName = Name(cards::HigherTargetCard);
  ControllerFields::CardRules(gm()).cardSwapActive = true;
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_EQ(p.cardName, Name(cards::LowerTargetCard));
  ControllerFields::CardRules(gm()).cardSwapActive = false;
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_EQ(p.cardName, Name(cards::HigherTargetCard));
  // The card indicators follow each preview: the two-level card's step is
  // still to come.
  EXPECT_TRUE(fx.IndicatorShown(0) && fx.IndicatorActive(0));
  // The option card's holder plays the chosen option.
  p.secondCardName = Name(cards::OptionSelectCard);
  ControllerFields::CardRules(gm()).slotEntries = std::make_shared<std::vector<CardOption>>(
      std::vector<CardOption>{{Name(cards::DomeOnlyNearCard), 35}, {Name(cards::EdgeWrapCard), 39}});
  // Index 1 picks the second entry, the edge wrap card; index 0 would give the dome card. The swap
  // is still off from the step above, so the second name is the one resolved.
  ControllerFields::CardRules(gm()).optionIndex = 1;
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_EQ(p.cardName, Name(cards::EdgeWrapCard));
}

// Player 0 is to move and holds the card. A record that names player 0 survives the preview; one
// that names player 1 is dropped, worker included, and the tagged particles fade out.
TEST_F(TurnPreviewTest, ForcedApproachKeepsOnlyItsOwnRecord) {
  Start(Name(cards::ForcedApproachCard), "");
  ControllerFields::CardRules(gm()).forcedPlayer = 0;
  ControllerFields::CardRules(gm()).forcedWorker = 1;
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_EQ(gm().CardRules().forcedPlayer, 0);
  EXPECT_EQ(gm().CardRules().forcedWorker, 1);
  ControllerFields::CardRules(gm()).forcedPlayer = 1;
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_EQ(gm().CardRules().forcedPlayer, kNone);
  EXPECT_EQ(gm().CardRules().forcedWorker, kNone);
  // One fade after two previews: the first, which kept the record, is not expected to start any.
  EXPECT_EQ(testing::StartedEffects("FadeOutTaggedParticlesE"), 1);
}

// The fields are first given values that a clean step does not have, so the checks can hold only
// if the preview itself resets them.
TEST_F(TurnPreviewTest, TheStepStartsCleanAndOnlyTheCurrentPlayersWorkersAct) {
  Start();
  ControllerFields::Turn(gm()).inputLock = true;
  ControllerFields::CardRules(gm()).cardStepCounter = 5;
  ControllerFields::CardRules(gm()).bannedCellX = 1;
  ControllerFields::CardRules(gm()).extraWorkerPlayers = {0, 1};
  ControllerFields::Busy(gm())[BusyFlag::moveDecisionOpen] = true;
  ControllerFields::Switches(gm()).cardPanelOpen = true;
  ControllerFields::SecondKind(gm()).previewPoint = {1.0f, 1.0f};
  // The ready tag on an opposing worker is the trap here: it must be gone afterwards, while the
  // workers of player 0 must have it.
  ControllerFields::Board(gm()).players[1].workers[0]->stateTag = std::string(config::kReadyTag);
  for (std::string_view hint : config::kStepHintSet) gm().ShowHint(hint, true);
  // Proves that the panel works before the preview. Without it, the later checks for hidden hints
  // would also pass on a panel that never showed anything.
  ASSERT_TRUE(Shown(config::kStepHintSet[0]));
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_FALSE(gm().Turn().inputLock);
  EXPECT_EQ(gm().CardRules().cardStepCounter, 0);
  EXPECT_EQ(gm().CardRules().bannedCellX, kNoCell);
  EXPECT_TRUE(gm().CardRules().extraWorkerPlayers.empty());
  EXPECT_FALSE(gm().Busy()[BusyFlag::moveDecisionOpen]);
  EXPECT_FALSE(gm().Switches().cardPanelOpen);
  EXPECT_TRUE(gm().SecondKind().previewPoint == kNoCellPoint);
  for (std::string_view hint : config::kStepHintSet) EXPECT_FALSE(Shown(hint));
  EXPECT_TRUE(gm().Board().players[0].isTurnPlayer);
  EXPECT_FALSE(gm().Board().players[1].isTurnPlayer);
  for (const auto& w : gm().Board().players[0].workers) {
    EXPECT_TRUE(w->isActing);
    EXPECT_EQ(w->stateTag, config::kReadyTag);
  }
  for (const auto& w : gm().Board().players[1].workers) {
    EXPECT_FALSE(w->isActing);
    EXPECT_TRUE(w->stateTag.empty());
  }
  EXPECT_EQ(fx.WorkerSelections(), 2);
  // The no-reselect card keeps its holder's workers as they are.
  ControllerFields::Board(gm()).players[1].cardName = ControllerFields::Board(gm()).players[1].secondCardName = Name(cards::NoReselectCard);
  // The opponent now holds the no-reselect card under both names, and the number of selections has
  // to stay at two after this second preview.
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_EQ(fx.WorkerSelections(), 2);
}

// Start is not used because it plays the placements, and this test needs them still to come. The
// offline switch and the hints are therefore set up by hand.
TEST_F(TurnPreviewTest, OneCellActionHintWhileTheMatchOffersOne) {
  fx.StartMatch();
  ControllerFields::Seats(gm()).isOnline = false;
  AddHints();
  PlayerState& p = ControllerFields::Board(gm()).players[0];
  p.cardName = p.secondCardName = Name(cards::OneCellActionCard);
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());  // placements are one-cell actions
  EXPECT_TRUE(Shown(config::kOneCellActionHint));
  // The switch is kept per player, here index 0. The match still offers placements, so the hint
  // can disappear only because of the switch.
  ControllerFields::CardRules(gm()).oneCellActionHintOff[0] = true;
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_FALSE(Shown(config::kOneCellActionHint));
}

// Each preview with the swap off adds one: two calls give 2. The third runs with the swap active
// and must leave the counter at 2.
TEST_F(TurnPreviewTest, CounterCardCountsItsHoldersSteps) {
  Start(Name(cards::CounterHintCard), "");
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_EQ(gm().CardRules().cardCounter[0], 2);
  ControllerFields::CardRules(gm()).cardSwapActive = true;
  game::GameManager::MatchSteps::PreviewTurnOptions(gm());
  EXPECT_EQ(gm().CardRules().cardCounter[0], 2);
}

class ResignTest : public TurnPreviewTest {
 protected:
  // Runs before the test body, so the label exists before Start. A test that wants the controller
  // to write to it hands it over itself.
  void SetUp() override {
    auto labelObject = platform::GameObject::New("PlayerInfo");
    label = labelObject->AddComponent<platform::Text>();
  }
  platform::Ref<platform::Text> label;
};

// Player 0 is to move and resigns, so player 1 must win. The test follows the result through the
// seat state, the label, the message, the pieces, the camera effects and the log.
TEST_F(ResignTest, TheGameEndsAtOnceWithTheOtherPlayerAsWinner) {
  Start();
  ControllerFields::Presentation(gm()).playerInfoLabel = label;
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  // Two separate logs are watched: the fixture's log, which must gain one line, and the captured
  // log output, which would show a statistics run.
  fx.OpenLog();
  classlib::LogCapture log;
  gm().Resign(false);
  // No move is forced onto the match before the game ends.
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
  EXPECT_TRUE(gm().Seats().isGameOver);
  EXPECT_TRUE(gm().Board().players[1].won);
  EXPECT_FALSE(gm().Board().players[0].won);
  EXPECT_EQ(label->text(), std::string(config::kWinnerLabelPrefix) + "2");  // the winner's index + 1
  EXPECT_TRUE(gm().Timers().messagePending);
  // The message names the player who resigned, index 0 shown as "1", whereas the label above names
  // the winner, index 1 shown as "2".
  EXPECT_EQ(gm().Timers().messageText, gm().Texts().textTable[1] + "1" + gm().Texts().textTable[2]);
  // The resigning player's workers are off the board, the winner's stay.
  for (const auto& w : gm().Board().players[0].workers) EXPECT_EQ(w->cellX, kNoCell);
  for (const auto& w : gm().Board().players[1].workers) EXPECT_NE(w->cellX, kNoCell);
  // One focus effect for each of the winner's two workers.
  EXPECT_EQ(testing::StartedEffects("FocusCameraOnWorker"), 2);
  EXPECT_FALSE(BoardEffects::sharedFlags()[0]);
  const std::vector<std::string> lines = fx.LogLines();
  // Must stop the test on a wrong size, since the next line reads the first element.
  ASSERT_EQ(lines.size(), 1u);
  // rfind from position 0 can match only at the start, so this tests that the line begins with the
  // default card's name.
  EXPECT_EQ(lines[0].rfind(Name(cards::DefaultCard), 0), 0u);
  EXPECT_EQ(StatisticsRuns(log), 0);  // offline
  // A second resignation after the end changes nothing.
  gm().Resign(false);
  EXPECT_EQ(fx.LogLines().size(), 1u);
  EXPECT_EQ(StatisticsRuns(log), 0);
}

// The camera goes to the winner: its rig ends over one of the winner's
// workers once the focus has run.
TEST_F(ResignTest, TheCameraFocusesOnTheWinnersWorkers) {
  Start();
  fx.BuildBoard();  // the match scene's board, workers on their cells, camera on its mount
  const platform::Ref<platform::GameObject> rig = platform::GameObject::Find(effects::kCameraRigName);
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(platform::Camera::main(), nullptr);
  BoardEffects::set_effectsReady(true);
  // Makes sure that input is open before the resignation.
  ASSERT_FALSE(gm().IsInputBlocked(false));
  gm().Resign(false);
  for (const auto& w : gm().Board().players[1].workers) {
    EXPECT_EQ(testing::StartedEffects("FocusCameraOnWorker", w->gameObject()->name()), 1);
  }
  // Steps the engine until the focus reports its end, with 600 frames as the limit. The assertion
  // below tells a finished effect from a loop that ran out.
  for (int frame = 0; frame < 600 && !BoardEffects::effectFinished(); ++frame) platform::Engine::Step();
  ASSERT_TRUE(BoardEffects::effectFinished());
  const platform::Vector3 at = rig->transform()->position();
  bool overAWorker = false;
  for (const auto& w : gm().Board().players[1].workers) {
    const platform::Vector3 p = w->transform()->position();
    // Height is left out of the comparison: the rig has to match a worker in x and z alone.
    overAWorker = overAWorker || (std::abs(p.x - at.x) < 1e-3f && std::abs(p.z - at.z) < 1e-3f);
  }
  EXPECT_TRUE(overAWorker) << at.x << "," << at.z;
  EXPECT_GT(std::abs(at.x) + std::abs(at.z), 0.5f);  // it left the board's centre
  // TOWERS_SHOW_FOCUS=<file.png> keeps a picture of the focused view.
  if (const char* keep = std::getenv("TOWERS_SHOW_FOCUS")) {
    std::filesystem::copy_file(fx.CaptureFrame("resign_focus"), keep, std::filesystem::copy_options::overwrite_existing);
  }
}

// Plays random legal moves on fresh matches until the player to move is left
// with the resign text alone; false when no match of the bounded search gets
// there.
bool PlayUntilOnlyResignIsLegal(ControllerFixture& fx) {
  // The fixed seed makes the search play the same matches on each run.
  platform::Random::InitState(7);
  for (int game = 0; game < 300; ++game) {
    fx.StartMatch();
    for (int ply = 0; ply < 200; ++ply) {
      const std::vector<std::string> legal = fx.LegalTexts();
      // On success the fixture's match stays in the position found, and the caller goes on from
      // there. The bounds allow at most 300 times 200 moves.
      if (legal.size() == 1 && legal[0] == config::kResignText) return true;
      // A finished match has a winner other than 0. Leaving on an empty list also keeps the random
      // index below from being drawn out of nothing.
      if (legal.empty() || fx.match().GetSnapshot().Winner != 0) break;
      fx.Play(legal[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(legal.size())))]);
    }
  }
  return false;
}

TEST_F(ResignTest, APlayerLeftOnlyWithTheResignTextResignsOnTheMatchToo) {
  ASSERT_TRUE(PlayUntilOnlyResignIsLegal(fx));
  ControllerFields::Seats(gm()).isOnline = false;
  // Random play decides who is left without a move, so the player is noted before Resign and the
  // expected winner derived from it.
  const int cur = gm().Turn().currentPlayer;
  // The computer bridge's match follows the controller's.
  const platform::Ref<AIEngineBridge> aiBridge = gm().gameObject()->AddComponent<AIEngineBridge>();
  aiBridge->match1 = std::make_unique<match::GameMatch>();
  match::GameMatch& bridge = *aiBridge->match1;
  // Loading the exported state gives the bridge the same history, so the comparison after the
  // resignation shows whether the last move reached it as well.
  bridge.FromJson(fx.match().ToJson());
  const std::size_t before = fx.match().GetHistoryCopy().size();
  gm().Resign(false);
  // Unlike the first resignation test, the history grows here: the resign text is a legal move in
  // this position, so it is played on the match.
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), before + 1);
  EXPECT_EQ(fx.match().GetHistoryCopy().back(), config::kResignText);
  EXPECT_EQ(bridge.GetHistoryCopy(), fx.match().GetHistoryCopy());
  EXPECT_TRUE(gm().Board().players[static_cast<std::size_t>(cur == 0 ? 1 : 0)].won);
  EXPECT_TRUE(gm().Seats().isGameOver);
}

// The card belongs to the winner, player 1. It suppresses the message and nothing else: the win,
// the end of the game and both focus effects remain.
TEST_F(ResignTest, AWinnerWithTheNoMessageCardGetsNoMessageButStillWins) {
  Start("", Name(cards::NoResignMessageCard));
  gm().Resign(false);
  EXPECT_FALSE(gm().Timers().messagePending);
  EXPECT_TRUE(gm().Board().players[1].won);
  EXPECT_TRUE(gm().Seats().isGameOver);
  EXPECT_EQ(testing::StartedEffects("FocusCameraOnWorker"), 2);
}

TEST_F(ResignTest, OnlineTheResignationIsSentAndResignedOnEveryDevice) {
  Start();
  ControllerFields::Seats(gm()).isOnline = true;
  // The local seat is 1 while player 0 is to move, so the test can tell the resigning seat from
  // the seat on turn.
  ControllerFields::Seats(gm()).localPlayer = 1;
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  classlib::LogCapture log;
  gm().Resign(false);
  // The message carries no seat: the host takes the sender's seat from its
  // connection and accepts it only on turn (relay tests).
  EXPECT_EQ(testing::RelayCommands(*relay, {"Resign"}), std::vector<std::string>{"Resign"});
  EXPECT_FALSE(gm().Seats().isGameOver);  // nothing until the relay's call
  EXPECT_FALSE(gm().Board().players[0].won);
  // The host accepts a seat only from its own device.
  EXPECT_FALSE(game::GameManager::MatchSteps::AcceptResignCommand(gm(), 0, 1));
  // The two numbers agree here, but a two-player match has no seat 2. The call before fails
  // because its numbers differ, and the next one passes both tests.
  EXPECT_FALSE(game::GameManager::MatchSteps::AcceptResignCommand(gm(), 2, 2));
  EXPECT_TRUE(game::GameManager::MatchSteps::AcceptResignCommand(gm(), 1, 1));
  game::GameManager::MatchSteps::ResignFromNetwork(gm(), 1);  // seat 1 resigns while player 0 is to move
  EXPECT_TRUE(gm().Board().players[0].won);
  EXPECT_TRUE(gm().Seats().isGameOver);
  // Online the statistics run once; the offline tests expect none.
  EXPECT_EQ(StatisticsRuns(log), 1);
  EXPECT_FALSE(game::GameManager::MatchSteps::AcceptResignCommand(gm(), 0, 0));  // over
  // A late resignation from seat 0 must not hand the finished match to player 1 too.
  game::GameManager::MatchSteps::ResignFromNetwork(gm(), 0);
  EXPECT_FALSE(gm().Board().players[1].won);
}

}  // namespace
}  // namespace game
