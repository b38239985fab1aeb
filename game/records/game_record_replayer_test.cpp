#include "game/records/game_record_replayer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "classlib/log.h"
#include "game/controller/shared_texts.h"
#include "game/records/game_record_format.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/records_stand_ins.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/services/file_util.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

namespace rec = record;
namespace rp = replay_config;
using platform::GameObject;
using platform::Ref;
using End = GameRecordReplayer::RunEnd;

// Holds copies, so the recorded match can still be compared after the fixture that played it is
// gone.
struct PlayedMatch {
  std::string name;
  std::string recordText;
  std::vector<std::string> history;
  std::string status;
};

// A match played with the controller's stand-in actions, which log every
// move text: whole turns (the record ends after a build), no winner.
PlayedMatch PlayAndRecord(const std::string& card0, const std::string& card1, int plies, int seed) {
  PlayedMatch out;
  testing::ControllerFixture fx;
  testing::RecordsCalls::Reset();
  // The hook refers to the local fx, so it must be cleared before this function returns; each
  // break out of the loop still leads to the Reset near the end.
  testing::RecordsCalls::afterPlay() = [&fx] { fx.Mirror(); };
  fx.StartMatch(card0, card1);
  fx.OpenLog();
  for (int ply = 0; ply < 200; ++ply) {
    const std::vector<std::string> legal = fx.LegalTexts();
    if (legal.empty()) break;
    // With seed 7, ply 2 and 10 legal texts this is 15 % 10, so index 5; another seed gives
    // another choice of moves.
    const std::string text = legal[static_cast<std::size_t>(ply * seed + 1) % legal.size()];
    if (!testing::PlayAndLog(fx.gm(), text)) break;
    if (fx.match().GetSnapshot().Winner != 0) {
      // Not a fatal assertion, because those need a function returning void; the test is marked
      // failed and the loop stops.
      ADD_FAILURE() << "the recorded match ended; pick other moves";
      break;
    }
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    const bool build = text.rfind(rec::kPrefixQ1, 0) == 0 || text.rfind(rec::kPrefixQ2, 0) == 0;
    // Stops at the first build from index plies on: with 14, at least 15 moves are played unless
    // the loop ends early.
    if (ply >= plies && build) break;
  }
  out.history = fx.match().GetHistoryCopy();
  out.status = fx.match().GetSnapshot().StatusText;
  out.name = std::filesystem::path(fx.gm().scene.logFilePath).stem().string();
  GameManager::logWriter().Flush();
  out.recordText = platform::ReadFileIfExists(fx.gm().scene.logFilePath).value_or("");
  testing::RecordsCalls::Reset();
  return out;
}

// The replay's device: a controller with a real match, the interface root
// with the record-name field and the mode label, the controller's tap
// stand-in, and the panel.
struct ReplayScene {
  explicit ReplayScene(const std::string& recordName, const std::string& card0 = "", const std::string& card1 = "") {
    testing::RecordsCalls::Reset();
    // Captures this, so a scene must stay where it was built and not be copied or moved.
    testing::RecordsCalls::afterPlay() = [this] { fx.Mirror(); };
    fx.StartMatch(card0, card1);
    fx.gm().seats.isOnline = false;
    fx.gm().gameObject()->AddComponent<testing::CellTapStandIn>();
    auto root = GameObject::NewUI(std::string(config::kInterfaceRootName));
    auto field = GameObject::NewUI(std::string(rp::kNameFieldName));
    field->transform()->SetParent(root->transform());
    nameField = field->AddComponent<platform::InputField>();
    nameField->set_text(recordName);
    auto mode = GameObject::NewUI(std::string(rp::kStatusLabelName));
    mode->transform()->SetParent(root->transform());
    auto modeText = GameObject::NewUI("Text");
    modeText->transform()->SetParent(mode->transform());
    modeLabel = modeText->AddComponent<platform::Text>();
    // Added last, so the controller and the named interface objects exist when the panel's Start
    // runs.
    panel = GameObject::New("ReplayPanel")->AddComponent<GameRecordReplayer>();
    platform::Engine::Step();  // Start finds the controller
  }
  // The body runs before the members are destroyed, so the hook is dropped while fx still exists.
  ~ReplayScene() { testing::RecordsCalls::Reset(); }
  void Install(const PlayedMatch& m) {
    platform::WriteFileAtomic(platform::DataFolder::path() + "/" + m.name + std::string(rec::kRecordExtension),
                              m.recordText);
  }
  void InstallText(const std::string& name, const std::string& text) {
    platform::WriteFileAtomic(platform::DataFolder::path() + "/" + name + std::string(rec::kRecordExtension), text);
  }
  bool RunToEnd(int maxFrames = 200000) {
    // Taken before the start, so a run that ends inside StartReplay is noticed too, and one scene
    // can run several replays.
    const int before = panel->runsEnded;
    panel->StartReplay();
    return platform::Engine::RunUntil([this, before] { return panel->runsEnded > before; }, maxFrames);
  }

