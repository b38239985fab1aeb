// The direction card's wind, as a person sees it in a match between two
// people: after each of the holder's builds the person clicks the cell
// beside the builder that way, and the board's direction arrow then floats
// over the board's corner pointing that way, drawn in its orange where the
// camera shows it, one arrow however often the wind turned. Checked in the
// frame the renderer draws, at a landscape and an upright screen. The
// swinging wind card the same way, out by a cell's click and back by its
// button.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/direction_marker.h"
#include "game/board/player_hud.h"
#include "game/model/support_refs.h"
#include "game/model/match_links.h"
#include "game/effects/effect_config.h"
#include "rules/flag_words.h"
#include "rules/game_state.h"
#include "match/game_match.h"
#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/controller/analysis/analysis_panel.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/ai/analysis_search/search_state_config.h"
#include "game/controller/frame/end_step.h"
#include "rules/actions/move_text_literals.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/moves_config.h"
#include "game/controller/routines/routine_steps.h"
#include "game/model/card_rule_state.h"
#include "game/model/busy_flags.h"
#include "game/model/seat_state.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"
#include "game/model/worker.h"
#include "game/names/board_config.h"
#include "game/names/board_object_names.h"
#include "game/names/scene_names.h"
#include "game/scenes/game_scenes.h"
#include "game/testing/scene_driver.h"
#include "platform/core/core.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;

struct Screen {
  int width, height;
  const char* name;
};

// The frame's colour at a board point, as RGB (none when the point is off
// the frame or behind the camera).
struct Frame {
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  platform::CaptureView view = platform::ScreenCapture::MainView();

