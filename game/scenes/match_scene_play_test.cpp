// The real match scene, loaded with the settings a set-up screen leaves,
// begins its first match by itself and plays through taps alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/localization/localization.h"
#include "classlib/log.h"
#include "game/records/card_catalog.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/frame/frame_config.h"
#include "app/protected_prefs.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/menu/overlays/in_game_options_overlay.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/card_info_panel.h"
#include "game/panels/panel_fader.h"
#include "game/records/card_names.h"
#include "game/scenes/match_setup_scene.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/testing/scene_driver.h"
#include "match/game_match.h"
#include "rules/game_base.h"
#include "rules/game_state.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/names/shared_texts.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/device.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

class MatchScenePlay : public ::testing::Test {
 protected:
  // The match begun again as a person does it: Options, Restart, Confirm,
  // until the new match holds no step.
  void RestartByTheOptions() {
    auto tapControl = [&](std::string_view name, int frames) {
      const platform::Ref<platform::GameObject> control = platform::GameObject::Find(std::string(name));
      ASSERT_NE(control, nullptr) << name;
      ASSERT_TRUE(driver.TapInterface(control)) << name;
      platform::Engine::RunFrames(frames);
    };
    tapControl(overlays::kOptionsOpenButtonName, 60);
    tapControl("Restart", 60);
    tapControl("Confirm", 120);
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return driver.History().empty(); }, 600)) << driver.Holding();
  }

  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
};

TEST_F(MatchScenePlay, APeopleMatchFromTheSceneStartToAWin) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(11);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  int turns = 0;
  while (turns < 200 && driver.TurnByTaps(random, why)) ++turns;
  EXPECT_EQ(why, "");
  platform::ScreenCapture::CaptureScreenshot("match_scene_won.png");
  EXPECT_LT(turns, 200);
  EXPECT_TRUE(driver.gm().Seats().isGameOver);
  EXPECT_TRUE(driver.match().CurrentState()->IsGameOver());
}

// Online the driver's tap that the board did not take (its taps were still
// switched off, as before an online board opens) is made again as soon as
// the board shows no sign of it, not after the bound for an echo; and a
// controller that goes while the driver waits (its scene left) ends the wait
// with that reason instead of a read of the dead controller.
TEST_F(MatchScenePlay, OnlineADriversTapNotTakenIsMadeAgainSoonAndAControllerGoneEndsItsWaitInWords) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  ASSERT_TRUE(driver.Settle());
  driver.online = true;
  std::mt19937 random(5);
  std::string why;
  driver.gm().boardInput.tapsDisabled = true;
  int frames = 0;
  int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (++frames == 20) driver.gm().boardInput.tapsDisabled = false;
  });
  const int start = platform::Time::frameCount();
  EXPECT_TRUE(driver.PlaceOneByTaps(random, why)) << why;
  EXPECT_LT(platform::Time::frameCount() - start, 600) << "the tap was made again only after the echo's bound";
  platform::Engine::RemoveHook(hook);

  // No tap is taken any more, and the controller goes while the driver waits.
  driver.gm().boardInput.tapsDisabled = true;
  const platform::Ref<platform::GameObject> controller = driver.gm().gameObject();
  frames = 0;
  hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (++frames == 30 && controller != nullptr) platform::Object::Destroy(controller);
  });
  bool placed = true;
  EXPECT_NO_THROW(placed = driver.PlaceOneByTaps(random, why));
  platform::Engine::RemoveHook(hook);
  EXPECT_FALSE(placed);
  EXPECT_NE(why.find(testing::MatchSceneDriver::kGoneText), std::string::npos) << why;
}

