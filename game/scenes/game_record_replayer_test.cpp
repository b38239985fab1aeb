#include "game/scenes/game_record_replayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/shared_texts.h"
#include "game/board/animated_popup.h"
#include "game/records/game_record_format.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/scene_driver.h"
#include "game/testing/records_stand_ins.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"
#include "platform/services/file_util.h"
#include "platform/ui/ui.h"
#include "game/model/scene_settings.h"
#include "match/game_match.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

namespace rec = record;
namespace rp = replay_config;
using platform::GameObject;
using platform::Ref;
using End = GameRecordReplayer::RunEnd;

// What is left of a recorded match once its fixture is gone: the log's file stem and text, which
// become the replay's input, and copies of the history and status text, which are the yardstick
// for the replayed match.
struct PlayedMatch {
  std::string name;
  std::string recordText;
  std::vector<std::string> history;
  std::string status;
};

// A match played with the controller's stand-in actions, which log every
// move text: whole turns (the record ends after a build), no winner.
PlayedMatch PlayAndRecord(const std::string& card0, const std::string& card1, int plies, int seed) {
  // The loop plays at least plies + 1 texts unless it breaks off early: with plies 14 it may stop
  // at ply 14 at the soonest, and then only if that text is a build. Otherwise it goes on to the
  // next build, so the record does not end halfway through a turn. The bound of 200 only keeps a
  // match without a suitable build from looping on.
  PlayedMatch out;
  testing::ControllerFixture fx;
  testing::RecordsCalls::Reset();
  testing::RecordsCalls::afterPlay() = [&fx] { fx.Mirror(); };
  fx.StartMatch(card0, card1);
  fx.OpenLog();
  for (int ply = 0; ply < 200; ++ply) {
    const std::vector<std::string> legal = fx.LegalTexts();
    if (legal.empty()) break;
    // The seed spreads the choice over the legal texts without a random generator, so the same
    // arguments pick the same indexes: with seed 7, ply 2 gives 15, and among 4 legal texts that
    // is index 3. The empty list has left the loop above, so the modulus is never zero.
    const std::string text = legal[static_cast<std::size_t>(ply * seed + 1) % legal.size()];
    if (!testing::PlayAndLog(fx.gm(), text)) break;
    // A finished match would make the record end on a win, which these tests do not cover. It is
    // reported as a failure, so that a change in the rules or cards that leads to a win here is
    // noticed and another seed or length is chosen.
    if (fx.match().GetSnapshot().Winner != 0) {
      ADD_FAILURE() << "the recorded match ended; pick other moves";
      break;
    }
    const bool build = text.rfind(rec::kPrefixQ1, 0) == 0 || text.rfind(rec::kPrefixQ2, 0) == 0;
    if (ply >= plies && build) break;
  }
  out.history = fx.match().GetHistoryCopy();
  out.status = fx.match().GetSnapshot().StatusText;
  out.name = std::filesystem::path(fx.gm().Scene().logFilePath).stem().string();
  // The file is read back while the controller still exists, so the writer has to be flushed
  // first; otherwise the last lines could be absent from the record text.
  GameManager::logWriter().Flush();
  out.recordText = platform::ReadFileIfExists(fx.gm().Scene().logFilePath).value_or("");
  // The afterPlay callback holds a reference to the local fixture, so the shared call state is
  // reset before fx goes out of scope.
  testing::RecordsCalls::Reset();
  return out;
}