  std::optional<std::array<int, 3>> At(const Vector3& world) const {
    const Vector3 s = view.worldToScreen(world);
    const int x = static_cast<int>(std::lround(s.x)), y = height - 1 - static_cast<int>(std::lround(s.y));
    if (s.z <= 0.0f || x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

// The arrow's orange, lit or in shade, and none of the board's greens, the
// pieces' whites and blues or the players' red.
bool Orange(const std::array<int, 3>& c) {
  const int r = c[0], g = c[1], b = c[2];
  return r > 120 && g > b + 30 && r > g + 25 && g > 0.35 * r;
}

std::string Text(const std::optional<std::array<int, 3>>& c) {
  if (!c) return "off the frame";
  std::ostringstream out;
  out << (*c)[0] << "," << (*c)[1] << "," << (*c)[2];
  return out.str();
}

class DirectionArrowInAMatch : public ::testing::TestWithParam<Screen> {
 protected:
  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;

  // Every test here reads the drawn frame, at the screen's size.
  void SetUp() override {
    if (!platform::ScreenCapture::rendererAvailable()) GTEST_SKIP() << "no renderer on this machine";
    platform::Screen::SetResolution(GetParam().width, GetParam().height, false);
  }

  // Plays by taps until the person has named a direction; the name, or
  // empty when none was asked for.
  std::string PlayToTheNextDirection(std::mt19937& random) {
    for (int k = 0; k < 2000 && !driver.gm().Seats().isGameOver; ++k) {
      if (const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random)) {
        driver.TapScreen(tap->at);
        if (tap->what.starts_with("direction ")) return tap->what.substr(10);
      }
      platform::Engine::RunFrames(4);
    }
    return {};
  }

  // What the frame shows of the arrow standing at the direction marker's
  // place: its head lies towards the board step (dx, dy) (orange beside
  // the axis there), its narrow shaft away from it (no orange as far beside
  // the axis there), and its middle is orange.
  void ExpectArrowAlong(const Vector3& place, float dx, float dy, const std::string& what) {
    EXPECT_NEAR((place - direction_marker::kPlace).magnitude(), 0.0f, 1e-3f) << place.x << "," << place.y << "," << place.z;
    const Vector3 along = Vector3{dx, 0.0f, dy}.normalized();
    const Vector3 across{along.z, 0.0f, -along.x};
    const float l = direction_marker::kLength;
    Frame frame;
    frame.pixels = platform::ScreenCapture::CapturePixels(frame.width, frame.height);
    ASSERT_FALSE(frame.pixels.empty());
    for (const float side : {-1.0f, 1.0f}) {
      const Vector3 head = place + along * (0.12f * l) + across * (side * 0.2f * l);
      const Vector3 tail = place - along * (0.2f * l) + across * (side * 0.2f * l);
      const auto onHead = frame.At(head), onTail = frame.At(tail);
      ASSERT_TRUE(onHead && onTail) << "the arrow lies off the frame";
      EXPECT_TRUE(Orange(*onHead)) << "beside the head, towards " << what << ": " << Text(onHead);
      EXPECT_FALSE(Orange(*onTail)) << "beside the shaft, away from " << what << ": " << Text(onTail);
    }
    EXPECT_TRUE(Orange(*frame.At(place))) << Text(frame.At(place));
    if (const char* keep = std::getenv("TOWERS_CAPTURE_DIR")) {
      platform::ScreenCapture::CaptureScreenshot(std::string(keep) + "/gale-" + GetParam().name + "-" + what + ".png");
      platform::Engine::Step();
    }
  }

  // Plays by taps up to the moment the person is asked for the wind (the
  // next tap would name it), without naming it; false when none is asked.
  bool PlayToTheWindsQuestion(std::mt19937& random) {
    for (int k = 0; k < 2000 && !driver.gm().Seats().isGameOver; ++k) {
      if (const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random)) {
        if (tap->what.starts_with("direction ")) return true;
        driver.TapScreen(tap->at);
      }
      platform::Engine::RunFrames(4);
    }
    return false;
  }

  // The arrows the board shows (drawn, in the scene): the wind's at the
  // corner, the step arrows offered around a worker, the arrow of a named
  // direction; with where each stands, for the message.
  static std::vector<std::string> ArrowsShown() {
    std::vector<std::string> shown;
    for (const auto& r : platform::Object::FindObjectsOfType<platform::MeshRenderer>()) {
      const auto g = r->gameObject();
      if (!r->enabled() || !g->activeInHierarchy()) continue;
      const std::string tag = g->tag();
      if (tag != config::kDirectionIndicatorTag && tag != moves::kDirectionIndicatorTag &&
          tag != effects::kDirectionArrowLoopTag)
        continue;
      const Vector3 p = g->transform()->position();
      std::ostringstream out;
      out << g->name() << " at " << p.x << "," << p.y << "," << p.z;
      shown.push_back(out.str());
    }
    return shown;
  }

  // The wind the rules engine holds, as the controller's blocked step
  // (none: kNoCell both).
  std::pair<int, int> EnginesWind() {
    const rules::GameState* state = driver.gm().Links().match->CurrentState();
    const int index = (state->PlayerFlags[0] & rules::game_flags::kSharedTokenField) >> rules::game_flags::kSharedTokenShift;
    if (index >= rules::game_flags::kNoSharedTokenIndex) return {kNoCell, kNoCell};
    const platform::Vector2 d = GameManager::OffsetFromDirectionName(state->DirectionName(index));
    return {static_cast<int>(d.x), static_cast<int>(d.y)};
  }

  // A cell on the board with no worker on it that a worker at the height
  // `fromHeight` may step onto.
  bool FreeStep(testing::MatchSceneDriver::Cell c, int fromHeight) {
    if (std::abs(c.x) > 2 || std::abs(c.y) > 2) return false;
    GameManager& gm = driver.gm();
    for (int p = 0; p < static_cast<int>(gm.Board().players.size()); ++p)
      if (driver.WorkerOn(p, c) != kNone) return false;
    const int h = gm.Board().HeightAt(c.x, c.y);
    return h < 4 && h <= fromHeight + 1;
  }
  static std::string Notation(testing::MatchSceneDriver::Cell c) {
    return GameManager::CellToNotation(static_cast<float>(c.x + 2), static_cast<float>(c.y + 2));
  }

  // Plays by taps (never the wind's swing back) on to the holder's next
  // choice of its swung-out wind, once the control `name` shows there; null
  // when the match ends first or the control never shows.
  platform::Ref<GameObject> PlayToTheHoldersNextSwing(std::mt19937& random, std::string_view name) {
    const std::string back(config::card_words::kWindBack);
    GameManager& gm = driver.gm();
    for (int k = 0; k < 2000 && !gm.Seats().isGameOver; ++k) {
      const std::vector<std::string> legal = driver.LegalTexts();
      if (gm.Turn().currentPlayer == 0 && std::find(legal.begin(), legal.end(), back) != legal.end() &&
          driver.Settle()) {
        const auto found = GameObject::Find(std::string(name));
        if (found != nullptr && found->activeInHierarchy()) return found;
      }
      if (const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random)) {
        if (tap->what.find(back) != std::string::npos) continue;
        driver.TapScreen(tap->at);
      }
      platform::Engine::RunFrames(4);
    }
    return nullptr;
  }

