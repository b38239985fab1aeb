#include "game/ai/ai_engine_bridge.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "classlib/log.h"
#include "game/ai/bridge_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"

namespace game {
namespace {

namespace cfg = bridge;
using match::AiLevel;
using match::GameSnapshot;
using platform::Ref;

// The processor time of a thread's clock, in seconds.
double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A snapshot of the fixture's match with the given power texts, or workers
// standing on the given heights.
GameSnapshot WithPowerTexts(GameSnapshot s, std::optional<std::string> first, std::optional<std::string> second) {
  s.PowerTexts = std::make_shared<const GameSnapshot::TextSlots>(GameSnapshot::TextSlots{std::nullopt, first, second});
  return s;
}

class BridgeTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  Ref<AIEngineBridge> bridge;

  void SetUp() override {
    bridge = fx.gm().gameObject()->AddComponent<AIEngineBridge>();
    ControllerFields::Support(fx.gm()).aiBridge = bridge;
  }

  // Starts the controller's match and copies it onto the choice match.
  void Start(const std::string& card0 = "", const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    ControllerFields::Links(fx.gm()).modeText = "0";
    ASSERT_TRUE(bridge->ResyncMatches(""));
  }

  // Starts a match of the first catalogue card whose once-a-game power is
  // ready on the first turn and places the workers, on both matches: the
  // card's name, empty when no card has such a power.
  std::string StartWithAReadyPower() {
    for (const CardRow& row : kCardRows) {
      if (row.powerRawName.empty()) continue;
      Start(std::string(row.name), "");
      if (AIEngineBridge::PowerTextHas(fx.match().GetSnapshot(), 1, cfg::kProbeMarker)) {
        fx.PlaceAll({"b2", "d4", "b4", "d2"});
        bridge->match1->ReplayMoves(fx.match().GetHistoryCopy());
        return std::string(row.name);
      }
    }
    return "";
  }
  void Play(std::string_view text) {
    fx.Play(text);
    bridge->match1->PlayMove(text);
  }
};

// A bridge destroyed while its searches run (a choice without a time limit
// on Plumb's marks at the set-up, which would search for minutes) tells
// them to stop and is gone promptly; the threads have ended.
TEST_F(BridgeTest, ABridgeDestroyedMidSearchStopsItsSearchesAndIsGonePromptly) {
  Start("Plumb", "");
  for (const char* t : {"b2", "d4", "b4", "d2"}) Play(t);
  rules::GameState::SetVerbose(false);
  bridge->match1->SetupAgentDefault(&match::AgentKind::Kind0(), &AiLevel::Level(5), -1, -1.0);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  AIEngineBridge* b = bridge.get();
  // "Promptly" is the work the search thread does after the stop: its
  // processor time from then to its end, which a busy machine does not
  // stretch (the wall-clock time until the thread is scheduled, it does).
  clockid_t searchClock{};
  std::atomic<bool> clockKnown{false};
  double cpuAtEnd = 0.0;
  ASSERT_TRUE(bridge->StartSearch(
      [b, &searchClock, &clockKnown, &cpuAtEnd] {
        pthread_getcpuclockid(pthread_self(), &searchClock);
        clockKnown.store(true);
        b->match1->RequestAgentMove();
        cpuAtEnd = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      },
      finished));
  for (int ms = 0; ms < 10000 && !clockKnown.load(); ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(clockKnown.load());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_FALSE(finished->load()) << "the search is expected to be a long one";
  const double cpuAtStop = CpuSeconds(searchClock);
  platform::Object::DestroyImmediate(bridge);
  platform::Engine::Step();  // the frame's end frees what was destroyed
  EXPECT_EQ(bridge.get(), nullptr);
  EXPECT_TRUE(finished->load());
  EXPECT_LT(cpuAtEnd - cpuAtStop, 1.0);
}

// The choice match is the search thread's while a search runs (it plays and
// takes back its tries there). A text the controller plays meanwhile (the
// turn end declining a card's extra while the computer decides on it) or a
// take-back leaves that match alone: it counts as behind, later texts wait
// too, and the next rebuild gives it the controller's history.
TEST_F(BridgeTest, TextsPlayedWhileASearchHoldsTheChoiceMatchWaitForTheRebuild) {
  Start();
  for (const char* t : {"b2", "d4", "b4", "d2"}) Play(t);
  const std::vector<std::string> before = bridge->match1->GetHistoryCopy();
  std::atomic<bool> release{false};
  auto finished = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(bridge->StartSearch(
      [&release] {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      finished));
  GameManager& gm = fx.gm();
  ASSERT_TRUE(gm.PlayOnBothMatches("b2->b3"));
  gm.RewindMatches();
  ASSERT_TRUE(gm.PlayOnBothMatches("b2->c3"));
  EXPECT_TRUE(bridge->Match1Behind());
  release = true;
  while (!finished->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  while (bridge->SearchRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), before);
  // Once the search has ended, a match that missed a text still takes none.
  ASSERT_TRUE(gm.PlayOnBothMatches("blok:b2"));
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), before);
  ASSERT_TRUE(bridge->ResyncMatches(""));
  EXPECT_FALSE(bridge->Match1Behind());
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), fx.match().GetHistoryCopy());
  // Rebuilt, it follows again.
  ASSERT_TRUE(gm.PlayOnBothMatches("d2->d3"));
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), fx.match().GetHistoryCopy());
}