// The winning climb by taps: the camera swings to the winning worker as the
// focus effect says (the rig over the worker's cell at its own height within
// 2 s, the camera looking at the worker, the worker 2 higher, the view
// zoomed to 5 by 4.5 s), the options button is greyed out from the win until
// the swing ends, and then a tap on it opens the options panel.
TEST_F(MatchScenePlay, AWinByTapsSwingsTheCameraToTheWinnerAndTheOptionsButtonWaitsForIt) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  const platform::Ref<platform::GameObject> rig = platform::GameObject::Find(std::string(effects::kCameraRigName));
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(camera, nullptr);
  const platform::Ref<platform::GameObject> open =
      platform::GameObject::Find(std::string(overlays::kOptionsOpenButtonName));
  ASSERT_NE(open, nullptr);
  const platform::Ref<platform::Button> button = open->GetComponent<platform::Button>();
  ASSERT_NE(button, nullptr);
  // The frame the match is won in: the rig and the winning worker as they
  // stood, and the frames from then on.
  struct AtTheWin {
    bool seen = false;
    platform::Vector3 rig;
    float workerY = 0;
    int frames = 0;
    platform::Ref<Worker> worker;
  } at;
  GameManager& gm = driver.gm();
  const int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (at.seen) {
      ++at.frames;
      return;
    }
    if (!gm.Seats().isGameOver) return;
    at.seen = true;
    at.rig = rig->transform()->position();
    for (const PlayerState& p : gm.Board().players) {
      if (!p.won) continue;
      for (const platform::Ref<Worker>& w : p.workers) {
        if (w != nullptr && gm.Board().HeightAt(w->cellX, w->cellY) == 3) at.worker = w;
      }
    }
    if (at.worker != nullptr) at.workerY = at.worker->transform()->localPosition().y;
  });
  std::mt19937 random(11);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  int turns = 0;
  while (turns < 200 && driver.TurnByTaps(random, why)) ++turns;
  ASSERT_EQ(why, "");
  ASSERT_TRUE(gm.Seats().isGameOver);
  ASSERT_TRUE(at.seen);
  ASSERT_NE(at.worker, nullptr) << "no winner on level 3";
  EXPECT_EQ(at.rig, platform::Vector3::zero());  // the standard view until the win
  // Greyed out while the camera swings.
  EXPECT_FALSE(BoardEffects::cameraReady) << at.frames << " frames after the win";
  EXPECT_FALSE(button->interactable());
  for (int f = 0; f < 600 && !BoardEffects::cameraReady; ++f) platform::Engine::Step();
  ASSERT_TRUE(BoardEffects::cameraReady);
  EXPECT_LE(at.frames, 2 * 60 + 10) << "the swing ends 2 s after the win";
  const platform::Vector3 w = at.worker->transform()->position();
  EXPECT_NEAR(rig->transform()->position().x, w.x, 1e-3f);
  EXPECT_NEAR(rig->transform()->position().y, at.rig.y, 1e-3f);
  EXPECT_NEAR(rig->transform()->position().z, w.z, 1e-3f);
  EXPECT_NEAR(at.worker->transform()->localPosition().y, at.workerY + 2.0f, 1e-2f);
  const int swing = at.frames;
  while (at.frames < swing + 160) platform::Engine::Step();
  EXPECT_NEAR(camera->orthographicSize(), 5.0f, 1e-3f);
  // The camera looks at the worker: its forward ray passes the worker (less
  // the 2 it rose after the look was taken).
  const platform::Vector3 eye = camera->transform()->position();
  const platform::Vector3 forward = camera->transform()->forward();
  const platform::Vector3 toWorker = at.worker->transform()->position() - eye;
  const platform::Vector3 across = toWorker - forward * platform::Vector3::Dot(toWorker, forward);
  EXPECT_LT(across.magnitude(), 2.1f);
  platform::ScreenCapture::CaptureScreenshot("match_scene_focus.png");
  // A copy for a person to look at, where a folder is named.
  if (const char* out = std::getenv("ROADS_CAPTURE_OUT"); out != nullptr)
    platform::ScreenCapture::CaptureScreenshot(std::string(out) + "/match_scene_focus.png");
  platform::Engine::RemoveHook(hook);
  // The button takes a tap again: the options panel opens.
  EXPECT_TRUE(button->interactable());
  const platform::Ref<InGameOptionsOverlay> overlay =
      platform::GameObject::Find(std::string(overlays::kOptionsOverlayName)) != nullptr
          ? platform::GameObject::Find(std::string(overlays::kOptionsOverlayName))->GetComponent<InGameOptionsOverlay>()
          : nullptr;
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->isOpen);
  ASSERT_TRUE(driver.TapInterface(open));
  platform::Engine::RunFrames(3);
  EXPECT_TRUE(overlay->isOpen);
}

// Three people on one device: the match holds three players in the rules
// engine and on the board, the turns go round all three, and taps alone
// play it to a win.
TEST_F(MatchScenePlay, AMatchOfThreePeopleFromTheSceneStartToAWin) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  testing::MatchSceneDriver::StoreThirdPlayer();
  ASSERT_TRUE(driver.Load());
  ASSERT_EQ(driver.gm().Board().players.size(), 3u);
  EXPECT_EQ(driver.match().CurrentState()->GetPlayerCount(), 3);
  EXPECT_EQ(driver.gm().Seats().totalWorkers, 6);
  std::mt19937 random(7);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  for (std::size_t p = 0; p < 3; ++p) {
    for (const auto& w : driver.gm().Board().players[p].workers) EXPECT_TRUE(w != nullptr) << p;
  }
  std::vector<int> movers;
  int turns = 0;
  while (turns < 300) {
    movers.push_back(driver.gm().Turn().currentPlayer);
    if (!driver.TurnByTaps(random, why)) break;
    ++turns;
  }
  EXPECT_EQ(why, "");
  ASSERT_GE(movers.size(), 3u);
  EXPECT_EQ((std::vector<int>(movers.begin(), movers.begin() + 3)), (std::vector<int>{0, 1, 2}));
  platform::ScreenCapture::CaptureScreenshot("match_scene_three_won.png");
  EXPECT_LT(turns, 300);
  EXPECT_TRUE(driver.gm().Seats().isGameOver);
  EXPECT_TRUE(driver.match().CurrentState()->IsGameOver());
}

TEST_F(MatchScenePlay, APersonAgainstTheComputerPlaysToTheEnd) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  testing::MatchSceneDriver::StoreComputerPlayer(2, "Relaxed");
  ASSERT_TRUE(driver.Load());
  ASSERT_EQ(driver.gm().Board().players.size(), 2u);
  EXPECT_FALSE(driver.gm().Board().players[0].isComputer);
  EXPECT_TRUE(driver.gm().Board().players[1].isComputer);
  std::mt19937 random(5);
  std::string why;
  const int turns = driver.PlayToTheEnd(random, why);
  EXPECT_GT(turns, 0) << why;
  EXPECT_TRUE(driver.match().CurrentState()->IsGameOver()) << why;
}

// Online each device shows its own result: the winner's and the loser's
// panels are headed differently, and each finds a place for its effect.
TEST_F(MatchScenePlay, TheWinnersAndTheLosersEndPanelsSayWhoWon) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  classlib::LogCapture log;
  for (const auto& [path, heading] : {std::pair{config::frame::kWinPanel, "You won"},
                                      std::pair{config::frame::kLosePanel, "You lost"}}) {
    driver.gm().StartCoroutine(driver.gm().OpenMenuPanelRoutine(std::string(path), false));
    platform::Engine::RunFrames(200);
    const platform::Ref<platform::GameObject> panel = platform::GameObject::Find("EndPanel(Clone)");
    ASSERT_NE(panel, nullptr) << path;
    EXPECT_EQ(panel->transform()->Find("Title")->GetComponent<platform::Text>()->text(), heading);
    platform::Object::DestroyImmediate(panel);
  }
  EXPECT_FALSE(log.Contains(classlib::LogLevel::Warning, "Cannot show"));
}