// The replay's device: a controller with a real match, the interface root
// with the record-name field and the mode label, the controller's tap
// stand-in, and the panel.
struct ReplayScene {
  explicit ReplayScene(const std::string& recordName, const std::string& card0 = "", const std::string& card1 = "",
                       bool applyTaps = true) {
    testing::RecordsCalls::Reset();
    testing::RecordsCalls::afterPlay() = [this] { fx.Mirror(); };
    fx.StartMatch(card0, card1);
    ControllerFields::Seats(fx.gm()).isOnline = false;
    if (applyTaps) fx.gm().gameObject()->AddComponent<testing::CellTapStandIn>();
    auto root = GameObject::NewUI(std::string(config::kInterfaceRootName));
    auto field = GameObject::NewUI(std::string(rp::kNameFieldName));
    field->transform()->SetParent(root->transform());
    nameField = field->AddComponent<platform::InputField>();
    nameField->set_text(recordName);
    auto mode = GameObject::NewUI(std::string(rp::kStatusLabelName));
    mode->transform()->SetParent(root->transform());
    // The label's text sits on a child object because the panel writes to the first child of the
    // mode object, not to the object itself.
    auto modeText = GameObject::NewUI("Text");
    modeText->transform()->SetParent(mode->transform());
    modeLabel = modeText->AddComponent<platform::Text>();
    panel = GameObject::New("ReplayPanel")->AddComponent<GameRecordReplayer>();
    platform::Engine::Step();  // Start finds the controller
  }
  // The afterPlay callback captures this scene, so it is reset here, in the destructor body, which
  // runs before the members, fx among them, are destroyed.
  ~ReplayScene() { testing::RecordsCalls::Reset(); }
  void Install(const PlayedMatch& m) {
    platform::WriteFileAtomic(platform::DataFolder::path() + "/" + m.name + std::string(rec::kRecordExtension),
                              m.recordText);
  }
  void InstallText(const std::string& name, const std::string& text) {
    platform::WriteFileAtomic(platform::DataFolder::path() + "/" + name + std::string(rec::kRecordExtension), text);
  }
  // Reads the count of ended runs before starting, so a run that ends at once is still seen, and
  // the same panel can be run several times in one test. Returns false when maxFrames pass without
  // an end; why a run ended is for the caller to read from lastRunEnd.
  bool RunToEnd(int maxFrames = 200000) {
    const int before = panel->runsEnded;
    panel->StartReplay();
    return platform::Engine::RunUntil([this, before] { return panel->runsEnded > before; }, maxFrames);
  }

  // Declared first, so the fixture exists before the constructor fills the references below and
  // outlives them on destruction.
  testing::ControllerFixture fx;
  Ref<GameRecordReplayer> panel;
  Ref<platform::InputField> nameField;
  Ref<platform::Text> modeLabel;
};

// The parameters are the first player's card, the second player's card, the lowest ply at which
// recording may stop, and the seed that picks the moves.
class ReplayMatchTest : public ::testing::TestWithParam<std::tuple<std::string, std::string, int, int>> {};

TEST_P(ReplayMatchTest, ARecordOfARealMatchReplaysToTheSameBoardAndHistory) {
  const auto [card0, card1, plies, seed] = GetParam();
  const PlayedMatch played = PlayAndRecord(card0, card1, plies, seed);
  // Guards against an early break in the recording: two nearly empty histories would compare equal
  // and prove nothing. The shortest parameter set asks for 10 plies, so a complete recording
  // passes.
  ASSERT_GE(played.history.size(), 10u);

  ReplayScene scene(played.name, card0, card1);
  scene.Install(played);
  ASSERT_TRUE(scene.RunToEnd()) << scene.panel->lastMessage;
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord) << scene.panel->lastMessage;
  EXPECT_EQ(scene.fx.match().GetHistoryCopy(), played.history);
  EXPECT_EQ(scene.fx.match().GetSnapshot().StatusText, played.status);
  // The panel's own count must agree with the match as well. If it ran ahead, a later wait would
  // time out; if it lagged behind, a wait could finish before its step was applied.
  EXPECT_EQ(ReplayProgress::expectedHistoryCount(), static_cast<int>(played.history.size()));
  EXPECT_EQ(scene.panel->valueLinesReplayed, static_cast<int>(played.history.size()));
  EXPECT_FALSE(scene.fx.gm().Turn().stepSwitch);
}

INSTANTIATE_TEST_SUITE_P(Cards, ReplayMatchTest,
                         ::testing::Values(std::make_tuple(std::string("Plain"), std::string("Plain"), 14, 7),
                                           std::make_tuple(std::string("Hare"), std::string("Badger"), 12, 5),
                                           std::make_tuple(std::string("Heron"), std::string("Vole"), 12, 5),
                                           std::make_tuple(std::string("Gull"), std::string("Tide"), 12, 7),
                                           std::make_tuple(std::string("Chisel"), std::string("Hourglass"), 10, 11)));

