// The buttons a person taps in the match scene: the resign hint and the turn
// bubble's undo, each tapped through the screen as a finger would.
#include "game/scenes/match_hint_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "game/board/player_hud.h"
#include "game/board/board_worker.h"
#include "game/controller/actions/queries_config.h"
#include "game/names/controller_config.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/names/shared_texts.h"
#include "game/effects/effect_config.h"
#include "game/board/animated_popup.h"
#include "game/scenes/board_taps.h"
#include "game/scenes/mark_kind_buttons.h"
#include "game/testing/scene_driver.h"
#include "match/game_match.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

class MatchButtons : public ::testing::Test {
 protected:
  Ref<GameObject> Hint(std::string_view name) {
    const Ref<GameObject> root = GameObject::Find(config::kInterfaceRootName);
    if (root == nullptr) return nullptr;
    const auto t = root->transform()->Find(config::kHintContainerName);
    const auto hint = t != nullptr ? t->Find(name) : nullptr;
    return hint != nullptr ? hint->gameObject() : nullptr;
  }
  std::string LabelOf(const Ref<GameObject>& hint) {
    const auto label = hint->transform()->Find(config::kHintLabelChild);
    return label != nullptr ? label->gameObject()->GetComponent<platform::Text>()->text() : std::string();
  }
  PlayerHud& Hud() { return *dynamic_cast<PlayerHud*>(driver.gm().Support().hud.get()); }
  // A plain move the engine lists now (the last one), or empty.
  std::string APlainMove() {
    std::string move;
    for (const std::string& t : driver.LegalTexts())
      if (t.size() == 6 && t.substr(2, 2) == "->") move = t;
    return move;
  }

  // An offline match placed by taps (seed 3) with the board settled, and a
  // plain move of the player to move that the engine lists.
  void PlacedWithAPlainMove(std::string& move) {
    testing::MatchSceneDriver::StoreOfflineMatchSettings();
    ASSERT_TRUE(driver.Load());
    std::mt19937 random(3);
    std::string why;
    ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
    ASSERT_TRUE(driver.Settle());
    move = APlainMove();
    ASSERT_FALSE(move.empty());
  }

  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
};

TEST_F(MatchButtons, EveryHintTheControllerLaysOutIsAHiddenButtonInItsContainer) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  for (std::string_view name : config::kHintPanelOrder) {
    const Ref<GameObject> hint = Hint(name);
    ASSERT_NE(hint, nullptr) << name;
    EXPECT_FALSE(hint->activeSelf()) << name;
    EXPECT_NE(hint->GetComponent<platform::Button>(), nullptr) << name;
  }
  // The resign hint reads as what it does once the match has its texts.
  EXPECT_EQ(LabelOf(Hint(config::roles::kResignHint)), "Resign");
}

// The turn-start check shows the resign hint to a person whose position is
// decided; a tap on it resigns that person and the other player wins.
TEST_F(MatchButtons, ATapOnTheResignHintResignsThePlayerToMove) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(3);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(driver.TurnByTaps(random, why)) << why;
  ASSERT_TRUE(driver.Settle());
  GameManager& gm = driver.gm();
  const int loser = gm.Turn().currentPlayer;
  const Ref<GameObject> hint = Hint(config::roles::kResignHint);
  // Hidden, a tap there resigns nobody.
  driver.TapScreen({160.0f, 755.0f});
  EXPECT_FALSE(gm.Seats().isGameOver);
  gm.ShowHint(config::roles::kResignHint, true);
  ASSERT_TRUE(hint->activeSelf());
  ASSERT_TRUE(driver.TapInterface(hint));
  platform::Engine::RunFrames(3);
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_TRUE(gm.Board().players[static_cast<std::size_t>(1 - loser)].won);
  EXPECT_FALSE(gm.Board().players[static_cast<std::size_t>(loser)].won);
}

// After a person's move the bubble of the player's panel takes a tap: the
// move is taken back (the history and the board are those of the turn's
// start) and the same player moves again; a tap on a bubble of a player
// who is not to move changes nothing. With two players and with three.
class BubbleUndo : public MatchButtons, public ::testing::WithParamInterface<int> {};