// A person against the computer near the rules engine's limit of plies.
// Whoever plays the last ply the rules allow (the person's move, the
// person's build, the computer's step), the match ends there with nobody
// the winner, its end panel says it ended undecided, and the computer is
// not set to choose on it again and again.
TEST(MatchScenePlayToThePlyLimit, TheMatchEndsUndecidedOnItsEndPanel) {
  for (const int pliesLeft : {1, 2, 3}) {
    SCOPED_TRACE("plies left at the person's turn: " + std::to_string(pliesLeft));
    platform::testing::ScopedEngine scoped;
    testing::MatchSceneDriver::StoreOfflineMatchSettings();
    testing::MatchSceneDriver::StoreComputerPlayer(2, "Relaxed");
    testing::MatchSceneDriver driver;
    ASSERT_TRUE(driver.Load());
    std::mt19937 random(7);
    std::string why;
    ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    if (driver.gm().Turn().currentPlayer == 1) {
      ASSERT_TRUE(driver.ComputerTurn(why)) << why;
    }
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    ASSERT_EQ(driver.gm().Turn().currentPlayer, 0);
    driver.match().CurrentState()->SetPlyCount(rules::GameBase::kPlyLimit - pliesLeft);
    driver.PlayToTheEnd(random, why, 4);
    EXPECT_EQ(driver.match().CurrentState()->Result, rules::GameBase::kPlyLimitReached) << why;
    const auto panelShown = [] {
      for (const char* name : {"EndPanel(Clone)", "EndPanelB(Clone)"})
        if (const auto panel = platform::GameObject::Find(name)) return panel;
      return platform::Ref<platform::GameObject>();
    };
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return panelShown() != nullptr; }, 900))
        << "no end panel: " << driver.Holding();
    EXPECT_TRUE(driver.gm().Seats().isGameOver);
    for (const PlayerState& p : driver.gm().Board().players) EXPECT_FALSE(p.won);
    const auto panel = panelShown();
    const std::string title = panel->transform()->Find("Title")->GetComponent<platform::Text>()->text();
    EXPECT_EQ(title, driver.gm().Seats().reportEligible ? "No winner" : "Match over");
    platform::Engine::RunFrames(5);
    EXPECT_EQ(panel->transform()->Find("Result")->GetComponent<platform::Text>()->text(),
              config::kUndecidedMessage);
    // Nothing goes on: no text is played and the computer is not asked.
    const std::size_t plies = driver.History().size();
    platform::Engine::RunFrames(300);
    EXPECT_EQ(driver.History().size(), plies);
    const auto bridge = driver.gm().FindAiBridge();
    if (bridge != nullptr) {
      EXPECT_EQ(bridge->state.load(), kBridgeIdle);
    }
  }
}

// Careful people with this seed wall one of them in: left without a legal
// step after the other's build, it resigns at once, its pieces leave the
// board, and the match ends there with the other the winner.
TEST_F(MatchScenePlay, APersonLeftWithoutAStepResignsAndTheMatchEndsThere) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  driver.careful = true;
  std::mt19937 random(21);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  int turns = 0;
  while (turns < 200 && driver.TurnByTaps(random, why)) ++turns;
  EXPECT_EQ(why, "");
  EXPECT_TRUE(driver.gm().Seats().isGameOver);
  EXPECT_TRUE(driver.match().CurrentState()->IsGameOver());
  int out = -1;
  for (std::size_t p = 0; p < driver.gm().Board().players.size(); ++p) {
    if (driver.gm().Board().players[p].outFlag) out = static_cast<int>(p);
  }
  ASSERT_NE(out, -1) << "nobody was walled in";
  EXPECT_TRUE(driver.gm().Board().players[static_cast<std::size_t>(out)].workers.empty());
  EXPECT_TRUE(driver.gm().Board().players[static_cast<std::size_t>(1 - out)].won);
  EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
}

