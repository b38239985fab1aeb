#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/controller_fields.h"
#include "game/controller/routines/routine_steps.h"
#include "game/names/board_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/routines_config.h"
#include "game/testing/controller_fixture.h"
#include "platform/audio/emitter.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

namespace rc = routines;
using platform::Ref;

class ComputerTurnTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  Ref<AIEngineBridge> bridge;

  void SetUp() override {
    bridge = fx.gm().gameObject()->AddComponent<AIEngineBridge>();
    ControllerFields::Support(fx.gm()).aiBridge = bridge;
    fx.StartMatch();
    ControllerFields::Links(fx.gm()).modeText = "0";
    fx.PlaceAll({"b2", "d4", "b4", "d2"});
    ASSERT_TRUE(bridge->ResyncMatches(""));
    rules::GameState::SetVerbose(false);
    fx.OpenLog();
    ControllerFields::Busy(fx.gm())[BusyFlag::boardReady] = true;  // the board is set up: input may flow
  }

  // How many log lines hold the text.
  int LinesWith(std::string_view text) {
    int count = 0;
    for (const std::string& line : fx.LogLines())
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }

  // Frames until the condition holds, at most the limit; false when it never
  // did. The searches run on threads in real time, so each frame also gives
  // them a millisecond.
  template <class Condition>
  bool StepUntil(Condition condition, int limit = 30000) {
    for (int frame = 0; frame < limit; ++frame) {
      if (condition()) return true;
      platform::Engine::Step(0.05f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
};

TEST_F(ComputerTurnTest, TheComputersLegalMoveIsReadyForTheFrameLoop) {
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  EXPECT_EQ(bridge->state.load(), kBridgeRunning);
  ASSERT_TRUE(StepUntil([&] { return bridge->state.load() == kBridgeAccepted; }));
  EXPECT_TRUE(fx.match().IsLegal(bridge->chosenMove));
  bool logged = false;
  for (const std::string& line : fx.LogLines())
    logged = logged || line.find(std::string(rc::kComputerMovePrefix) + bridge->chosenMove) != std::string::npos;
  EXPECT_TRUE(logged);
  // The choice match is where it was.
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), fx.match().GetHistoryCopy());
}

// A match decided while the computer thinks (here as its winning step ends
// it before the build) gets no further move: nothing is logged as played and
// the bridge is free again.
TEST_F(ComputerTurnTest, AMatchDecidedWhileTheComputerThinksGetsNoMove) {
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  ControllerFields::Seats(fx.gm()).isGameOver = true;
  ASSERT_TRUE(StepUntil([&] { return bridge->state.load() == kBridgeIdle && !bridge->SearchRunning(); }, 3000));
  platform::Engine::RunFrames(20, 0.05f);
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
  for (const std::string& line : fx.LogLines()) EXPECT_EQ(line.find(rc::kComputerMovePrefix), std::string::npos) << line;
}

TEST_F(ComputerTurnTest, ASecondTurnWaitsWhileTheBridgeIsHeld) {
  bridge->state.store(kBridgeAccepted);
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  platform::Engine::RunFrames(20, 0.05f);
  EXPECT_EQ(bridge->state.load(), kBridgeAccepted);
  EXPECT_TRUE(bridge->chosenMove.empty());
  bridge->state.store(kBridgeIdle);
  ASSERT_TRUE(StepUntil([&] { return bridge->state.load() == kBridgeAccepted; }));
}

TEST_F(ComputerTurnTest, AnIllegalScriptedMoveIsLoggedAndChosenAgain) {
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), std::string(board_config::kScriptModeOnText));
  ControllerFields::CardRules(fx.gm()).scriptFlag = true;
  ControllerFields::Presentation(fx.gm()).sequenceFastForwarding = true;  // the tutorial's own routine is not started here
  const int ply = fx.match().CurrentState()->GetPlyCount();
  ControllerFields::Support(fx.gm()).sequenceList.assign(static_cast<std::size_t>(ply + 1), "a1->a2");
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  auto illegalLines = [&] { return LinesWith(rc::kIllegalComputerMove); };
  ASSERT_TRUE(StepUntil([&] { return illegalLines() >= 2; }));
  EXPECT_EQ(bridge->state.load() == kBridgeAccepted, false);
  // A legal scripted move is taken in place of the computed one.
  const std::string scripted = fx.LegalTexts().back();
  ControllerFields::Support(fx.gm()).sequenceList.back() = scripted;
  ASSERT_TRUE(StepUntil([&] { return bridge->state.load() == kBridgeAccepted; }));
  EXPECT_EQ(bridge->chosenMove, scripted);
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), "");
}