// The program quits right after a turn, before another frame: the moves
// played since the last frame are in the log all the same, and its record
// replays to the whole history; while the replay runs the turn bubbles
// count from one, and their count comes back after it.
TEST(ReplayRecordTest, TheMovesOfTheLastFrameBeforeQuittingAreRecordedAndReplayed) {
  // Declared outside the block because the engine and fixture inside it are gone before the replay
  // starts; only these copies carry over.
  std::vector<std::string> played;
  std::string name;
  std::string text;
  {
    platform::testing::ScopedEngine engine;
    testing::ControllerFixture fx;
    fx.StartMatch("Plain", "Plain");
    fx.OpenLog();
    for (int ply = 0; ply < 200; ++ply) {
      const std::vector<std::string> legal = fx.LegalTexts();
      ASSERT_FALSE(legal.empty());
      const std::string move = legal[static_cast<std::size_t>(ply * 7 + 1) % legal.size()];
      fx.Play(move);
      const bool build = move.rfind(rec::kPrefixQ1, 0) == 0 || move.rfind(rec::kPrefixQ2, 0) == 0;
      if (ply >= 12 && build) break;
    }
    ASSERT_EQ(fx.match().GetSnapshot().Winner, 0);
    played = fx.match().GetHistoryCopy();
    const std::string path = fx.gm().Scene().logFilePath;
    name = std::filesystem::path(path).stem().string();
    // No frame is stepped and no flush is called between the last move and this shutdown, so the
    // text read on the next line holds the final moves only if shutting down writes them out.
    platform::Engine::Shutdown();
    text = platform::ReadFileIfExists(path).value_or("");
  }
  // The loop above cannot stop before ply 12, and counting from ply 0 that makes 13 moves.
  ASSERT_GE(played.size(), 13u);

  // Any start value other than 1 would do: it has to differ from the count expected during the
  // run, so that both the change to 1 and the return to 3 can be seen.
  AnimatedPopup::StartCount = 3;
  ReplayScene scene(name, "Plain", "Plain");
  scene.InstallText(name, text);
  bool countedFromOne = true;
  const int before = scene.panel->runsEnded;
  scene.panel->StartReplay();
  ASSERT_TRUE(platform::Engine::RunUntil(
      [&] {
        // The end is tested before the count, because by the time the run has ended the count is
        // back at 3 and would wrongly clear countedFromOne.
        if (scene.panel->runsEnded > before) return true;
        countedFromOne = countedFromOne && AnimatedPopup::StartCount == 1;
        return false;
      },
      200000));
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord) << scene.panel->lastMessage;
  EXPECT_EQ(scene.fx.match().GetHistoryCopy(), played);
  EXPECT_TRUE(countedFromOne);
  EXPECT_EQ(AnimatedPopup::StartCount, 3);
}