TEST_P(BubbleUndo, ATapOnTheTurnBubbleTakesBackTheMoveOfTheTurn) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings();
  if (GetParam() == 3) testing::MatchSceneDriver::StoreThirdPlayer();
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(3);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(driver.TurnByTaps(random, why)) << why;
  ASSERT_TRUE(driver.Settle());
  GameManager& gm = driver.gm();
  const int mover = gm.Turn().currentPlayer;
  ASSERT_EQ(mover, 1);
  ASSERT_EQ(Hud().activePanelIndex, mover);
  const std::vector<std::string> atTurnStart = driver.History();
  const std::string move = APlainMove();
  ASSERT_FALSE(move.empty());
  driver.TapWorker(mover, driver.WorkerOn(mover, testing::MatchSceneDriver::CellOf(move.substr(0, 2))));
  driver.TapCellTop(testing::MatchSceneDriver::CellOf(move.substr(4, 2)));
  ASSERT_TRUE(driver.Settle());
  ASSERT_EQ(driver.History().size(), atTurnStart.size() + 1);
  // The bubble of another panel does nothing.
  ASSERT_TRUE(driver.TapInterface(Hud().BubbleObject(0)));
  ASSERT_TRUE(driver.Settle());
  EXPECT_EQ(driver.History().size(), atTurnStart.size() + 1);
  // The mover's own bubble takes the move back.
  ASSERT_TRUE(Hud().Popup(mover)->parentShown);
  ASSERT_TRUE(driver.TapInterface(Hud().BubbleObject(mover)));
  ASSERT_TRUE(driver.Settle());
  EXPECT_EQ(driver.History(), atTurnStart);
  EXPECT_EQ(gm.Turn().currentPlayer, mover);
  EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
  // The match goes on from there.
  ASSERT_TRUE(driver.TurnByTaps(random, why)) << why;
  EXPECT_EQ(driver.History().size(), atTurnStart.size() + 2);
}

INSTANTIATE_TEST_SUITE_P(Players, BubbleUndo, ::testing::Values(2, 3));

// The notice a turn gets when its prospects change carries an undo button:
// it slides in over the board, and a tap on its button through the screen
// takes the move of the turn back and closes it.
TEST_F(MatchButtons, ATapOnTheNoticesUndoButtonTakesBackTheMoveOfTheTurn) {
  std::string move;
  ASSERT_NO_FATAL_FAILURE(PlacedWithAPlainMove(move));
  std::string why;
  GameManager& gm = driver.gm();
  const int mover = gm.Turn().currentPlayer;
  const std::vector<std::string> atTurnStart = driver.History();
  driver.TapWorker(mover, driver.WorkerOn(mover, testing::MatchSceneDriver::CellOf(move.substr(0, 2))));
  driver.TapCellTop(testing::MatchSceneDriver::CellOf(move.substr(4, 2)));
  ASSERT_TRUE(driver.Settle());
  ASSERT_EQ(driver.History().size(), atTurnStart.size() + 1);
  // The notice, as the turn-reset check posts it.
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageSwitch = true;
  ControllerFields::Timers(gm).messageDetail = "the notice's undo";
  ControllerFields::Timers(gm).messageText = "Player " + std::to_string(mover + 1);
  platform::Engine::RunFrames(90);
  const Ref<GameObject> popup = GameObject::Find(config::kMessagePopupName);
  ASSERT_NE(popup, nullptr);
  const auto button = popup->transform()->Find(effects::kPopupButtonChild);
  ASSERT_NE(button, nullptr);
  auto* rect = dynamic_cast<platform::RectTransform*>(button.get());
  ASSERT_NE(rect, nullptr) << "the undo button is not a part of the screen";
  platform::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  for (const platform::Vector3& c : corners) {
    EXPECT_GE(c.x, 0.0f);
    EXPECT_LE(c.x, static_cast<float>(platform::Screen::width()));
    EXPECT_GE(c.y, 0.0f);
    EXPECT_LE(c.y, static_cast<float>(platform::Screen::height()));
  }
  // TOWERS_CAPTURE_NOTICE=FILE.png keeps a picture of the notice.
  if (const char* file = std::getenv("TOWERS_CAPTURE_NOTICE")) platform::ScreenCapture::CaptureScreenshot(file);
  ASSERT_TRUE(driver.TapInterface(button->gameObject()));
  ASSERT_TRUE(driver.Settle());
  EXPECT_EQ(driver.History(), atTurnStart);
  EXPECT_EQ(gm.Turn().currentPlayer, mover);
  EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
  platform::Engine::RunFrames(90);
  EXPECT_EQ(GameObject::Find(config::kMessagePopupName), nullptr);
}

// An interface element over the board, tapped through the screen: a button
// that takes the tap is pressed alone (the worker and the cell under it hear
// nothing), while a plain label or picture, or a greyed-out button, lets the
// tap through to the board as if it were not there.
struct OverTheBoard {
  std::string_view kind;
  bool reachesTheBoard;
};

class InterfaceOverTheBoard : public MatchButtons, public ::testing::WithParamInterface<OverTheBoard> {};