// Three players, the first walled into its corner by the placements (a1 and
// a2 with b1, b2, a3 and b3 taken): left without a step at its first turn it
// resigns. The second player's move taken back by a tap on its bubble
// leaves the first out (its workers do not come back with the board of the
// turn start), and from then on every turn goes round the two players still
// in play, the wrap past the third player included, whether the third is a
// person or the computer. Each turn the controller's player to move is the
// rules engine's.
TEST(MatchScenePlayOfThree, AfterTheFirstResignsTheTurnsGoRoundThePlayersStillInPlay) {
#if defined(__SANITIZE_ADDRESS__)
  // Ten times slower there: the computer's row alone.
  const std::vector<bool> rows = {true};
#else
  const std::vector<bool> rows = {false, true};
#endif
  for (const bool computerThird : rows) {
    SCOPED_TRACE(computerThird ? "the computer third" : "three people");
    platform::testing::ScopedEngine scoped;
    testing::MatchSceneDriver::StoreOfflineMatchSettings();
    testing::MatchSceneDriver::StoreThirdPlayer();
    if (computerThird) testing::MatchSceneDriver::StoreComputerPlayer(3, "Relaxed");
    testing::MatchSceneDriver three;
    ASSERT_TRUE(three.Load());
    ASSERT_EQ(three.gm().Board().players.size(), 3u);
    PlayerState& third = ControllerFields::Board(three.gm()).players[2];
    ASSERT_EQ(third.isComputer, computerThird);
    // The computer would place where it likes: its two workers are tapped
    // in place of it, and it plays on from its first turn.
    third.isComputer = false;
    std::string why;
    for (const char* cell : {"a1", "a2", "b1", "b2", "a3", "b3"}) {
      ASSERT_TRUE(three.Settle()) << three.Holding();
      const std::size_t before = three.History().size();
      three.TapCellTop(testing::MatchSceneDriver::CellOf(cell));
      ASSERT_TRUE(three.Settle()) << three.Holding();
      ASSERT_EQ(three.History().size(), before + 1) << cell << ": " << three.Holding();
    }
    third.isComputer = computerThird;
    ASSERT_TRUE(three.Settle()) << three.Holding();
    EXPECT_TRUE(three.gm().Board().players[0].outFlag);
    std::mt19937 random(3);
    // The second player's move is taken back by a tap on its bubble: the
    // match, the board and the player to move are back at its turn start,
    // the first player still out.
    {
      ASSERT_TRUE(three.Settle()) << three.Holding();
      const std::vector<std::string> start = three.History();
      std::mt19937 other(11);
      ASSERT_TRUE(three.MoveByTaps(other, why)) << why;
      ASSERT_TRUE(three.TapInterface(platform::GameObject::Find("Bubble1")));
      ASSERT_TRUE(three.Settle()) << three.Holding();
      EXPECT_EQ(three.History(), start);
      EXPECT_TRUE(three.BoardIsTheMatchs(why)) << why;
      EXPECT_EQ(three.gm().Turn().currentPlayer, 1);
      EXPECT_TRUE(three.gm().Board().players[0].outFlag);
    }
    std::vector<int> movers;
    for (int turn = 0; turn < 4 && !three.match().CurrentState()->IsGameOver(); ++turn) {
      ASSERT_TRUE(three.Settle()) << three.Holding();
      const int p = three.gm().Turn().currentPlayer;
      if (p != three.match().GetSnapshot().CurrentPlayer - 1) {
        ADD_FAILURE() << "turn " << turn << ": the controller's player to move is " << p << ", the match's "
                      << three.match().GetSnapshot().CurrentPlayer - 1 << " (" << three.Holding() << ")";
        break;
      }
      movers.push_back(p);
      if (three.gm().Board().players[static_cast<std::size_t>(p)].isComputer) {
        ASSERT_TRUE(three.ComputerTurn(why)) << why;
      } else if (!three.TurnByTaps(random, why)) {
        ASSERT_EQ(why, "") << "turn " << turn;
      }
      ASSERT_TRUE(three.BoardIsTheMatchs(why)) << why;
    }
    EXPECT_EQ((std::vector<int>(movers.begin(), movers.begin() + std::min<std::size_t>(3, movers.size()))),
              (std::vector<int>{1, 2, 1}));
  }
}

// Three people: the first (its card's second move) steps beside the
// second's worker whose card bars a build there, and is left no build. It
// is out: its pieces leave the board, nobody has won, and the other two
// play on in turn with the rules engine to a winner of the two, by taps
// alone.
TEST(MatchScenePlayOfThree, APlayerLeftNoBuildIsOutAndTheOthersPlayOnToAWinner) {
  {
    platform::testing::ScopedEngine scoped;
    testing::MatchSceneDriver::StoreOfflineMatchSettings("IBEX", "BADGER");
    testing::MatchSceneDriver::StoreThirdPlayer();
    testing::MatchSceneDriver three;
    ASSERT_TRUE(three.Load());
    for (const char* cell : {"d4", "e2", "c1", "c5", "d5", "a3"}) {
      ASSERT_TRUE(three.Settle()) << three.Holding();
      three.TapCellTop(testing::MatchSceneDriver::CellOf(cell));
    }
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return three.gm().Turn().currentPlayer == 0; }, 600));
    ASSERT_TRUE(three.Settle()) << three.Holding();
    three.TapWorker(0, three.WorkerOn(0, testing::MatchSceneDriver::CellOf("d4")));
    three.TapCellTop(testing::MatchSceneDriver::CellOf("e5"));
    ASSERT_TRUE(three.Settle()) << three.Holding();
    three.TapCellTop(testing::MatchSceneDriver::CellOf("d4"));
    ASSERT_TRUE(three.Settle()) << three.Holding();
    three.TapCellTop(testing::MatchSceneDriver::CellOf("e4"));
    ASSERT_TRUE(three.Settle()) << three.Holding();
    ASSERT_EQ(three.History(), (std::vector<std::string>{"d4", "e2", "c1", "c5", "d5", "a3", "d4->e5", "blok:d4",
                                                          "e5->e4"}));
    EXPECT_FALSE(three.gm().Seats().isGameOver);
    EXPECT_TRUE(three.gm().Board().players[0].outFlag);
    EXPECT_TRUE(three.gm().Board().players[0].workers.empty());
    EXPECT_EQ(three.gm().Turn().currentPlayer, 1);
    EXPECT_EQ(three.match().GetSnapshot().CurrentPlayer, 2);
    std::string why;
    EXPECT_TRUE(three.BoardIsTheMatchs(why)) << why;
    std::mt19937 random(3);
    EXPECT_GT(three.PlayToTheEnd(random, why, 120), 0) << why;
    const int winner = three.match().GetSnapshot().Winner;
    ASSERT_TRUE(winner == 2 || winner == 3) << winner;
    EXPECT_TRUE(three.gm().Seats().isGameOver);
    for (std::size_t p = 0; p < 3; ++p) {
      EXPECT_EQ(three.gm().Board().players[p].won, static_cast<int>(p) == winner - 1) << p;
    }
  }
}