TEST_F(BridgeTest, InitializeFindsTheControllerAndIdles) {
  EXPECT_EQ(bridge->gameManager.get(), &fx.gm());
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
}

TEST(BridgeLevels, ModesSelectTheirLevels) {
  const std::pair<std::string_view, int> cases[] = {
      {cfg::kModes[0], 1}, {cfg::kModes[1], 4}, {cfg::kModes[2], 5}, {cfg::kModes[3], 6}, {cfg::kModes[4], 7}};
  for (auto [mode, level] : cases) EXPECT_EQ(AIEngineBridge::LevelOfMode(mode), &AiLevel::Level(level)) << mode;
  EXPECT_EQ(AIEngineBridge::LevelOfMode("Sleepy"), nullptr);
  EXPECT_EQ(AIEngineBridge::LevelOfMode(""), nullptr);
  EXPECT_EQ(AIEngineBridge::LevelOneSubLevels()[2], &AiLevel::Level(0));
  EXPECT_EQ(AIEngineBridge::LevelFourSubLevels()[1], &AiLevel::Level(2));
}

TEST_F(BridgeTest, PowerTextPartsAreSplitAtCommasWithoutTrimming) {
  Start();
  const GameSnapshot s0 = fx.match().GetSnapshot();
  EXPECT_TRUE(AIEngineBridge::PowerTextHas(WithPowerTexts(s0, "power ready", ""), 1, "power ready"));
  EXPECT_TRUE(AIEngineBridge::PowerTextHas(WithPowerTexts(s0, "a,b,,power ready", ""), 1, "power ready"));
  EXPECT_FALSE(AIEngineBridge::PowerTextHas(WithPowerTexts(s0, "a, power ready", ""), 1, "power ready"));
  EXPECT_FALSE(AIEngineBridge::PowerTextHas(WithPowerTexts(s0, "Power ready", ""), 1, "power ready"));
  EXPECT_FALSE(AIEngineBridge::PowerTextHas(WithPowerTexts(s0, std::nullopt, ""), 1, "power ready"));
  EXPECT_FALSE(AIEngineBridge::PowerTextHas(s0, 7, "power ready"));
}