  // The wind named: one arrow, pointing from the builder to the cell
  // clicked.
  void ExpectArrowPointing(const std::string& name) {
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    platform::Engine::RunFrames(120);  // the arrow's drop and bounce end
    const auto arrows = GameObject::FindGameObjectsWithTag(std::string(config::kDirectionIndicatorTag));
    ASSERT_EQ(arrows.size(), 1u) << "the wind " << name;
    const platform::Vector2 d = GameManager::OffsetFromDirectionName(name);
    ExpectArrowAlong(arrows.front()->transform()->position(), d.x, d.y, name);
  }
};

TEST_P(DirectionArrowInAMatch, TheNamedWindIsDrawnAsTheBoardsArrowPointingThatWay) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Gale", "");
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(5);
  std::vector<std::string> named;
  while (named.size() < 3) {
    const std::string name = PlayToTheNextDirection(random);
    ASSERT_FALSE(name.empty()) << "no direction was asked for after " << named.size()
                               << "; the match: " << ::testing::PrintToString(driver.History());
    named.push_back(name);
    ExpectArrowPointing(name);
    if (HasFatalFailure()) return;
  }
}

// Against the computer holding the direction card: each wind it names after
// its build (played whole, with no click) is drawn as the same one arrow,
// and it is the step the controller blocks, so the person facing it sees
// where no worker may step.
TEST_P(DirectionArrowInAMatch, TheComputersNamedWindIsDrawnAsTheBoardsArrowToo) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("", "Gale");
  testing::MatchSceneDriver::StoreComputerPlayer(2, "Relaxed");
  ASSERT_TRUE(driver.Load());
  std::mt19937 random(7);
  const auto windOf = [](const std::string& text) { return config::DirectionNamed(text) != nullptr; };
  std::size_t seen = 0;
  int winds = 0;
  // The computer thinks on a thread in real time: the wait is bounded by
  // the clock, not by frames, which a loaded machine draws faster than it
  // thinks.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < until && winds < 2 && !driver.gm().Seats().isGameOver) {
    if (const std::optional<testing::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random)) driver.TapScreen(tap->at);
    platform::Engine::RunFrames(4);
    const std::vector<std::string> history = driver.History();
    for (; seen < history.size(); ++seen) {
      if (!windOf(history[seen])) continue;
      ++winds;
      ExpectArrowPointing(history[seen]);
      if (HasFatalFailure()) return;
      const platform::Vector2 d = GameManager::OffsetFromDirectionName(history[seen]);
      EXPECT_EQ(driver.gm().CardRules().directionX, static_cast<int>(d.x)) << history[seen];
      EXPECT_EQ(driver.gm().CardRules().directionY, static_cast<int>(d.y)) << history[seen];
    }
  }
  // The computer's play is its own (timed) choice, so the match may end
  // before its second wind; its first comes with its first build.
  EXPECT_TRUE(winds == 2 || (winds == 1 && driver.gm().Seats().isGameOver))
      << winds << " winds; the match: " << ::testing::PrintToString(driver.History());
}