// With this seed a person's worker comes to stand where an opponent on a
// tower hides it from the camera: no tap reaches it, so the person moves
// the other worker, and the match still plays to its end.
TEST_F(MatchScenePlay, APersonMovesAWorkerItCanSeeWhileTheOtherIsHidden) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  driver.careful = true;
  std::mt19937 random(49);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  int turns = 0;
  while (turns < 200 && driver.TurnByTaps(random, why)) ++turns;
  EXPECT_EQ(why, "");
  EXPECT_TRUE(driver.gm().Seats().isGameOver);
  EXPECT_TRUE(driver.match().CurrentState()->IsGameOver());
}

// A card's own steps in the person's driver, as the game program's `ask
// play` uses it (no card step chosen when a plain one is offered): from the
// placements on, each seat's clicks bring the match on, whichever seat holds
// the card, and the card's own step the match asks for is played.
struct DriverRoad {
  const char* card;
  int holder;        // the seat holding the card
  const char* own;   // a text of the card's the match comes to ("direction": a direction name; "": none)
  const char* asked = nullptr;  // a click the person is asked for on the way, if given
};

void PrintTo(const DriverRoad& r, std::ostream* os) { *os << r.card << " held by seat " << r.holder; }

class MatchSceneDriverRoads : public MatchScenePlay, public ::testing::WithParamInterface<DriverRoad> {};

TEST_P(MatchSceneDriverRoads, EachSeatsClicksBringTheMatchOn) {
  const DriverRoad& road = GetParam();
  testing::MatchSceneDriver::StoreOfflineMatchSettings(road.holder == 0 ? road.card : "", road.holder == 1 ? road.card : "");
  ASSERT_TRUE(driver.Load());
  ASSERT_EQ(driver.gm().Board().players[static_cast<std::size_t>(road.holder)].cardName, road.card);
  const std::string own = road.own;
  auto isOwn = [&](const std::string& t) {
    if (own != "direction") return t.find(own) != std::string::npos;
    return std::any_of(config::kDirectionNames.begin(), config::kDirectionNames.end(),
                       [&](const config::DirectionName& d) { return d.name == t; });
  };
  std::mt19937 random(3);
  std::vector<std::string> asked;
  constexpr std::size_t kPlies = 12;
  for (int k = 0; k < 1500 && driver.History().size() < kPlies && !driver.gm().Seats().isGameOver; ++k) {
    if (const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random)) {
      if (asked.empty() || asked.back() != tap->what) asked.push_back(tap->what);
      driver.TapScreen(tap->at);
    }
    platform::Engine::RunFrames(4);
  }
  const std::vector<std::string> history = driver.History();
  EXPECT_TRUE(history.size() >= kPlies || driver.gm().Seats().isGameOver)
      << "the match stood still; asked: " << ::testing::PrintToString(asked)
      << "; the match: " << ::testing::PrintToString(history);
  if (!own.empty()) {
    EXPECT_TRUE(std::any_of(history.begin(), history.end(), isOwn)) << ::testing::PrintToString(history);
  }
  if (road.asked != nullptr) {
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const std::string& a) { return a.starts_with(road.asked); }))
        << ::testing::PrintToString(asked);
  }
  // The board once the last step has played out.
  EXPECT_TRUE(driver.Settle()) << driver.Holding();
  std::string why;
  EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
}

// Gale: a direction after each build, clicked on the cell beside the worker
// that built (no click was found for it). Magpie: the extra build beside the
// end of the step, armed by the card's button or declined by the end-step
// button (the build's cell was clicked unarmed, again and again). Beacon,
// held by the second seat: the first seat's "done" comes before the holder
// walks its token (the holder's token was waited for while the match asked
// the first seat). Monsoon and Drizzle: a first step that may go on is held
// on the board, and the planned one-step move ends there by the end-step
// button (the held piece stood where no planned move starts, and the driver
// drew moves of the other worker in vain). Vise: the build named for a
// worker after both moves, with the selection resting on that worker in its
// move state: the other worker's click, the builder's, then the cell (the
// cell was clicked again and again, building nothing).
INSTANTIATE_TEST_SUITE_P(Cards, MatchSceneDriverRoads,
                         ::testing::Values(DriverRoad{"Gale", 0, "direction"}, DriverRoad{"Gale", 1, "direction"},
                                           DriverRoad{"Magpie", 0, "blok:"}, DriverRoad{"Magpie", 1, "blok:"},
                                           DriverRoad{"Beacon", 0, "tokn:"}, DriverRoad{"Beacon", 1, "tokn:"},
                                           DriverRoad{"Monsoon", 0, "", "button end the walk"},
                                           DriverRoad{"Monsoon", 1, "", "button end the walk"},
                                           DriverRoad{"Drizzle", 0, "", "button end the walk"},
                                           DriverRoad{"Drizzle", 1, "", "button end the walk"},
                                           DriverRoad{"Vise", 0, " using "}, DriverRoad{"Vise", 1, " using "}),
                         [](const ::testing::TestParamInfo<DriverRoad>& i) {
                           return std::string(i.param.card) + (i.param.holder == 0 ? "First" : "Second");
                         });

// A card's own step with no move offered (Gale's direction after each
// build) is clicked on the way: the match is played to its real end (before,
// the play stopped at the first direction and reported the match won).
TEST_F(MatchScenePlay, AMatchWithADirectionAfterEachBuildIsPlayedToItsRealEnd) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Gale", "");
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(4);
  std::string why;
  const int turns = driver.PlayToTheEnd(random, why, 200);
  ASSERT_GE(turns, 0) << why;
  EXPECT_TRUE(driver.gm().Seats().isGameOver && driver.match().CurrentState()->IsGameOver()) << driver.Holding();
  const std::vector<std::string> history = driver.History();
  EXPECT_TRUE(std::any_of(history.begin(), history.end(), [](const std::string& t) {
    return std::any_of(config::kDirectionNames.begin(), config::kDirectionNames.end(),
                       [&](const config::DirectionName& d) { return d.name == t; });
  })) << ::testing::PrintToString(history);
}