TEST_F(BridgeTest, TheDepthFollowsThePowersInPlay) {
  const std::string heavy(kCardRows[10].name);
  const std::string weighted(kCardRows[11].name);
  const std::string light(kCardRows[12].name);
  struct Case {
    std::string first, second;
    int depth;
  } cases[] = {{heavy, weighted, 6}, {weighted, light, 5}, {light, light, 4}, {"", "", 4}, {heavy, heavy, 6}};
  for (const Case& c : cases) {
    Start(c.first, c.second);
    EXPECT_EQ(AIEngineBridge::ComputeDepth(fx.match().GetSnapshot()), c.depth) << c.first << " " << c.second;
  }
  // A used power adds nothing.
  Start(heavy, light);
  EXPECT_EQ(AIEngineBridge::ComputeDepth(WithPowerTexts(fx.match().GetSnapshot(), "power used", "")), 4);
  // The second player's opening card deepens the first turns only.
  const std::string bonus(kCardRows[cfg::kOpeningBonusCardPosition].name);
  Start(light, bonus);
  GameSnapshot s = fx.match().GetSnapshot();
  s.TurnCount = 3;
  EXPECT_EQ(AIEngineBridge::ComputeDepth(s), 6);
  s.TurnCount = 4;
  EXPECT_EQ(AIEngineBridge::ComputeDepth(s), 4);
  EXPECT_EQ(AIEngineBridge::CardWeights().size(), 22u);
}

TEST_F(BridgeTest, WorkerLevelsCountTheGroundTheFirstAndTheSecondLevel) {
  Start();
  const GameSnapshot unplaced = fx.match().GetSnapshot();
  EXPECT_EQ(AIEngineBridge::HighestWorkerLevel(unplaced, unplaced.CurrentPlayer), 0);
  EXPECT_EQ(AIEngineBridge::HighestWorkerLevel(unplaced, 9), 0);
  // Heights 0-3 of the cells under a worker give 0, 1, 2 and 1.
  fx.PlaceAll({"b2", "d4", "b4", "d2"});
  GameSnapshot s = fx.match().GetSnapshot();
  auto cells = std::make_shared<GameSnapshot::CellGrid>(*s.Cells);
  const match::WorkerView& w = (*s.Workers)[1][0];
  const int expected[] = {0, 1, 2, 1};
  for (int h = 0; h <= 3; ++h) {
    match::CellView& cell = (*cells)[static_cast<std::size_t>(w.X)][static_cast<std::size_t>(w.Y)];
    cell = match::CellView(h, false, cell.WorkerOwner, cell.WorkerSlot, cell.Text, cell.Name);
    s.Cells = cells;
    EXPECT_EQ(AIEngineBridge::WorkerLevel(s, w), expected[h]) << h;
    EXPECT_EQ(AIEngineBridge::HighestWorkerLevel(s, 1), expected[h]) << h;
  }
}

TEST_F(BridgeTest, AChoiceLeavesTheChoiceMatchAsItWasAndPublishesALegalText) {
  Start();
  fx.PlaceAll({"b2", "d4", "b4", "d2"});
  ASSERT_EQ(bridge->match1->ReplayMoves(fx.match().GetHistoryCopy()).CurrentPlayer, fx.match().GetSnapshot().CurrentPlayer);
  const std::vector<std::string> before = bridge->match1->GetHistoryCopy();
  for (std::string_view mode : {cfg::kModes[0], cfg::kModes[2], std::string_view("Sleepy")}) {
    bridge->modeName = std::string(mode);
    bridge->state.store(kBridgeRunning);
    bridge->ComputeMove();
    EXPECT_EQ(bridge->state.load(), kBridgeFinished);
    EXPECT_TRUE(bridge->match1->IsLegal(bridge->chosenMove)) << mode << ": " << bridge->chosenMove;
    EXPECT_EQ(bridge->match1->GetHistoryCopy(), before) << mode;
  }
}

TEST_F(BridgeTest, ARandomMoveIsCheckedAndTheMatchComesBack) {
  Start();
  // The first player climbs onto level 1, so mode 1 plays at 40 % randomness
  // and every choice is safety-checked.
  for (std::string_view text : {"b2", "d4", "b4", "d2", "b2->b3", "blok:b2", "b4->a5", "blok:b4", "b3->b2"}) {
    Play(text);
  }
  const std::vector<std::string> legal = fx.LegalTexts();
  ASSERT_FALSE(legal.empty());
  const std::vector<std::string> before = bridge->match1->GetHistoryCopy();
  for (int k = 0; k < 3; ++k) {
    const std::optional<std::string> move = AIEngineBridge::ChooseMoveForLevel(*bridge->match1, AiLevel::Level(1));
    ASSERT_TRUE(move.has_value());
    EXPECT_TRUE(bridge->match1->IsLegal(*move)) << *move;
    EXPECT_EQ(bridge->match1->GetHistoryCopy(), before);
  }
}