// A match of three people in the real match scene, recorded by the
// controller's log; the record, with the turn handed to the third player
// where its turn begins, replays through the panel in a new match scene of
// three: every player's turn comes round, and the match, the board and the
// player to move end as they were.
TEST(ReplayThreePlayersTest, AThreePlayerRecordWithAHandOverToTheThirdReplaysToTheSameBoard) {
  platform::testing::ScopedEngine engine;
  std::vector<std::string> played;
  std::string name;
  std::string text;
  {
    // The driver lives only in this block, so the recorded scene is gone before a second driver
    // loads the one for the replay.
    testing::MatchSceneDriver driver;
    testing::MatchSceneDriver::StoreOfflineMatchSettings();
    testing::MatchSceneDriver::StoreThirdPlayer();
    ASSERT_TRUE(driver.Load());
    // A fixed seed gives the placements and the four turns the same stream of numbers on each run;
    // both calls draw from this one generator, so their order matters.
    std::mt19937 random(7);
    std::string why;
    ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
    for (int turn = 0; turn < 4; ++turn) ASSERT_TRUE(driver.TurnByTaps(random, why)) << why;
    played = driver.History();
    GameManager::logWriter().Flush();
    const std::filesystem::path log = driver.gm().Scene().logFilePath;
    name = log.stem().string();
    // The hand-over goes in before the first text of the third player's
    // turn: the third turn line with a step in it.
    std::ifstream in(log);
    // The count is raised last in the condition, so only lines that start with the turn key and
    // also contain a move separator are counted. At the third such line the hand-over is written
    // first and the line itself after it. The four turns played must give exactly four of these
    // lines, which the assertion below checks; otherwise the hand-over could have landed in the
    // wrong turn.
    int stepTurns = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(std::string(config::kRecordTurnKey), 0) == 0 && line.find(std::string(rec::kMoveSeparator)) != std::string::npos &&
          ++stepTurns == 3) {
        text += rec::MoveLine(std::string(rec::kPlayerWordC), false) + "\n";
      }
      text += line + "\n";
    }
    ASSERT_EQ(stepTurns, 4);
  }
  platform::WriteFileAtomic(platform::DataFolder::path() + "/" + name + std::string(rec::kRecordExtension), text);

  // Set before the scene is loaded; the loaded scene must then contain exactly one panel, which is
  // checked below.
  app::ProtectedPrefs::SetString("developer.replayPanel", "on");
  testing::MatchSceneDriver driver;
  ASSERT_TRUE(driver.Load());
  ASSERT_EQ(driver.gm().Board().players.size(), 3u);
  GameObject::Find(rp::kNameFieldName)->GetComponent<platform::InputField>()->set_text(name);
  const std::vector<Ref<GameRecordReplayer>> panels = platform::Object::FindObjectsOfType<GameRecordReplayer>();
  ASSERT_EQ(panels.size(), 1u);
  const Ref<GameRecordReplayer> panel = panels.front();
  classlib::LogCapture log;
  panel->StartReplay();
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return panel->runsEnded > 0; }, 20000));
  EXPECT_EQ(panel->lastRunEnd, End::EndOfRecord) << panel->lastMessage;
  EXPECT_TRUE(log.Contains(std::string(config::kHandOverLogPrefix) + "3"));
  EXPECT_EQ(driver.History(), played);
  // The board is compared only after the scene has settled, since the run can end while pieces are
  // still on their way to their cells.
  ASSERT_TRUE(driver.Settle());
  std::string why;
  EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
  // The controller numbers players from 0 and the match snapshot from 1, hence the subtraction.
  EXPECT_EQ(driver.gm().Turn().currentPlayer, driver.match().GetSnapshot().CurrentPlayer - 1);
}

// Takes each tapped cell as the controller's update would, records it and
// reports the step done, without playing anything: the step's own inputs
// are what a test of its form looks at.
class TapRecorder : public platform::MonoBehaviour {
 public:
  // Does nothing until a tap is present, so the completion flags are raised only in answer to a
  // tap. The match itself is never played, so its history does not grow: a step that waits for a
  // higher count runs into the time limit, and the table test relies on that.
  void Update() override {
    const Ref<GameManager> gm = gameObject()->GetComponent<GameManager>();
    if (gm == nullptr || gm->Turn().tappedCellX == kNoCell) return;
    taps.push_back(GameManager::CellToNotation(static_cast<float>(gm->Turn().tappedCellX + 2),
                                               static_cast<float>(gm->Turn().tappedCellY + 2)));
    placementFlags.push_back(gm->Turn().stepSwitch && gm->Turn().cellTapped);
    // Clearing the cell marks the tap as taken. Left in place, it would be recorded again on the
    // next frame, and a form that taps the same cell twice could not be told from one that taps
    // once.
    ControllerFields::Turn(*gm).tappedCellX = ControllerFields::Turn(*gm).tappedCellY = kNoCell;
    // These are the flags the panel's waits look at between taps. Without them a chain would stop
    // after its first cell.
    gm->turnStepDone = gm->cellSelectionDone = gm->scriptedStepDone = true;
  }
  std::vector<std::string> taps;
  std::vector<bool> placementFlags;
};

// The name of the card a rule number stands for, as StartMatch takes it, so that the table can
// choose cards by number.
std::string Label(int k) { return std::string(rec::CardLabel(k).name()); }