// The direction display's arrow over the board's corner, turned to the
// direction it keeps for the card rules (the opposite of the step it is
// given), is the same arrow.
TEST_P(DirectionArrowInAMatch, TheDirectionDisplaysArrowPointsAlongTheKeptDirection) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Gale", "");
  ASSERT_TRUE(driver.Load());
  ASSERT_TRUE(driver.Settle()) << driver.Holding();
  GameManager& gm = driver.gm();
  gm.StartCoroutine(GameManager::RoutineSteps::DirectionIndicatorRoutine(gm, -1.0f, 0.0f));
  platform::Engine::Step();
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return !gm.Busy()[BusyFlag::directionIndicatorBusy]; }, 2000));
  const auto arrow = GameObject::Find(std::string(moves::kDirectionArrowName));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(gm.CardRules().directionX, 1);
  EXPECT_EQ(gm.CardRules().directionY, 0);
  ExpectArrowAlong(arrow->transform()->position(), 1.0f, 0.0f, "display");
}

// The card's text: no worker may step in the wind's direction. After the
// holder named it, the opponent clicks a worker and then the free cell the
// arrow points to from it: nothing is played; the cell the other way is
// played. The controller's own blocked step is the one the arrow shows.
TEST_P(DirectionArrowInAMatch, TheOpponentsStepWhereTheArrowPointsIsRefusedAndTheOtherWayPlayed) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Gale", "");
  ASSERT_TRUE(driver.Load());
  GameManager& gm = driver.gm();
  std::mt19937 random(11);
  using Cell = testing::MatchSceneDriver::Cell;
  auto free = [&](Cell c, int fromHeight) { return FreeStep(c, fromHeight); };
  auto name = [](Cell c) { return Notation(c); };
  for (int named = 0; named < 12; ++named) {
    const std::string wind = PlayToTheNextDirection(random);
    ASSERT_FALSE(wind.empty()) << "no direction was asked for; the match: " << ::testing::PrintToString(driver.History());
    ExpectArrowPointing(wind);
    if (HasFatalFailure()) return;
    const platform::Vector2 d = GameManager::OffsetFromDirectionName(wind);
    const int dx = static_cast<int>(d.x), dy = static_cast<int>(d.y);
    EXPECT_EQ(gm.CardRules().directionX, dx) << wind;
    EXPECT_EQ(gm.CardRules().directionY, dy) << wind;
    const int p = gm.Turn().currentPlayer;
    ASSERT_EQ(p, 1) << "the opponent moves after the wind";
    const PlayerState& opponent = gm.Board().players[1];
    for (int w = 0; w < static_cast<int>(opponent.workers.size()); ++w) {
      if (!opponent.HasWorkerInSlot(static_cast<std::size_t>(w))) continue;
      const Cell from{opponent.workers[static_cast<std::size_t>(w)]->cellX, opponent.workers[static_cast<std::size_t>(w)]->cellY};
      const int h = gm.Board().HeightAt(from.x, from.y);
      const Cell along{from.x + dx, from.y + dy}, against{from.x - dx, from.y - dy};
      if (!free(along, h) || !free(against, h)) continue;
      const std::string refused = name(from) + "->" + name(along), played = name(from) + "->" + name(against);
      const std::vector<std::string> legal = driver.LegalTexts();
      EXPECT_EQ(std::count(legal.begin(), legal.end(), refused), 0) << refused;
      ASSERT_EQ(std::count(legal.begin(), legal.end(), played), 1) << played;
      const std::size_t before = driver.History().size();
      driver.TapWorker(1, w);
      driver.TapCellTop(along);
      ASSERT_TRUE(driver.Settle()) << driver.Holding();
      EXPECT_EQ(driver.History().size(), before) << "the step " << refused << " along the wind " << wind << " was played";
      EXPECT_EQ(driver.WorkerOn(1, from), w);
      if (gm.Turn().selectedWorker != w) driver.TapWorker(1, w);
      driver.TapCellTop(against);
      ASSERT_TRUE(driver.Settle()) << driver.Holding();
      ASSERT_EQ(driver.History().size(), before + 1) << "the step " << played << " against the wind " << wind;
      EXPECT_EQ(driver.History().back(), played);
      return;
    }
  }
  FAIL() << "no opponent's worker had both cells free in twelve winds";
}