TEST_F(BridgeTest, ProbedCandidatesComeBackOffTheMatch) {
  // A card whose once-a-game power is ready on the first turn.
  const std::string card = StartWithAReadyPower();
  if (card.empty()) GTEST_SKIP() << "no catalogue power shows a ready once-a-game power";
  const std::vector<std::string> before = bridge->match1->GetHistoryCopy();
  const std::optional<std::string> move = AIEngineBridge::AskAgent(*bridge->match1, AiLevel::Level(0));
  ASSERT_TRUE(move.has_value());
  EXPECT_TRUE(bridge->match1->IsLegal(*move)) << card << ": " << *move;
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), before);
}

TEST_F(BridgeTest, ADecisionWithABudgetEndsWithinItAndItsProbesLeaveTheMatchAlone) {
  // A card whose once-a-game power is ready on the first turn, so that the
  // candidates that use it are probed (side by side on copies of the match).
  const std::string card = StartWithAReadyPower();
  if (card.empty()) GTEST_SKIP() << "no catalogue power shows a ready once-a-game power";
  const std::vector<std::string> before = bridge->match1->GetHistoryCopy();
  // The fixed-depth level and the strongest timed one, each far above the
  // budget without it. The bound leaves room for a loaded machine: each
  // search checks the clock every few hundred nodes.
  constexpr double kBudget = 0.3;
  constexpr double kSlack = 3.0;
  for (int level : {5, 7}) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::optional<std::string> move =
        AIEngineBridge::ChooseMoveWithin(*bridge->match1, AiLevel::Level(level), kBudget);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(move.has_value()) << level;
    EXPECT_TRUE(bridge->match1->IsLegal(*move)) << card << " level " << level << ": " << *move;
    EXPECT_LT(seconds, kBudget + kSlack) << card << " level " << level;
    EXPECT_EQ(bridge->match1->GetHistoryCopy(), before) << level;
  }
}

TEST_F(BridgeTest, ProbesSideBySideFindTheCandidateProbesInTurnFind) {
  // A card whose once-a-game power is ready after the placements with at
  // least two steps that use it: the candidates probed.
  std::string card;
  std::vector<std::string> texts;
  for (const CardRow& row : kCardRows) {
    if (row.powerRawName.empty()) continue;
    Start(std::string(row.name), "");
    // A card that places its workers elsewhere is passed over.
    try {
      fx.PlaceAll({"b2", "d4", "b4", "d2"});
      bridge->match1->ReplayMoves(fx.match().GetHistoryCopy());
    } catch (const std::exception&) {
      continue;
    }
    const match::GameSnapshot s = bridge->match1->GetSnapshot();
    if (!AIEngineBridge::PowerTextHas(s, s.CurrentPlayer, cfg::kProbeMarker)) continue;
    texts.clear();
    for (const match::LegalMoveText& t : bridge->match1->GetLegalMoveTexts()) {
      if (!AIEngineBridge::PowerTextHas(bridge->match1->PreviewMove(t.Text), s.CurrentPlayer, cfg::kProbeMarker))
        texts.push_back(t.Text);
    }
    if (texts.size() >= 2) {
      card = std::string(row.name);
      break;
    }
  }
  if (card.empty()) GTEST_SKIP() << "no catalogue power is ready with two steps that use it";
  match::GameMatch& m = *bridge->match1;
  const match::GameSnapshot s0 = m.GetSnapshot();
  const std::vector<std::string> before = m.GetHistoryCopy();
  const AIEngineBridge::ProbeSetup probe{s0, s0.CurrentPlayer, &AiLevel::Level(3), 4};
  const DecisionClock unbounded(0.0);
  // In turn, on the match itself, each probe taken back.
  std::optional<std::size_t> inTurn;
  for (std::size_t i = 0; i < texts.size() && !inTurn; ++i) {
    int played = 0;
    const bool rejected = AIEngineBridge::ProbeRejects(m, texts[i], probe, unbounded, [&](std::string_view t) {
      ++played;
      return m.PlayMove(t);
    });
    for (; played > 0; --played) m.Undo();
    if (!rejected) inTurn = i;
  }
  ASSERT_EQ(m.GetHistoryCopy(), before);
  const std::optional<std::size_t> sideBySide = AIEngineBridge::FirstProbePassed(m, texts, probe, unbounded);
  EXPECT_EQ(sideBySide, inTurn) << card;
  EXPECT_EQ(m.GetHistoryCopy(), before);
  // Out of time before any probe starts: none passes, and the caller keeps
  // a candidate that does not use the power.
  const DecisionClock spent(1e-9);
  EXPECT_EQ(AIEngineBridge::FirstProbePassed(m, texts, probe, spent), std::nullopt);
}