TEST_F(ComputerTurnTest, TheEvaluationMovesTheMusicByTheValueAndALevelTwoWorker) {
  platform::PlayerPrefs::SetString(std::string(config::kSoundSwitchKey), std::string(config::kSoundOnValue));
  auto board = platform::GameObject::New(std::string(config::kBoardRootName));
  auto emitter = board->AddComponent<platform::StudioEventEmitter>();
  GameManager& gm = fx.gm();
  struct Case {
    int mode;
    float value;
    bool levelTwo;
    int newMode;
    std::string_view text;
  } cases[] = {
      {1, -0.85f, false, 3, rc::kMusicAdvantageFromCalm},  {2, 0.9f, false, 3, rc::kMusicAdvantageFromTension},
      {3, 0.5f, true, 2, rc::kMusicTensionFromAdvantage}, {3, 0.5f, false, 1, rc::kMusicCalm},
      {1, 0.2f, true, 2, rc::kMusicTensionFromCalm},      {1, 0.2f, false, 1, ""},
      {3, 0.95f, true, 3, ""},
  };
  for (const Case& c : cases) {
    ControllerFields::Links(gm).mode = c.mode;
    ControllerFields::Scene(gm).musicModeText = "before";
    game::GameManager::RoutineSteps::ApplyEvaluationMusic(gm, c.value, c.levelTwo);
    EXPECT_EQ(gm.Links().mode, c.newMode) << c.mode << " " << c.value;
    EXPECT_EQ(gm.Scene().musicModeText, c.text.empty() ? std::string("before") : std::string(c.text));
  }
  (void)emitter;
}

TEST_F(ComputerTurnTest, TheEvaluationSearchesACopyAndLeavesTheGameAlone) {
  const std::vector<std::string> before = fx.match().GetHistoryCopy();
  ControllerFields::Links(fx.gm()).mode = 1;
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::PositionEvaluationRoutine(fx.gm()));
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::PositionEvaluationRoutine(fx.gm()));  // waits for the first one's thread
  ASSERT_TRUE(StepUntil([&] { return fx.gm().Links().evalFinished != nullptr && fx.gm().Links().evalFinished->load() &&
                                     bridge->match6->GetHistoryCopy() == before; }));
  platform::Engine::RunFrames(5);
  EXPECT_EQ(fx.match().GetHistoryCopy(), before);
  EXPECT_EQ(bridge->match6->GetHistoryCopy(), before);

  // Over: nothing starts.
  ControllerFields::Seats(fx.gm()).isGameOver = true;
  ControllerFields::Links(fx.gm()).evalFinished.reset();
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::PositionEvaluationRoutine(fx.gm()));
  platform::Engine::RunFrames(3);
  EXPECT_EQ(fx.gm().Links().evalFinished, nullptr);
}

// Plumb's marks at the set-up are five plies in a row of one player with
// some fifty choices each: the evaluation's search to its level's depth
// prunes nothing there and ran for minutes; it keeps its time budget now.
TEST(PositionEvaluation, APlumbMarkSetUpIsEvaluatedWithinTheBudget) {
  testing::ControllerFixture fx;
  const Ref<AIEngineBridge> bridge = fx.gm().gameObject()->AddComponent<AIEngineBridge>();
  ControllerFields::Support(fx.gm()).aiBridge = bridge;
  fx.StartMatch("Plumb", "");
  ControllerFields::Links(fx.gm()).modeText = "0";
  fx.PlaceAll({"b2", "d4", "b4", "d2"});
  ASSERT_GT(fx.LegalTexts().size(), 40u) << "the marks' set-up is expected next";
  rules::GameState::SetVerbose(false);
  ControllerFields::Busy(fx.gm())[BusyFlag::boardReady] = true;
  ControllerFields::Links(fx.gm()).mode = 1;
  const auto t0 = std::chrono::steady_clock::now();
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::PositionEvaluationRoutine(fx.gm()));
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  const double bound = rc::kEvaluationSeconds + 2.0;
  while (seconds() < bound &&
         !(fx.gm().Links().evalFinished != nullptr && fx.gm().Links().evalFinished->load())) {
    platform::Engine::Step(0.05f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(fx.gm().Links().evalFinished, nullptr);
  EXPECT_TRUE(fx.gm().Links().evalFinished->load()) << "still searching after " << seconds() << " s";
  EXPECT_EQ(bridge->match6->GetHistoryCopy(), fx.match().GetHistoryCopy());
}

TEST_F(ComputerTurnTest, EvaluationsThatWaitForTheSameSearchGoOnOneAfterTheOther) {
  // Neither resets the evaluation match under the other's search.
  const std::vector<std::string> before = fx.match().GetHistoryCopy();
  ControllerFields::Links(fx.gm()).mode = 1;
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::PositionEvaluationRoutine(fx.gm()));
  platform::Engine::RunFrames(2);  // its search runs
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::PositionEvaluationRoutine(fx.gm()));
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::PositionEvaluationRoutine(fx.gm()));
  std::shared_ptr<std::atomic<bool>> seen = fx.gm().Links().evalFinished;
  int searches = 0;
  ASSERT_TRUE(StepUntil([&] {
    if (fx.gm().Links().evalFinished != seen) {
      // A new search starts only once the one before it has ended.
      EXPECT_TRUE(seen->load());
      seen = fx.gm().Links().evalFinished;
      ++searches;
    }
    return searches == 2 && seen->load();
  }));
  EXPECT_EQ(bridge->match6->GetHistoryCopy(), before);

  platform::Engine::RunFrames(5);
  EXPECT_EQ(fx.gm().Links().evalFinished, seen);  // no further search
}