// The card that plays on with one of a few drawn cards draws them in a real
// match (before, the match scene had no card catalogue to draw from: the
// holder played by the plain rules under the card's name).
TEST_F(MatchScenePlay, TheCardThatDrawsACardPlaysOnWithTheCardItDrew) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Wildcard", "");
  ASSERT_TRUE(driver.Load());
  const std::string drawn = driver.gm().Board().players[0].cardName;
  EXPECT_NE(drawn, "Wildcard");
  EXPECT_FALSE(drawn.empty());
  const std::vector<std::string> pool = CardCatalog::DefaultOptionPool();
  EXPECT_NE(std::find(pool.begin(), pool.end(), drawn), pool.end()) << drawn;
}

// Salamander takes lower opposing pieces next to its own off the board at
// its turn's end. The match keeps the slot of a piece taken as a gap, the
// controller closes its list up: after the win the board was judged to miss
// a piece of the player that lost one (the match's second worker paired with
// a board slot that no longer exists), though both show the same pieces.
class MatchSceneSalamander : public MatchScenePlay, public ::testing::WithParamInterface<int> {};

TEST_P(MatchSceneSalamander, AWinByClicksAfterAPieceWasTakenEndsOnTheMatchsBoard) {
  const int holder = GetParam();
  const std::string card = "Salamander";
  testing::MatchSceneDriver::StoreOfflineMatchSettings(holder == 0 ? card : "", holder == 1 ? card : "");
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(3);
  for (int k = 0; k < 6000 && !driver.gm().Seats().isGameOver; ++k) {
    if (const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random)) driver.TapScreen(tap->at);
    platform::Engine::Step();
  }
  ASSERT_TRUE(driver.gm().Seats().isGameOver) << ::testing::PrintToString(driver.History());
  ASSERT_TRUE(driver.Settle()) << driver.Holding();
  // A piece was taken: a slot of the match's left empty, and the board shows
  // as many pieces of that player as the match holds in play.
  const match::GameSnapshot s = driver.match().GetSnapshot();
  ASSERT_NE(s.Workers, nullptr);
  bool taken = false;
  for (std::size_t p = 0; p < driver.gm().Board().players.size() && p + 1 < s.Workers->size(); ++p) {
    const std::vector<match::WorkerView>& views = (*s.Workers)[p + 1];
    const auto inPlay = std::count_if(views.begin(), views.end(), [](const match::WorkerView& v) { return v.X >= 0; });
    if (static_cast<std::size_t>(inPlay) == views.size()) continue;
    taken = true;
    EXPECT_EQ(driver.gm().Board().players[p].workers.size(), static_cast<std::size_t>(inPlay)) << "player " << p;
  }
  ASSERT_TRUE(taken) << "no piece was taken; the match: " << ::testing::PrintToString(driver.History());
  std::string why;
  EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
}

INSTANTIATE_TEST_SUITE_P(Cards, MatchSceneSalamander, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 0 ? "First" : "Second"; });

// A match left while its holder walks the cell token (card #55: a person
// chooses the token's cell after the placements) and a new one begun from
// the options' restart: once its workers are placed the new match sets out
// its own token, one on the board, and plays on from it. The token the last
// match had made was taken for this one's, so none came and the first turn
// never began.
TEST_F(MatchScenePlay, AMatchRestartedWhileItsCellTokenIsWalkedSetsOutANewTokenAndPlaysOn) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings(std::string(cards::PlaceNextCard.name()), "");
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(7);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return driver.CellTokenHolder() == 0; }, 600)) << driver.Holding();
  // One step of the walk: the token stands on a cell of the person's choice.
  const std::optional<testing::MatchSceneDriver::Tap> step = driver.NextPersonTap(random);
  ASSERT_TRUE(step.has_value()) << driver.Holding();
  if (step->what.starts_with("token walk")) driver.TapScreen(step->at);  // not its confirm
  platform::Engine::RunFrames(10);
  ASSERT_EQ(driver.CellTokenHolder(), 0) << "the walk ended the token's step: " << driver.Holding();

  RestartByTheOptions();
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  EXPECT_TRUE(platform::Engine::RunUntil([&] { return driver.CellTokenHolder() == 0; }, 600))
      << "the new match sets out no cell token: " << driver.Holding();
  int tokens = 0;
  for (const auto& t : platform::Object::FindObjectsOfType<platform::Transform>(true))
    tokens += t->gameObject()->name() == config::card_actions::kCellMarkerObjectName ? 1 : 0;
  EXPECT_EQ(tokens, 1);
  // The person walks it to a cell and sets it there, and the first turn
  // follows: a worker's move.
  auto moved = [&] {
    const std::vector<std::string> history = driver.History();
    return std::any_of(history.begin(), history.end(), [](const std::string& t) { return t.find("->") != std::string::npos; });
  };
  for (int taps = 0; taps < 40 && !moved(); ++taps) {
    const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random);
    ASSERT_TRUE(tap.has_value()) << driver.Holding();
    driver.TapScreen(tap->at);
    platform::Engine::RunFrames(10);
  }
  EXPECT_TRUE(driver.gm().CardRules().cellMarkerPlaced) << driver.Holding();
  EXPECT_TRUE(moved()) << driver.Holding();
}