TEST_F(BridgeTest, ResyncRebuildsEverySixMatchesFromTheHistory) {
  Start(std::string(kCardRows[10].name), std::string(kCardRows[11].name));
  fx.PlaceAll({"b2", "d4", "b4", "d2", "b2->b3", "blok:b2"});
  bridge->match3->Reset();
  bridge->modeName = std::string(cfg::kModes[4]);
  rules::GameState::SetVerbose(false);
  ASSERT_TRUE(bridge->ResyncMatches(cfg::kModes[1]));
  EXPECT_TRUE(rules::GameState::Verbose());
  rules::GameState::SetVerbose(false);
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  for (match::GameMatch* m : {bridge->match1.get(), bridge->match2.get(), bridge->match3.get(), bridge->match4.get(),
                              bridge->match5.get()}) {
    EXPECT_EQ(m->GetHistoryCopy(), history);
    EXPECT_TRUE(m->RedoList().empty());
    // The mode argument holds over the stored mode.
    EXPECT_EQ(m->GetAiLevel(), &AiLevel::Level(4));
    EXPECT_EQ(m->GetSnapshot().StatusText, fx.match().GetSnapshot().StatusText);
  }
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
  // A mode outside the five starts the games without a level; the kind
  // follows the controller's mode text.
  bridge->modeName = "Sleepy";
  ControllerFields::Links(fx.gm()).modeText = std::string(cfg::kKindOneCharacter) + "x";
  ASSERT_TRUE(bridge->ResyncMatches(""));
  EXPECT_EQ(bridge->match1->GetAiLevel(), nullptr);
  EXPECT_EQ(bridge->match1->GetAgentKind(), &match::AgentKind::Kind1());
  EXPECT_TRUE(bridge->match6->GetHistoryCopy().empty());
}

TEST_F(BridgeTest, AResyncThatCannotSucceedSaysSoAndLogsEveryTry) {
  Start();
  fx.OpenLog();
  ControllerFields::Board(fx.gm()).players.clear();  // an absent player fails every try
  classlib::LogCapture log;
  EXPECT_FALSE(bridge->ResyncMatches(""));
  EXPECT_TRUE(rules::GameState::Verbose());
  rules::GameState::SetVerbose(false);
  int tries = 0;
  for (const std::string& line : fx.LogLines())
    if (line.find(cfg::kResyncLogPrefix) != std::string::npos) ++tries;
  EXPECT_EQ(tries, cfg::kResyncTries);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, std::string(cfg::kResyncFailed)));
}

TEST_F(BridgeTest, AnEmptyControllerModeTextPlaysWithTheFirstKind) {
  Start();
  ControllerFields::Links(fx.gm()).modeText = std::string();
  EXPECT_TRUE(bridge->ResyncMatches(""));
  EXPECT_EQ(bridge->match1->GetAgentKind(), &match::AgentKind::Kind0());
  rules::GameState::SetVerbose(false);
}

}  // namespace
}  // namespace game