  // Declared first and so destroyed last, after the references below are released.
  testing::ControllerFixture fx;
  Ref<GameRecordReplayer> panel;
  Ref<platform::InputField> nameField;
  Ref<platform::Text> modeLabel;
};

class ReplayMatchTest : public ::testing::TestWithParam<std::tuple<std::string, std::string, int, int>> {};

TEST_P(ReplayMatchTest, ARecordOfARealMatchReplaysToTheSameBoardAndHistory) {
  const auto [card0, card1, plies, seed] = GetParam();
  const PlayedMatch played = PlayAndRecord(card0, card1, plies, seed);
  ASSERT_GE(played.history.size(), 10u);

  // Must use the cards of the recorded match, or its move texts may not be legal here.
  ReplayScene scene(played.name, card0, card1);
  scene.Install(played);
  ASSERT_TRUE(scene.RunToEnd()) << scene.panel->lastMessage;
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord) << scene.panel->lastMessage;
  EXPECT_EQ(scene.fx.match().GetHistoryCopy(), played.history);
  EXPECT_EQ(scene.fx.match().GetSnapshot().StatusText, played.status);
  // With 15 moves in the history, the panel must expect 15 and have replayed 15 value lines, so no
  // move was merely counted.
  EXPECT_EQ(GameRecordReplayer::expectedHistoryCount(), static_cast<int>(played.history.size()));
  EXPECT_EQ(scene.panel->valueLinesReplayed, static_cast<int>(played.history.size()));
  EXPECT_FALSE(scene.fx.gm().turn.stepSwitch);
}

INSTANTIATE_TEST_SUITE_P(Cards, ReplayMatchTest,
                         ::testing::Values(std::make_tuple(std::string("Plain"), std::string("Plain"), 14, 7),
                                           std::make_tuple(std::string("Hare"), std::string("Badger"), 12, 5),
                                           std::make_tuple(std::string("Heron"), std::string("Vole"), 12, 5),
                                           std::make_tuple(std::string("Gull"), std::string("Tide"), 12, 7),
                                           std::make_tuple(std::string("Chisel"), std::string("Hourglass"), 10, 11)));

TEST(ReplayPanelTest, RefusedNamesMissingFilesAndAnEmptyRecord) {
  ReplayScene scene("../outside");
  ASSERT_TRUE(scene.RunToEnd(10));
  EXPECT_EQ(scene.panel->lastRunEnd, End::Refused);
  // A plain name with no file behind it ends the same way as a refused one.
  scene.nameField->set_text("no-such-record");
  ASSERT_TRUE(scene.RunToEnd(10));
  EXPECT_EQ(scene.panel->lastRunEnd, End::Refused);

  // Starts after the two refused runs, so the end text must come from the empty record.
  classlib::LogCapture log;
  scene.InstallText("empty", "");
  scene.nameField->set_text("empty");
  // Set by hand, so the check after the run shows the switch being turned off and not merely left
  // off.
  scene.fx.gm().turn.stepSwitch = true;
  ASSERT_TRUE(scene.RunToEnd(10));
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord);
  EXPECT_TRUE(log.Contains(rp::kEndLogText));
  EXPECT_FALSE(scene.fx.gm().turn.stepSwitch);
}