// The swinging wind card, played by two people: after a build its holder
// clicks the cell beside the builder and the wind token swings out that way
// (the arrow drawn pointing there, the opponent's step that way refused);
// after a later build its holder clicks the card's button to swing it back
// to the centre (the arrow gone, the same step played).
TEST_P(DirectionArrowInAMatch, TheSwingingWindGoesOutByACellClickAndBackByTheCardsButton) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Breeze", "");
  ASSERT_TRUE(driver.Load());
  GameManager& gm = driver.gm();
  std::mt19937 random(11);
  using Cell = testing::MatchSceneDriver::Cell;
  auto free = [&](Cell c, int fromHeight) { return FreeStep(c, fromHeight); };
  auto name = [](Cell c) { return Notation(c); };
  auto has = [](const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  const std::string back(config::card_words::kWindBack);
  // The opponent's worker with a free cell along the wind (and, while it is
  // out, one against it): its cells, or none.
  struct Steps {
    int worker = kNone;
    std::string along, against;
  };
  auto opponentSteps = [&](int dx, int dy, bool againstToo) {
    const PlayerState& opponent = gm.Board().players[1];
    for (int w = 0; w < static_cast<int>(opponent.workers.size()); ++w) {
      if (!opponent.HasWorkerInSlot(static_cast<std::size_t>(w))) continue;
      const Cell from{opponent.workers[static_cast<std::size_t>(w)]->cellX, opponent.workers[static_cast<std::size_t>(w)]->cellY};
      const int h = gm.Board().HeightAt(from.x, from.y);
      const Cell along{from.x + dx, from.y + dy}, against{from.x - dx, from.y - dy};
      if (!free(along, h) || (againstToo && !free(against, h))) continue;
      return Steps{w, name(from) + "->" + name(along), name(from) + "->" + name(against)};
    }
    return Steps{};
  };
  auto tapStep = [&](const Steps& s, const std::string& step) {
    const std::size_t before = driver.History().size();
    if (gm.Turn().selectedWorker != s.worker) driver.TapWorker(1, s.worker);
    driver.TapCellTop(driver.CellOf(step.substr(4, 2)));
    EXPECT_TRUE(driver.Settle()) << driver.Holding();
    return driver.History().size() == before + 1 && driver.History().back() == step;
  };
  // The end-of-step button (keeping the wind) goes with the holder's step.
  auto endStepShown = [] {
    const auto hint = GameObject::Find(std::string(end_step::kEndStepHint));
    return hint != nullptr && hint->activeInHierarchy();
  };
  for (int named = 0; named < 12; ++named) {
    const std::string wind = PlayToTheNextDirection(random);
    ASSERT_FALSE(wind.empty()) << "no direction was asked for; the match: " << ::testing::PrintToString(driver.History());
    ASSERT_EQ(driver.History().back(), wind);
    ExpectArrowPointing(wind);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(endStepShown()) << "the end of the step shows on the opponent's turn";
    const platform::Vector2 d = GameManager::OffsetFromDirectionName(wind);
    const int dx = static_cast<int>(d.x), dy = static_cast<int>(d.y);
    ASSERT_EQ(gm.Turn().currentPlayer, 1) << "the opponent moves after the wind";
    const Steps out = opponentSteps(dx, dy, true);
    if (out.worker == kNone) continue;
    EXPECT_FALSE(has(driver.LegalTexts(), out.along)) << out.along;
    ASSERT_TRUE(has(driver.LegalTexts(), out.against)) << out.against;
    EXPECT_FALSE(tapStep(out, out.along)) << "the step " << out.along << " along the wind " << wind << " was played";
    ASSERT_TRUE(tapStep(out, out.against)) << "the step " << out.against << " against the wind " << wind;
    // On to the holder's next build; there the card's button swings the
    // wind back.
    const platform::Ref<GameObject> button = PlayToTheHoldersNextSwing(random, config::card_words::kWindBackHint);
    if (gm.Seats().isGameOver) GTEST_SKIP() << "the match ended before the wind was swung back";
    ASSERT_NE(button, nullptr) << "no button to swing the wind back; the match: " << ::testing::PrintToString(driver.History());
    ASSERT_TRUE(driver.TapInterface(button));
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    ASSERT_EQ(driver.History().back(), back);
    platform::Engine::RunFrames(120);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag(std::string(config::kDirectionIndicatorTag)).empty())
        << "the arrow stays after the wind went back";
    EXPECT_FALSE(gm.CardRules().directionX == dx && gm.CardRules().directionY == dy);
    EXPECT_FALSE(endStepShown()) << "the end of the step shows on the opponent's turn";
    if (std::getenv("TOWERS_CAPTURE_DIR") != nullptr) {
      platform::ScreenCapture::CaptureScreenshot(std::string(std::getenv("TOWERS_CAPTURE_DIR")) + "/breeze-" +
                                                 GetParam().name + "-back.png");
      platform::Engine::Step();
    }
    ASSERT_EQ(gm.Turn().currentPlayer, 1);
    const Steps calm = opponentSteps(dx, dy, false);
    if (calm.worker == kNone) return;  // no free cell that way now
    ASSERT_TRUE(has(driver.LegalTexts(), calm.along)) << calm.along;
    EXPECT_TRUE(tapStep(calm, calm.along)) << "the step " << calm.along << " after the wind went back";
    return;
  }
  FAIL() << "no opponent's worker had both cells free in twelve winds";
}