// A bridge put back to idle while a turn's search runs lets a second turn
// claim it. That turn waits for the search and then decides itself; the first
// turn, overtaken, publishes nothing: its choice was once taken as the second
// turn's, or accepted while the second turn's search had cleared the text.
TEST_F(ComputerTurnTest, ABridgePutBackToIdleMidSearchLetsNoSecondSearchStart) {
  // Level 7 in the opening searches for about half a second: long enough for
  // a second turn to reach its start while the first one still searches.
  bridge->modeName = "Relentless";
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  ASSERT_TRUE(StepUntil([&] { return bridge->ComputationsInFlight() == 1; }));
  // Another stage resets the bridge to idle too early, and a second turn starts.
  bridge->state.store(kBridgeIdle);
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  int most = 0;
  ASSERT_TRUE(StepUntil([&] {
    most = std::max(most, bridge->ComputationsInFlight());
    return bridge->state.load() == kBridgeAccepted && !bridge->SearchRunning();
  }));
  EXPECT_EQ(most, 1);
  EXPECT_TRUE(fx.match().IsLegal(bridge->chosenMove));
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), fx.match().GetHistoryCopy());
  // While a search runs, the matches are not rebuilt under it either.
  bridge->state.store(kBridgeIdle);
  platform::Engine::RunFrames(5, 0.05f);
  bridge->state.store(kBridgeIdle);
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  ASSERT_TRUE(StepUntil([&] { return bridge->SearchRunning(); }));
  EXPECT_FALSE(bridge->ResyncMatches(""));
  ASSERT_TRUE(StepUntil([&] { return bridge->state.load() == kBridgeAccepted; }));
}

// Put back to idle after the first turn's search but before it accepts its
// text: the second turn that claims the bridge then decides, and the first
// one accepts nothing (the frame would play its text, then the second one's).
TEST_F(ComputerTurnTest, ATurnOvertakenBeforeItsAcceptAcceptsNothing) {
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  auto movesLogged = [&] { return LinesWith(rc::kComputerMovePrefix); };
  ASSERT_TRUE(StepUntil([&] { return movesLogged() == 1; }));
  ASSERT_EQ(bridge->state.load(), kBridgeFinished);
  bridge->state.store(kBridgeIdle);
  // A frame later the second turn claims the bridge: its wait before the
  // search then ends a frame after the first turn's wait before the accept.
  platform::Engine::Step(0.05f);
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  bool searched = false;
  bool acceptedEarly = false;
  ASSERT_TRUE(StepUntil([&] {
    searched = searched || bridge->SearchRunning();
    const bool accepted = bridge->state.load() == kBridgeAccepted;
    acceptedEarly = acceptedEarly || (accepted && !searched);
    return searched && accepted && !bridge->SearchRunning();
  }));
  EXPECT_FALSE(acceptedEarly);
  EXPECT_EQ(movesLogged(), 2);
  EXPECT_TRUE(fx.match().IsLegal(bridge->chosenMove));
}