// A match whose cell token (card #55) was set and whose turns have begun,
// then a new one from the options' restart: the new match sets out its own
// token after its placements, the holder walks it and sets it, and the turns
// begin. The last match's "token step done" was kept, so the new match
// skipped its token.
TEST_F(MatchScenePlay, AMatchRestartedAfterItsCellTokenWasSetSetsOutANewTokenAndPlaysOn) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings(std::string(cards::PlaceNextCard.name()), "");
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(11);
  std::string why;
  // Places, walks the token to a cell and sets it, and plays to the first move.
  auto playPastTheToken = [&](const char* match) {
    SCOPED_TRACE(match);
    ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return driver.CellTokenHolder() == 0; }, 600))
        << "no cell token is set out: " << driver.Holding();
    int tokens = 0;
    for (const auto& t : platform::Object::FindObjectsOfType<platform::Transform>(true))
      tokens += t->gameObject()->name() == config::card_actions::kCellMarkerObjectName ? 1 : 0;
    EXPECT_EQ(tokens, 1);
    for (int round = 0; round < 100 && !driver.gm().CardRules().cellMarkerPlaced; ++round) {
      if (const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random)) driver.TapScreen(tap->at);
      platform::Engine::RunFrames(10);
    }
    EXPECT_TRUE(driver.gm().CardRules().cellMarkerPlaced) << driver.Holding();
    // The turns begin: a worker's move follows the token.
    auto moved = [&] {
      const std::vector<std::string> history = driver.History();
      return std::any_of(history.begin(), history.end(), [](const std::string& t) { return t.find("->") != std::string::npos; });
    };
    for (int round = 0; round < 100 && !moved(); ++round) {
      if (const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random)) driver.TapScreen(tap->at);
      platform::Engine::RunFrames(10);
    }
    EXPECT_TRUE(moved()) << driver.Holding() << " " << ::testing::PrintToString(driver.History());
  };
  playPastTheToken("the first match");
  ASSERT_FALSE(HasFatalFailure());

  RestartByTheOptions();
  ASSERT_FALSE(HasFatalFailure());
  playPastTheToken("the restarted match");
}

TEST_F(MatchScenePlay, WithoutTheCardPanelsSettingsThePanelStaysHiddenAndTheMatchStillBegins) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  app::ProtectedPrefs::SetString(std::string(panel_fader_config::kGameModeKey), "records");
  ASSERT_TRUE(driver.Load());
  const auto panel = platform::GameObject::Find(config::kCardPanelObjectName)->GetComponent<PanelFader>();
  EXPECT_TRUE(panel->isHidden);
  std::mt19937 random(2);
  std::string why;
  EXPECT_TRUE(driver.PlaceByTaps(random, why)) << why;
}

// The players' card panels sit over the middle of the board: their pictures
// are drawn only with a card's picture in them. A match without cards (or
// without the card list) drew four empty, white 100x100 pictures there.
TEST(MatchSceneCardPictures, APictureIsDrawnOnlyWithItsCardsPicture) {
  struct Row {
    const char* what;
    const char* card;
    bool withCardList;
  };
  for (const Row& row : {Row{"no cards", "", false}, Row{"a card, no card list", "Bellows", false},
                         Row{"a card and the set-up's card list", "Bellows", true}}) {
    SCOPED_TRACE(row.what);
    platform::testing::ScopedEngine engine;
    if (row.withCardList) scenes::SetupEntries();
    testing::MatchSceneDriver::StoreOfflineMatchSettings(row.card, "");
    testing::MatchSceneDriver driver;
    ASSERT_TRUE(driver.Load());
    ASSERT_TRUE(driver.Settle());
    int drawn = 0;
    const auto panels = platform::GameObject::Find(config::frame::kCardInfoPanelObject);
    ASSERT_TRUE(panels);
    for (const auto& panel : panels->GetComponentsInChildren<CardInfoPanel>()) {
      for (const auto& image : {panel->mainImage, panel->sideImage}) {
        ASSERT_TRUE(image);
        const bool shown = image->enabled() && image->gameObject()->activeInHierarchy() && image->EffectiveAlpha() > 0;
        if (!shown) continue;
        EXPECT_TRUE(image->overrideSprite()) << image->gameObject()->name() << " of " << panel->gameObject()->name();
        if (panel->playerIndex == 0) ++drawn;
      }
    }
    // The first player's card shows both its pictures once the list is there.
    EXPECT_EQ(drawn, row.withCardList ? 2 : 0);
    // They lie along the bottom edge, off the board's middle, and a panel not
    // slid in lies below the screen.
    const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
    for (const auto& panel : panels->GetComponentsInChildren<CardInfoPanel>()) {
      platform::Vector3 c[4];
      panel->mainImage->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
      EXPECT_LT(c[2].y, h / 3) << panel->gameObject()->name();
      EXPECT_FALSE(c[0].x <= w / 2 && w / 2 <= c[2].x && c[0].y <= h / 2 && h / 2 <= c[2].y);
      if (!panel->shown) {
        panel->panel->GetWorldCorners(c);
        EXPECT_LE(c[1].y, 0.0f) << panel->gameObject()->name() << " is out but shows";
      }
    }
  }
}