// The swinging wind kept out: at the holder's next build, "End step" (the
// card's "done") leaves the wind where it stands, and its arrow stays drawn
// pointing that way, one arrow.
TEST_P(DirectionArrowInAMatch, TheSwingingWindKeptByTheEndOfTheStepKeepsItsArrow) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("Breeze", "");
  ASSERT_TRUE(driver.Load());
  GameManager& gm = driver.gm();
  std::mt19937 random(11);
  const std::string wind = PlayToTheNextDirection(random);
  ASSERT_FALSE(wind.empty()) << "the wind was never swung out; the match: " << ::testing::PrintToString(driver.History());
  ExpectArrowPointing(wind);
  if (HasFatalFailure()) return;
  const platform::Ref<GameObject> endStep = PlayToTheHoldersNextSwing(random, end_step::kEndStepHint);
  if (gm.Seats().isGameOver) GTEST_SKIP() << "the match ended before the holder's next build";
  ASSERT_NE(endStep, nullptr) << "no end of the step at the holder's next build; the match: "
                              << ::testing::PrintToString(driver.History());
  ASSERT_TRUE(driver.TapInterface(endStep));
  ASSERT_TRUE(driver.Settle()) << driver.Holding();
  ASSERT_EQ(driver.History().back(), std::string(rules::texts::kNoCellText));
  ExpectArrowPointing(wind);
  const platform::Vector2 d = GameManager::OffsetFromDirectionName(wind);
  EXPECT_EQ(gm.CardRules().directionX, static_cast<int>(d.x));
  EXPECT_EQ(gm.CardRules().directionY, static_cast<int>(d.y));
}