// While the computer decides, the frame goes on with the bridge: the
// dispatch's cases copy the chosen text before they look at the state, and
// a discarded text sets the mode for the next decision. A second turn that
// claimed the bridge while it was put back to idle reaches its start while
// the first one's search holds the choice match. None of this may touch
// what the search thread uses (ThreadSanitizer's build sees it), and the
// choice that comes out is legal and taken once.
TEST_F(ComputerTurnTest, TheFrameUsesTheBridgeFreelyWhileTheComputerDecides) {
  bridge->modeName = "Relentless";
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  platform::Engine::Step(0.05f);
  bridge->state.store(kBridgeIdle);  // put back to idle before its search starts
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  int most = 0;
  std::size_t seen = 0;
  bool searched = false;
  ASSERT_TRUE(StepUntil([&] {
    searched = searched || bridge->SearchRunning();
    most = std::max(most, bridge->ComputationsInFlight());
    seen += bridge->chosenMove.size();
    if (bridge->SearchRunning()) bridge->modeName = "Relaxed";
    return searched && bridge->state.load() == kBridgeAccepted && !bridge->SearchRunning();
  }));
  EXPECT_EQ(most, 1);
  EXPECT_TRUE(fx.match().IsLegal(bridge->chosenMove)) << bridge->chosenMove << " " << seen;
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), fx.match().GetHistoryCopy());
}

// The frames while the computer thinks at level 7: the turn runs through
// the controller's coroutine and the engine's frames go on at a
// 60-per-second pace while the search runs on its thread. A frame that waited
// for the search would last about as long as the search itself, and the
// search would then span a frame or two; so the longest frame is measured
// against the search's own time and the frames it spans are counted (a busy
// machine stretches frames, but not to a quarter of the search). The figures
// are reported as test properties.
TEST_F(ComputerTurnTest, FramesKeepRunningWhileTheComputerThinksAtLevelSeven) {
  // A position past the opening, where level 7 uses its own limits.
  for (int ply = 0; ply < 8 && !fx.LegalTexts().empty(); ++ply) fx.Play(fx.LegalTexts()[static_cast<std::size_t>(ply * 7) % fx.LegalTexts().size()]);
  ASSERT_TRUE(bridge->ResyncMatches(""));
  bridge->modeName = "Relentless";
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  fx.gm().StartCoroutine(game::GameManager::RoutineSteps::AiTurnRoutine(fx.gm()));
  double longest = 0.0;
  double longestWhileSearching = 0.0;
  double total = 0.0;
  int frames = 0;
  int framesWhileSearching = 0;
  bool searchSeen = false;
  Clock::time_point searchStart{}, searchEnd{};
  while (bridge->state.load() != kBridgeAccepted && Clock::now() - start < std::chrono::seconds(120)) {
    const bool searchingBefore = bridge->SearchRunning();
    const auto before = Clock::now();
    if (searchingBefore && !searchSeen) {
      searchSeen = true;
      searchStart = before;
    }
    platform::Engine::Step(1.0f / 60.0f);
    const auto after = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(after - before).count();
    // A frame that began while the search ran, or during which it ran.
    if (searchingBefore || bridge->SearchRunning()) {
      longestWhileSearching = std::max(longestWhileSearching, ms);
      ++framesWhileSearching;
      searchEnd = after;
    }
    longest = std::max(longest, ms);
    total += ms;
    ++frames;
    std::this_thread::sleep_until(before + std::chrono::microseconds(16667));
  }
  ASSERT_EQ(bridge->state.load(), kBridgeAccepted);
  ASSERT_TRUE(searchSeen) << "the search was never seen running";
  const double turn = std::chrono::duration<double>(Clock::now() - start).count();
  const double searchMs = std::chrono::duration<double, std::milli>(searchEnd - searchStart).count();
  RecordProperty("longest_frame_ms", std::to_string(longest));
  RecordProperty("mean_frame_ms", std::to_string(frames > 0 ? total / frames : 0.0));
  RecordProperty("turn_seconds", std::to_string(turn));
  RecordProperty("search_ms", std::to_string(searchMs));
  RecordProperty("frames_while_searching", std::to_string(framesWhileSearching));
  std::printf("level-7 turn: %.2f s over %d frames, longest frame %.3f ms, mean %.3f ms; search %.0f ms over %d frames, "
              "longest of them %.3f ms\n",
              turn, frames, longest, frames > 0 ? total / frames : 0.0, searchMs, framesWhileSearching,
              longestWhileSearching);
  // Level 7 thinks for a good part of a second at least: long enough to
  // tell frames that go on from frames that wait.
  ASSERT_GT(searchMs, 200.0);
  EXPECT_LT(longestWhileSearching, searchMs / 4.0);
  EXPECT_GE(framesWhileSearching, 10);
}

}  // namespace
}  // namespace game