// Both move lines place on c3. The first is taken; the second finds the cell occupied, so the
// history stays at one entry and the wait limit ends the run.
TEST(ReplayPanelTest, AStepTheMatchNeverTakesEndsTheRunInsteadOfWaitingForever) {
  ReplayScene scene("stuck");
  // A placement on a cell the match refuses (the board is empty, but "e9" is no cell).
  scene.InstallText("stuck", std::string(rec::kHeaderStartMarker) + "\n" + rec::MoveLine("c3", true) + "\n" +
                                 rec::MoveLine("c3", true) + "\n");
  // Lowered so that the wait ends within the 2000 frames below; the limit is shared by all
  // replayers, hence the return to 60 afterwards.
  GameRecordReplayer::waitLimitSeconds() = 5.0f;
  ASSERT_TRUE(scene.RunToEnd(2000));
  GameRecordReplayer::waitLimitSeconds() = 60.0f;
  EXPECT_EQ(scene.panel->lastRunEnd, End::TimedOut);
  EXPECT_EQ(scene.fx.match().GetHistoryCopy(), (std::vector<std::string>{"c3"}));
}

TEST(ReplayPanelTest, CountAndContinuationMarkersAndTheUndoAfterAContinuation) {
  ReplayScene scene("markers");
  // The computer's placement is counted, not replayed: the record says so
  // and the match already holds it.
  scene.fx.Play("a1");
  // The count marker raises the expected history to 1, which a1 already meets. The undo marker
  // right after the continuation marker takes nothing back: a1 is still there at the end, and b2
  // makes the count 2.
  scene.InstallText("markers", std::string(rec::kHeaderStartMarker) + "\n" + rec::CountedLine("computer placed a1") +
                                   "\n" + std::string(rec::kContinuationMarker1) + "\n" +
                                   std::string(rec::kUndoMarker) + "\n" + rec::MoveLine("b2", false) + "\n");
  ASSERT_TRUE(scene.RunToEnd());
  EXPECT_EQ(scene.panel->lastRunEnd, End::EndOfRecord) << scene.panel->lastMessage;
  EXPECT_EQ(scene.fx.match().GetHistoryCopy(), (std::vector<std::string>{"a1", "b2"}));
}

TEST(ReplayPanelTest, TheModeSwitchFlipsOnlineAndTheLabelSaysSo) {
  ReplayScene scene("x");
  GameManager& gm = scene.fx.gm();
  // A recognizable number: going online must carry it over into networkValueB.
  gm.switches.networkValueA = 7;
  gm.turn.currentPlayer = 0;
  scene.panel->ToggleMode();
  EXPECT_TRUE(gm.seats.isOnline);
  EXPECT_TRUE(gm.seats.syncLogToNetwork);
  EXPECT_EQ(gm.switches.networkValueB, 7);
  EXPECT_EQ(scene.modeLabel->text(), std::string(rp::kStatusPrefix) + std::string(rp::kOnlineWord));
  // Online, the replayed pass goes to the relay and is not applied.
  testing::RecordsCalls::Reset();
  // Called right after the Reset, so the relay count of 1 belongs to this pass alone.
  gm.PlayPassMove(false);
  EXPECT_EQ(testing::RecordsCalls::counts()["PlayPassMove to relay"], 1);
  // Going back offline must rewrite the label as well as clear the flag.
  scene.panel->ToggleMode();
  EXPECT_FALSE(gm.seats.isOnline);
  EXPECT_EQ(scene.modeLabel->text(), std::string(rp::kStatusPrefix) + std::string(rp::kOfflineWord));
}

}  // namespace
}  // namespace game