TEST_P(InterfaceOverTheBoard, OnlyAnElementThatTakesTapsKeepsTheTapFromTheBoard) {
  const OverTheBoard c = GetParam();
  std::string move;
  ASSERT_NO_FATAL_FAILURE(PlacedWithAPlainMove(move));
  std::string why;
  GameManager& gm = driver.gm();
  const int mover = gm.Turn().currentPlayer;
  const std::vector<std::string> atTurnStart = driver.History();
  const int index = driver.WorkerOn(mover, testing::MatchSceneDriver::CellOf(move.substr(0, 2)));
  const Ref<Worker> worker = ControllerFields::Board(gm).players.at(static_cast<std::size_t>(mover)).workers.at(static_cast<std::size_t>(index));
  // The piece's head on the screen (the rows that let the tap through show
  // that it lands on the piece).
  const platform::Vector3 head =
      platform::Camera::main()->WorldToScreenPoint(worker->transform()->position() + platform::Vector3{0.0f, 1.2f, 0.0f});
  const platform::Vector2 seen{head.x, head.y};
  const testing::MatchSceneDriver::Cell to = testing::MatchSceneDriver::CellOf(move.substr(4, 2));
  const platform::Vector2 target = scenes::CellTopScreenPoint(gm, to.x, to.y);
  // A canvas above the match's interface, holding the element.
  const Ref<GameObject> canvas = GameObject::NewUI("Over the board");
  canvas->AddComponent<platform::Canvas>()->set_sortingOrder(1000);
  int presses = 0;
  auto Element = [&](platform::Vector2 at) {
    const Ref<GameObject> e = GameObject::NewUI(std::string(c.kind));
    e->transform()->SetParent(canvas->transform());
    auto rect = e->GetComponent<platform::RectTransform>();
    rect->set_position({at.x, at.y, 0.0f});
    rect->set_sizeDelta({60.0f, 60.0f});
    if (c.kind == "label") {
      e->AddComponent<platform::Text>()->set_text("a label");
    } else {
      e->AddComponent<platform::Image>();
    }
    if (c.kind == "button" || c.kind == "greyed button") {
      auto button = e->AddComponent<platform::Button>();
      button->onClick().AddListener([&] { ++presses; });
      button->set_interactable(c.kind == "button");
    }
    return e;
  };
  const int pressOnce = c.kind == "button" ? 1 : 0;
  // The element over the piece.
  Ref<GameObject> e = Element(seen);
  driver.TapScreen(seen);
  ASSERT_TRUE(driver.Settle());
  EXPECT_EQ(worker->tapCalls, c.reachesTheBoard ? 1 : 0);
  EXPECT_EQ(gm.Turn().selectedWorker != kNone, c.reachesTheBoard);
  EXPECT_EQ(presses, pressOnce);
  platform::Object::DestroyImmediate(e);
  if (!c.reachesTheBoard) {
    driver.TapScreen(seen);  // without it the piece is selected
    ASSERT_TRUE(driver.Settle());
  }
  ASSERT_NE(gm.Turn().selectedWorker, kNone);
  // The element over the selected piece's target cell.
  e = Element(target);
  driver.TapScreen(target);
  ASSERT_TRUE(driver.Settle());
  EXPECT_EQ(presses, 2 * pressOnce);
  platform::Object::DestroyImmediate(e);
  if (!c.reachesTheBoard) {
    EXPECT_EQ(driver.History(), atTurnStart) << "the tap on the button moved the piece";
    driver.TapScreen(target);
    ASSERT_TRUE(driver.Settle());
  }
  EXPECT_EQ(driver.History().size(), atTurnStart.size() + 1);
  EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
}