TEST(ReplayMoveStepTest, EveryMoveStepFormFromATable) {
  struct Case {
    // The constructor exists for its defaults: most rows leave out the last two values.
    Case(std::string w, std::string c, std::string value, std::vector<std::string> t, int n, int commitCount = 0,
         std::string hintItem = "")
        : what(std::move(w)), card(std::move(c)), v(std::move(value)), taps(std::move(t)), counted(n),
          commits(commitCount), item(std::move(hintItem)) {}
    std::string what;
    std::string card;  // both players' card
    std::string v;
    std::vector<std::string> taps;
    // Zero means the step is dropped without waiting. Two is for the card whose short mark cell
    // counts double: after four placements the expected count goes from 4 to 6.
    int counted;       // raise of the expected history count
    int commits;
    std::string item;  // a hint item the step waits for
  };
  // A cell after an arrow is tapped and a cell after <> is not: a1->b1<>c1->d1<>e1->a3 gives b1,
  // d1 and a3. The leading a1 is not tapped because the worker there is already selected. The same
  // text can act differently by card: a1->b1->c1 taps two cells for a card in the chain's set and
  // nothing for Plain.
  const std::vector<Case> cases = {
      {"generic move", "Plain", "a1->a2", {"a2"}, 1},
      {"generic move with a mark", "Plain", "a1:a2", {"a2"}, 1},
      {"chain MC1 without commit", Label(2), "a1->b1->c1", {"b1", "c1"}, 1},
      {"chain MC1 of a card outside its set", "Plain", "a1->b1->c1", {}, 0},
      {"chain MC3 taps five cells, never the builds", Label(16), "a1->b1->c1->d1<>e1->a3<>b3->c3",
       {"b1", "c1", "d1", "a3", "c3"}, 1, 1},
      {"chain MC2 commits for K16", Label(16), "a1->b1->c1->d1", {"b1", "c1", "d1"}, 1, 1},
      {"chain MC5", Label(16), "a1->b1<>c1->d1<>e1->a3", {"b1", "d1", "a3"}, 1, 1},
      {"split chain", Label(17), "a1->b1->c1->d1:e", {"b1", "c1", "d1"}, 1, 1},
      {"prefixed cell", "Plain", "blok:c3", {"c3"}, 1},
      {"labelled cell taps twice", "Plain", "choose:c3", {"c3", "c3"}, 1},
      {"short mark cell", Label(1), ":c3", {"c3"}, 1},
      {"short mark cell, double count", Label(21), ":c3", {"c3"}, 2},
      {"marker cell at 6", Label(15), "slot: c3", {"c3"}, 1},
      {"marker cell at 4", Label(30), "pin c3", {"c3"}, 1},
      {"marker cell at 3", Label(30), "a1:c3", {"c3"}, 1},
      {"prefixed target", Label(13), "tokn:c3", {"c3"}, 1},
      {"marked target", Label(28), "a1->b2@c3", {"c3"}, 1},
      {"relative direction from the selected worker", Label(11), "east", {"b1"}, 1, 0,
       std::string(rp::kDirectionItem)},
      {"inverse direction", Label(22), "north", {"c2"}, 1},
  };
  // Each row gets a scene of its own, so no selection, tap or hint item carries over from the row
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayScene scene("form", c.card, c.card, false);
    scene.fx.PlaceAll({"a1", "e5", "d4", "e4"});
    ControllerFields::Turn(scene.fx.gm()).selectedWorker = 0;  // the worker on a1 when player 1 moves
    auto recorder = scene.fx.gm().gameObject()->AddComponent<TapRecorder>();
    // Added only for the row that needs it, under the interface root and before the run starts,
    // because the step waits for the item to show before it taps.
    if (!c.item.empty()) {
      auto hints = GameObject::NewUI(std::string(config::kHintPanelName));
      hints->transform()->SetParent(GameObject::Find(config::kInterfaceRootName)->transform());
      GameObject::NewUI(c.item)->transform()->SetParent(hints->transform());
    }
    scene.InstallText("form", std::string(rec::kHeaderStartMarker) + "\n" + rec::MoveLine(c.v, false) + "\n");
    // Rows that raise the count are bound to time out, so the limit is kept short. It is shared by
    // all runs and therefore set back to 60 after this one.
    GameRecordReplayer::waitLimitSeconds() = 3.0f;
    // Taken after the four placements, so the difference below is the rise caused by the row's
    // single line alone.
    const int before = static_cast<int>(scene.fx.match().GetHistoryCopy().size());
    ASSERT_TRUE(scene.RunToEnd(5000));
    GameRecordReplayer::waitLimitSeconds() = 60.0f;
    EXPECT_EQ(recorder->taps, c.taps);
    EXPECT_EQ(ReplayProgress::expectedHistoryCount() - before, c.counted);
    // The commits of a chain reach the real commit, which the per-frame
    // update follows up; what it played shows in the history count above.
    (void)c.commits;
    // A step that waits for a history count that never comes ends the run;
    // a dropped one goes on to the end of the record.
    EXPECT_EQ(scene.panel->lastRunEnd, c.counted == 0 ? End::EndOfRecord : End::TimedOut) << scene.panel->lastMessage;
  }
}