// With cards, each player's card pictures are drawn at their panel's place
// and at their own size, from the card's picture (not a flat box of one
// colour): the first player's on the left of the screen, the second's on the
// right, apart, and every drawn pixel inside the picture is its picture's.
TEST(MatchSceneCardPictures, TheCardsPicturesAreDrawnAtTheirPanelsPlaceFromTheirPixels) {
  platform::testing::ScopedEngine engine;
  scenes::SetupEntries();
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Bellows", "Beaver");
  testing::MatchSceneDriver driver;
  ASSERT_TRUE(driver.Load());
  ASSERT_TRUE(driver.Settle());
  const auto panels = platform::GameObject::Find(config::frame::kCardInfoPanelObject);
  ASSERT_TRUE(panels);
  int width = 0, height = 0;
  const std::vector<std::uint8_t> shot = platform::ScreenCapture::CapturePixels(width, height);
  if (const char* out = std::getenv("ROADS_CAPTURE_OUT"); out != nullptr)
    platform::ScreenCapture::CaptureScreenshot(std::string(out) + "/match_scene_card_pictures.png");
  float mainLeft[2] = {0, 0};
  for (const auto& panel : panels->GetComponentsInChildren<CardInfoPanel>()) {
    SCOPED_TRACE(panel->gameObject()->name());
    for (const auto& image : {panel->mainImage, panel->sideImage}) {
      SCOPED_TRACE(image->gameObject()->name());
      ASSERT_TRUE(image->enabled());
      ASSERT_NEAR(image->EffectiveAlpha(), 1.0f, 1e-3f);
      const platform::Ref<platform::Sprite> sprite = image->overrideSprite();
      ASSERT_TRUE(sprite);
      const platform::Ref<platform::Texture2D> picture = sprite->texture();
      // Sized to the picture.
      const auto rect = image->GetComponent<platform::RectTransform>();
      EXPECT_EQ(rect->sizeDelta(), platform::Vector2(static_cast<float>(picture->width()),
                                                     static_cast<float>(picture->height())));
      platform::Vector3 c[4];
      rect->GetWorldCorners(c);
      ASSERT_GE(c[0].x, 0.0f);
      ASSERT_GE(c[0].y, 0.0f);
      ASSERT_LE(c[2].x, static_cast<float>(width));
      ASSERT_LE(c[2].y, static_cast<float>(height));
      if (image == panel->mainImage) mainLeft[panel->playerIndex == 0 ? 0 : 1] = c[0].x;
      // Each screen pixel in the picture shows the picture's pixel there.
      int same = 0, all = 0;
      std::set<std::uint32_t> colours;
      for (int y = static_cast<int>(c[0].y) + 1; y < static_cast<int>(c[2].y) - 1; y += 3) {
        for (int x = static_cast<int>(c[0].x) + 1; x < static_cast<int>(c[2].x) - 1; x += 3) {
          const std::uint8_t* p = &shot[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
          const int tx = static_cast<int>((static_cast<float>(x) + 0.5f - c[0].x) / (c[2].x - c[0].x) * picture->width());
          const int ty = static_cast<int>((static_cast<float>(y) + 0.5f - c[0].y) / (c[2].y - c[0].y) * picture->height());
          const platform::Color32 t(picture->GetPixel(tx, ty));
          ++all;
          if (std::abs(p[0] - t.r) <= 2 && std::abs(p[1] - t.g) <= 2 && std::abs(p[2] - t.b) <= 2) ++same;
          colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
      }
      EXPECT_GT(all, 100);
      EXPECT_GE(same * 100, all * 95) << same << " of " << all << " pixels are the picture's";
      EXPECT_GE(colours.size(), 4u) << "a flat box";
    }
  }
  // The first player's pictures stand on the left half, the second's on the right.
  EXPECT_LT(mainLeft[0] + 120.0f, static_cast<float>(width) / 2);
  EXPECT_GT(mainLeft[1], static_cast<float>(width) / 2);
}

// A person reads a card's rules in the match: "Card rules" on the player's
// panel opens them above the pictures, on the screen and readable; a tap on
// them folds them away and the panel comes back.
TEST(MatchSceneCardPictures, ThePanelsButtonShowsTheCardsRulesAndATapFoldsThemAway) {
  platform::testing::ScopedEngine engine;
  struct Language {
    std::string before = app::Localization::CurrentLanguage();
    Language() { app::Localization::SetCurrentLanguage(std::string(overlays::kFirstLanguage)); }
    ~Language() { app::Localization::SetCurrentLanguage(before); }
  } language;
  scenes::SetupEntries();
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Bellows", "Beaver");
  testing::MatchSceneDriver driver;
  ASSERT_TRUE(driver.Load());
  ASSERT_TRUE(driver.Settle());
  const auto panels = platform::GameObject::Find(config::frame::kCardInfoPanelObject);
  ASSERT_TRUE(panels);
  for (const auto& panel : panels->GetComponentsInChildren<CardInfoPanel>()) {
    SCOPED_TRACE(panel->gameObject()->name());
    panel->SlideIn();
    platform::Engine::RunFrames(60);
    const auto button = panel->panel->Find(std::string(CardInfoPanel::kDetailsButtonName));
    const auto details = panel->detailsGroup;
    ASSERT_TRUE(button && details);
    const auto caption = button->gameObject()->GetComponentInChildren<platform::Text>();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "Card rules");
    ASSERT_TRUE(driver.TapInterface(button->gameObject()));
    platform::Engine::RunFrames(60);
    EXPECT_TRUE(panel->expanded);
    EXPECT_NEAR(details->alpha(), 1.0f, 1e-3f);
    // The card's own rules, not the other player's.
    const std::string other = panels->GetComponentsInChildren<CardInfoPanel>()[panel->playerIndex == 0 ? 1 : 0]
                                  ->descriptionLabel->text();
    EXPECT_GT(panel->descriptionLabel->text().size(), 20u);
    EXPECT_NE(panel->descriptionLabel->text(), other);
    platform::Vector3 c[4];
    details->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    EXPECT_GE(c[0].x, 0.0f);
    EXPECT_GE(c[0].y, 0.0f);
    EXPECT_LE(c[2].x, static_cast<float>(platform::Screen::width()));
    EXPECT_LE(c[2].y, static_cast<float>(platform::Screen::height()));
    ASSERT_TRUE(driver.TapInterface(details->gameObject()));
    platform::Engine::RunFrames(90);
    EXPECT_FALSE(panel->expanded);
    EXPECT_NEAR(details->alpha(), 0.0f, 1e-3f);
    EXPECT_NEAR(panel->panelGroup->alpha(), 1.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace game