INSTANTIATE_TEST_SUITE_P(Elements, InterfaceOverTheBoard,
                         ::testing::Values(OverTheBoard{"button", false}, OverTheBoard{"label", true},
                                           OverTheBoard{"picture", true}, OverTheBoard{"greyed button", true}),
                         [](const ::testing::TestParamInfo<OverTheBoard>& info) {
                           std::string name(info.param.kind);
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A card whose holder may build a second time: after the person's first
// build of each turn the end-of-step button shows in the hint column, and a
// tap on it through the screen ends the step on the rules engine's match;
// the button goes and the other player is to move. Three turns of the
// holder, so that each turn offers the second build afresh.
TEST_F(MatchButtons, TheEndOfStepButtonEndsTheStepAfterTheFirstBuild) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Bellows", "");
  ASSERT_TRUE(driver.Load());
  GameManager& gm = driver.gm();
  ASSERT_EQ(gm.Board().players[0].cardName, "Bellows");
  std::mt19937 random(3);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  const Ref<GameObject> hint = Hint(end_step::kEndStepHint);
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(hint->GetComponent<platform::Button>(), nullptr);
  EXPECT_EQ(LabelOf(hint), "End step");
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE("the holder's turn " + std::to_string(turn + 1));
    while (gm.Turn().currentPlayer != 0) {
      EXPECT_FALSE(hint->activeSelf()) << "shown to the player without the card";
      ASSERT_TRUE(driver.TurnByTaps(random, why)) << why;
    }
    ASSERT_TRUE(driver.TurnByTaps(random, why)) << why;
    ASSERT_TRUE(driver.Settle());
    // The rules engine keeps the holder on turn for the second build.
    ASSERT_EQ(driver.match().GetSnapshot().CurrentPlayer, 1) << driver.History().back();
    const std::vector<std::string> legal = driver.LegalTexts();
    ASSERT_NE(std::find(legal.begin(), legal.end(), "done"), legal.end());
    ASSERT_TRUE(hint->activeInHierarchy()) << "no end-of-step button after " << driver.History().back();
    if (turn == 0) platform::ScreenCapture::CaptureScreenshot("match_end_of_step_button.png");
    const std::size_t before = driver.History().size();
    ASSERT_TRUE(driver.TapInterface(hint));
    ASSERT_TRUE(driver.Settle());
    ASSERT_EQ(driver.History().size(), before + 1);
    EXPECT_EQ(driver.History().back(), "done");
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(driver.match().GetSnapshot().CurrentPlayer, 2);
    EXPECT_EQ(gm.Turn().currentPlayer, 1);
    EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
  }
}

// Plumb's marks in the match scene: once the workers stand the holder sees
// one button per kind of mark ("Ring", "Bar"), the ring lit; a tap on "Bar"
// through the screen lights it, and the tap on a cell then puts a bar there
// on the rules engine's match.
TEST_F(MatchButtons, TheKindButtonsChooseABarForTheNextCellTap) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Plumb", "");
  ASSERT_TRUE(driver.Load());
  GameManager& gm = driver.gm();
  std::mt19937 random(3);
  std::string why;
  ASSERT_TRUE(driver.PlaceByTaps(random, why)) << why;
  ASSERT_TRUE(driver.Settle());
  platform::Engine::RunFrames(2);
  const Ref<GameObject> holder = Hint(scenes::kMarkKindButtonsName);
  ASSERT_NE(holder, nullptr);
  const auto slot = [&](int k) {
    const auto t = holder->transform()->Find(std::string(scenes::kMarkKindButtonPrefix) + std::to_string(k));
    return t != nullptr ? t->gameObject() : nullptr;
  };
  const Ref<GameObject> ring = slot(0);
  const Ref<GameObject> bar = slot(1);
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->activeInHierarchy()) << "no kind buttons at the set-up choice";
  EXPECT_EQ(LabelOf(ring), "Ring");
  EXPECT_EQ(LabelOf(bar), "Bar");
  EXPECT_FALSE(slot(2)->activeSelf());
  const auto lit = [](const Ref<GameObject>& b) { return b->GetComponent<platform::Image>()->color().g < 0.85f; };
  EXPECT_TRUE(lit(ring));
  EXPECT_FALSE(lit(bar));
  ASSERT_TRUE(driver.TapInterface(bar));
  ASSERT_TRUE(driver.Settle());
  EXPECT_TRUE(lit(bar));
  EXPECT_FALSE(lit(ring));
  std::string cell;
  for (const std::string& t : driver.LegalTexts()) {
    if (t.starts_with("[bar]:")) {
      cell = t.substr(t.size() - 2);
      break;
    }
  }
  ASSERT_FALSE(cell.empty());
  platform::ScreenCapture::CaptureScreenshot("match_mark_kind_buttons.png");
  if (const char* out = std::getenv("ROADS_CAPTURE_OUT"); out != nullptr)
    platform::ScreenCapture::CaptureScreenshot(std::string(out) + "/match_mark_kind_buttons.png");
  const std::size_t before = driver.History().size();
  driver.TapCellTop(testing::MatchSceneDriver::CellOf(cell));
  ASSERT_TRUE(driver.Settle());
  ASSERT_EQ(driver.History().size(), before + 1);
  EXPECT_EQ(driver.History().back(), "[bar]:" + cell);
  EXPECT_TRUE(driver.BoardIsTheMatchs(why)) << why;
  EXPECT_EQ(gm.Links().match->GetHistoryCopy().back(), "[bar]:" + cell);
}

}  // namespace
}  // namespace game