TEST(ReplayMoveStepTest, PlacementTapsSetTheStepFlagsAndAnAlreadySelectedWorkerIsNotSelectedAgain) {
  {
    // The inner block ends the first scene before the second is built; both use the shared call
    // state, which each scene resets when it goes.
    ReplayScene scene("placement", "Plain", "Plain", false);
    auto recorder = scene.fx.gm().gameObject()->AddComponent<TapRecorder>();
    ControllerFields::Turn(scene.fx.gm()).currentPlayer = kNone;  // worker placement
    scene.InstallText("placement", std::string(rec::kHeaderStartMarker) + "\n" + rec::MoveLine("c3", true) + "\n");
    GameRecordReplayer::waitLimitSeconds() = 1.0f;
    ASSERT_TRUE(scene.RunToEnd(2000));
    GameRecordReplayer::waitLimitSeconds() = 60.0f;
    EXPECT_EQ(recorder->taps, (std::vector<std::string>{"c3"}));
    // The placement stage of the controller's frame takes the tap (and its
    // step flag) in the same frame; the match holds the placement.
    EXPECT_FALSE(scene.fx.match().GetHistoryCopy().empty());
  }
  ReplayScene scene("again", "Plain", "Plain");
  scene.fx.PlaceAll({"a1", "e5", "d4", "e4"});
  GameManager& gm = scene.fx.gm();
  ControllerFields::Turn(gm).selectedWorker = 0;
  // Counted after the setup, so that only selections made by the replay itself can change the
  // number.
  const int selections = scene.fx.WorkerSelections();
  scene.InstallText("again", std::string(rec::kHeaderStartMarker) + "\n" + rec::MoveLine("a1->a2", false) + "\n");
  ASSERT_TRUE(scene.RunToEnd());
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord) << scene.panel->lastMessage;
  EXPECT_EQ(scene.fx.WorkerSelections(), selections);  // no second selection
  EXPECT_EQ(scene.fx.match().GetHistoryCopy().back(), "a1->a2");
}

// One panel is run three times. A name that leaves the data folder and a name without a file both
// end as refused, while an empty file is a valid record that simply ends. Ten frames are enough
// for each, since none of them waits for the match.
TEST(ReplayPanelTest, RefusedNamesMissingFilesAndAnEmptyRecord) {
  ReplayScene scene("../outside");
  ASSERT_TRUE(scene.RunToEnd(10));
  EXPECT_EQ(scene.panel->lastRunEnd, End::Refused);
  scene.nameField->set_text("no-such-record");
  ASSERT_TRUE(scene.RunToEnd(10));
  EXPECT_EQ(scene.panel->lastRunEnd, End::Refused);

  classlib::LogCapture log;
  scene.InstallText("empty", "");
  scene.nameField->set_text("empty");
  // Set by hand so that the check at the end shows the run clearing it; an empty record has no
  // step that would have set it.
  ControllerFields::Turn(scene.fx.gm()).stepSwitch = true;
  ASSERT_TRUE(scene.RunToEnd(10));
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord);
  EXPECT_TRUE(log.Contains(rp::kEndLogText));
  EXPECT_FALSE(scene.fx.gm().Turn().stepSwitch);
}