// The analysis board (the match scene from the menu's corner): with the
// direction card chosen in its list, each of the direction slider's eight
// values turns the board's arrow to the step the analysis then blocks, the
// same arrow a match draws for that wind.
TEST_P(DirectionArrowInAMatch, TheAnalysisBoardsArrowPointsAlongTheBlockedStep) {
  testing::MatchSceneDriver::StoreOfflineMatchSettings("", "");
  app::ProtectedPrefs::SetString(std::string(board_config::kAnalysisFlagKey), std::string(app::prefs::kModeFlagOn));
  scenes::RegisterGameScenes();
  platform::SceneManager::LoadScene(std::string(scenes::kMatchSceneName));
  ASSERT_TRUE(platform::Engine::RunUntil(
      [] { return GameObject::Find(std::string(ai_config::kExecuteButton)) != nullptr; }, 600));
  ASSERT_TRUE(driver.Find());
  const auto list = GameObject::Find(std::string(ai_config::kFirstCardDropdown))->GetComponent<platform::Dropdown>();
  ASSERT_NE(list, nullptr);
  list->Show();
  for (std::size_t i = 0; i < list->options().size(); ++i)
    if (list->options()[i].text == "Gale") list->set_value(static_cast<int>(i));
  list->Hide();
  platform::Engine::RunFrames(2);
  const auto slider = GameObject::Find(std::string(ai_config::kDirectionSliderName))->GetComponent<platform::Slider>();
  ASSERT_NE(slider, nullptr);
  ASSERT_TRUE(slider->gameObject()->activeInHierarchy()) << "the direction card shows no direction slider";
  for (int v = 1; v <= 8; ++v) {
    slider->set_value(static_cast<float>(v));
    platform::Engine::RunFrames(2);
    const auto arrows = GameObject::FindGameObjectsWithTag(std::string(ai_config::kDirectionArrowTag));
    ASSERT_EQ(arrows.size(), 1u) << v;
    const int dx = driver.gm().CardRules().directionX, dy = driver.gm().CardRules().directionY;
    ASSERT_EQ(std::abs(dx) + std::abs(dy) > 0 && std::abs(dx) <= 1 && std::abs(dy) <= 1, true) << dx << "," << dy;
    const std::string name = "analysis-" + GameManager::DirectionNameFromOffset(dx, dy);
    ExpectArrowAlong(arrows.front()->transform()->position(), static_cast<float>(dx), static_cast<float>(dy), name);
    if (HasFatalFailure()) return;
  }
}

// After each wind the board shows the wind's one arrow at its corner and no
// other: the step arrows offered around the builder and the arrow the
// naming flashes go once the wind is named (they stayed over the cells,
// pointing every way). The wind card, and the swinging one.
struct WindCase {
  const char* card;
  int winds;
};

TEST_P(DirectionArrowInAMatch, AfterTheWindsOnlyTheCornerArrowIsShown) {
  for (const WindCase c : {WindCase{"Gale", 3}, WindCase{"Breeze", 1}}) {
    SCOPED_TRACE(c.card);
    testing::MatchSceneDriver::StoreOfflineMatchSettings(c.card, "");
    ASSERT_TRUE(driver.Load());
    std::mt19937 random(5);
    for (int n = 0; n < c.winds; ++n) {
      const std::string wind = PlayToTheNextDirection(random);
      ASSERT_FALSE(wind.empty()) << "no wind was asked for after " << n;
      ExpectArrowPointing(wind);
      if (HasFatalFailure()) return;
      const std::vector<std::string> shown = ArrowsShown();
      ASSERT_EQ(shown.size(), 1u) << "after the wind " << wind << ": " << ::testing::PrintToString(shown);
      EXPECT_TRUE(shown.front().starts_with(GameObject::FindGameObjectWithTag(std::string(config::kDirectionIndicatorTag))->name()))
          << shown.front();
    }
  }
}