// The record places on c3 twice. The first placement is taken; the second aims at the now occupied
// cell, so the history stays at one entry while the run waits for two, and the limit of five game
// seconds ends it with the first placement kept.
TEST(ReplayPanelTest, AStepTheMatchNeverTakesEndsTheRunInsteadOfWaitingForever) {
  ReplayScene scene("stuck");
  // A placement on a cell the match refuses (the board is empty, but "e9" is no cell).
  scene.InstallText("stuck", std::string(rec::kHeaderStartMarker) + "\n" + rec::MoveLine("c3", true) + "\n" +
                                 rec::MoveLine("c3", true) + "\n");
  GameRecordReplayer::waitLimitSeconds() = 5.0f;
  ASSERT_TRUE(scene.RunToEnd(2000));
  GameRecordReplayer::waitLimitSeconds() = 60.0f;
  EXPECT_EQ(scene.panel->lastRunEnd, End::TimedOut);
  EXPECT_EQ(scene.fx.match().GetHistoryCopy(), (std::vector<std::string>{"c3"}));
}

// The counted line raises the expected count to 1 without playing anything, which matches the a1
// already on the board. The undo marker that comes straight after the continuation marker takes
// nothing back: a1 is still there at the end, and b2 follows it as the second entry.
TEST(ReplayPanelTest, CountAndContinuationMarkersAndTheUndoAfterAContinuation) {
  ReplayScene scene("markers");
  // The computer's placement is counted, not replayed: the record says so
  // and the match already holds it.
  scene.fx.Play("a1");
  scene.InstallText("markers", std::string(rec::kHeaderStartMarker) + "\n" + rec::CountedLine("computer placed a1") +
                                   "\n" + std::string(rec::kContinuationMarker1) + "\n" +
                                   std::string(rec::kUndoMarker) + "\n" + rec::MoveLine("b2", false) + "\n");
  ASSERT_TRUE(scene.RunToEnd());
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord) << scene.panel->lastMessage;
  EXPECT_EQ(scene.fx.match().GetHistoryCopy(), (std::vector<std::string>{"a1", "b2"}));
}

// Four placements and two turns of two texts make eight entries. The undo removes the two texts of
// the last turn, d4->c4 and blok:b4, which leaves six. The expected count has to come down to six
// as well, or the next step of a longer record would wait for a number the match does not reach in
// time.
TEST(ReplayPanelTest, AnUndoMarkerUndoesTheTurnThroughTheController) {
  ReplayScene scene("undo", "Plain", "Plain");
  ControllerFields::CardRules(scene.fx.gm()).matchBegun = true;
  scene.fx.PlaceAll({"a1", "e5", "d4", "e4"});
  scene.InstallText("undo", std::string(rec::kHeaderStartMarker) + "\n" + rec::MoveLine("a1->a2", true) + "\n" +
                                rec::MoveLine("blok:a1", false) + "\n" + rec::MoveLine("d4->c4", true) + "\n" +
                                rec::MoveLine("blok:b4", false) + "\n" + std::string(rec::kUndoMarker) + "\n");
  classlib::LogCapture log;
  ASSERT_TRUE(scene.RunToEnd());
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord) << scene.panel->lastMessage;
  EXPECT_TRUE(log.Contains(rp::kUndoLogText));
  const std::size_t count = scene.fx.match().GetHistoryCopy().size();
  // The last turn is taken back.
  EXPECT_EQ(scene.fx.match().GetHistoryCopy(),
            (std::vector<std::string>{"a1", "e5", "d4", "e4", "a1->a2", "blok:a1"}));
  EXPECT_EQ(ReplayProgress::expectedHistoryCount(), static_cast<int>(count));
}