// The holder, asked for the next wind after its build, taps its turn
// bubble instead: the move and build are taken back, and the board shows
// the wind the rules engine holds (the earlier one, or none once the
// swinging wind went back), pointing its way, with no step arrows left
// around the builder; the controller blocks the same step.
TEST_P(DirectionArrowInAMatch, AnUndoAtTheWindsQuestionLeavesTheEarlierWindShown) {
  for (const char* card : {"Gale", "Breeze"}) {
    SCOPED_TRACE(card);
    testing::MatchSceneDriver::StoreOfflineMatchSettings(card, "");
    ASSERT_TRUE(driver.Load());
    GameManager& gm = driver.gm();
    auto& hud = *dynamic_cast<PlayerHud*>(gm.Support().hud.get());
    std::mt19937 random(5);
    const std::string first = PlayToTheNextDirection(random);
    ASSERT_FALSE(first.empty());
    ExpectArrowPointing(first);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PlayToTheWindsQuestion(random)) << "no second wind was asked for";
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    ASSERT_EQ(gm.Turn().currentPlayer, 0);
    const std::size_t asked = driver.History().size();
    ASSERT_TRUE(driver.TapInterface(hud.BubbleObject(0)));
    ASSERT_TRUE(driver.Settle()) << driver.Holding();
    ASSERT_LT(driver.History().size(), asked) << "the bubble took nothing back";
    EXPECT_EQ(gm.Turn().currentPlayer, 0);
    const std::pair<int, int> wind = EnginesWind();
    EXPECT_EQ(std::make_pair(gm.CardRules().directionX, gm.CardRules().directionY), wind);
    if (wind.first == kNoCell) {
      // The swinging wind went back to the centre on the way: no arrow.
      EXPECT_EQ(std::string(card), "Breeze");
      platform::Engine::RunFrames(120);
      EXPECT_TRUE(GameObject::FindGameObjectsWithTag(std::string(config::kDirectionIndicatorTag)).empty());
    } else {
      ExpectArrowPointing(GameManager::DirectionNameFromOffset(wind.first, wind.second));
      if (HasFatalFailure()) return;
    }
    const std::vector<std::string> shown = ArrowsShown();
    EXPECT_EQ(shown.size(), wind.first == kNoCell ? 0u : 1u) << ::testing::PrintToString(shown);
    if (std::getenv("TOWERS_CAPTURE_DIR") != nullptr) {
      platform::ScreenCapture::CaptureScreenshot(std::string(std::getenv("TOWERS_CAPTURE_DIR")) + "/undo-" + card + "-" +
                                                 GetParam().name + ".png");
      platform::Engine::Step();
    }
  }
}

// The wind's arrow drops onto its place over the board's corner with a
// landing ring under it; once the arrow's bounce has settled the ring is
// gone (it stayed on, floating under the arrow, for a second more). The
// wind card and the swinging one.
TEST_P(DirectionArrowInAMatch, TheWindsLandingRingGoesOnceTheArrowHasSettled) {
  const auto rings = [] {
    std::size_t n = 0;
    for (const auto& t : platform::Object::FindObjectsOfType<platform::Transform>())
      n += t->gameObject()->name() == "IndicatorLanding(Clone)" ? 1 : 0;
    return n;
  };
  for (const char* card : {"Gale", "Breeze"}) {
    SCOPED_TRACE(card);
    testing::MatchSceneDriver::StoreOfflineMatchSettings(card, "");
    ASSERT_TRUE(driver.Load());
    std::mt19937 random(5);
    ASSERT_TRUE(PlayToTheWindsQuestion(random)) << "no wind was asked for";
    EXPECT_EQ(rings(), 0u) << "before the wind";
    const std::string wind = PlayToTheNextDirection(random);
    ASSERT_FALSE(wind.empty());
    platform::Engine::RunFrames(60);
    EXPECT_EQ(rings(), 1u) << "the arrow has landed";
    ExpectArrowPointing(wind);  // the arrow's drop and bounce end
    if (HasFatalFailure()) return;
    EXPECT_EQ(rings(), 0u) << "after the wind " << wind;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, DirectionArrowInAMatch,
                         ::testing::Values(Screen{1280, 720, "1280x720"}, Screen{1334, 750, "1334x750"},
                                           Screen{750, 1334, "750x1334"}),
                         [](const auto& info) { return std::string("S") + info.param.name; });

}  // namespace
}  // namespace game