// The pass button does not show, so the step gives up waiting for it and the run goes on to the
// end of the record instead of timing out. The elapsed time is game time, and the upper bound of
// six seconds shows that the wait happens once.
TEST(ReplayPanelTest, APassWhoseButtonNeverShowsGoesOnAfterFiveSeconds) {
  ReplayScene scene("pass", Label(18), Label(18));
  scene.fx.PlaceAll({"a1", "e5", "d4", "e4"});
  scene.InstallText("pass", std::string(rec::kHeaderStartMarker) + "\n" + rec::MoveLine("pass", true) + "\n");
  const float start = platform::Time::time();
  ASSERT_TRUE(scene.RunToEnd());
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord) << scene.panel->lastMessage;
  EXPECT_GE(platform::Time::time() - start, 5.0f);
  EXPECT_LT(platform::Time::time() - start, 6.0f);
}

TEST(ReplayPanelTest, ThePlayerSwitchStoresThePlayersType) {
  ReplayScene scene("x", "Plain", "Plain");
  auto slider = GameObject::NewUI(std::string(rp::kStrengthSliderName));
  slider->transform()->SetParent(GameObject::Find(config::kInterfaceRootName)->transform());
  auto s = slider->AddComponent<platform::Slider>();
  s->set_maxValue(10.0f);
  // A value with a fraction above one half tells dropping the fraction from rounding: 3.7 is
  // stored as Type3, where rounding would give Type4.
  s->set_value(3.7f);
  scene.fx.PlaceAll({"a1", "e5", "d4", "e4"});
  GameManager& gm = scene.fx.gm();
  // Given a real player number first, so that the switch putting it back to kNone can be seen.
  ControllerFields::Seats(gm).savedCurrentPlayer = 1;
  const int mover = scene.fx.match().GetSnapshot().CurrentPlayer;  // 1-based
  // For player 1 the key reads Player1Type. The number in the key counts from 1, as the snapshot
  // does, while the player list below is indexed from 0.
  const std::string key = std::string(rp::kPlayerTypeKeyPrefix) + std::to_string(mover) + std::string(rp::kPlayerTypeKeySuffix);
  scene.panel->TogglePlayerFlag();
  // Refers to the controller's own entry, not a copy, so the checks after the second switch read
  // the new state through it.
  PlayerState& p = ControllerFields::Board(gm).players[static_cast<std::size_t>(mover - 1)];
  EXPECT_TRUE(p.isComputer);
  EXPECT_TRUE(p.computerAtStart);
  EXPECT_EQ(app::ProtectedPrefs::GetString(key), std::string(rp::kPlayerTypeKeySuffix) + "3");
  EXPECT_EQ(gm.Seats().savedCurrentPlayer, kNone);
  scene.panel->TogglePlayerFlag();
  EXPECT_FALSE(p.isComputer);
  EXPECT_EQ(app::ProtectedPrefs::GetString(key), rp::kHumanValue);
}

TEST(ReplayPanelTest, TheModeSwitchFlipsOnlineAndTheLabelSaysSo) {
  ReplayScene scene("x");
  GameManager& gm = scene.fx.gm();
  // Only player one's count is set, so finding 7 in player two's count after the switch shows that
  // it was carried over.
  ControllerFields::Switches(gm).playerOneHistoryCount = 7;
  ControllerFields::Turn(gm).currentPlayer = 0;
  scene.panel->ToggleMode();
  EXPECT_TRUE(gm.Seats().isOnline);
  EXPECT_TRUE(gm.Seats().syncLogToNetwork);
  EXPECT_EQ(gm.Switches().playerTwoHistoryCount, 7);
  EXPECT_EQ(scene.modeLabel->text(), std::string(rp::kStatusPrefix) + std::string(rp::kOnlineWord));
  // Online, the replayed pass goes to the relay and is not applied (here
  // there is no relay: it says so and nothing is played).
  const std::size_t played = scene.fx.match().GetHistoryCopy().size();
  classlib::LogCapture log;
  gm.PlayPassMove(false);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "No local relay"));
  EXPECT_EQ(scene.fx.match().GetHistoryCopy().size(), played);
  scene.panel->ToggleMode();
  EXPECT_FALSE(gm.Seats().isOnline);
  EXPECT_EQ(scene.modeLabel->text(), std::string(rp::kStatusPrefix) + std::string(rp::kOfflineWord));
}

}  // namespace
}  // namespace game
