// The build step run frame by frame on the presented board: the piece, its
// effect and yaw, the new height only after the effect, the cell marker, the
// card rules (hooks, sounds, wrap, domes, bookkeeping, the bonus worker, the
// five-tower win, the achievements) and the roads out of the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/board/board_worker.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_object_names.h"
#include "game/controller/frame/step_chain_config.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/build_step_config.h"
#include "game/effects/effect_animations.h"
#include "game/effects/effect_log.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/step_bodies_stand_in.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/transform.h"
#include "platform/services/social.h"
#include "platform/ui/ui.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/presentation_state.h"
#include "match/game_match.h"
#include "match/snapshot.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace b = routines::build;
using platform::GameObject;
using platform::Ref;

// The config names are string_views, while the preferences, label texts and other calls below take
// a std::string, so constants pass through here first.
std::string S(std::string_view t) { return std::string(t); }
std::string Card(cards::CardId c) { return std::string(c.name()); }

// Each test gets its own match and board from fx, but the sound log, the effect log, the
// preferences and the social service are static. What one test leaves there reaches the next
// unless SetUp or TearDown resets it.
class BuildStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    fx.BuildBoard();
    fx.UseBuildingPrefabs();
    // The first two cells go to player 0's workers and the last two to player 1's. W(0, 0)
    // therefore stands on (-1, -1), and a build by (-1, 0) from it lands on (-2, -1), the target
    // most tests use.
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
    fx.ReadyForTaps();
    platform::PlayerPrefs::SetString(S(config::kSoundSwitchKey), S(config::kSoundOnValue));
    // The logs are cleared after the board is made, because the tests compare exact counts of
    // sounds and effects. Anything logged by the setup would be counted as the step's own.
    platform::RuntimeManager::ClearCalls();
    StartedEffectRoutines().clear();
    testing::StartedRoutines().clear();
    EffectAnimations::EffectFinished = true;
  }
  // The sign-in and the reported progress are static; without the reset a signed-in player would
  // carry over into tests that expect nobody to be signed in.
  void TearDown() override { platform::Social::Reset(); }

  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  // Player and worker are counted from 0 and not range checked, so the worker must exist. The
  // reference is to the live worker, and tests write its cell through it.
  Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }
  // Cells run from -2 to 2 and the table from 0 to 4, so H(-2, -1) is heights[0][1]. Writing
  // through it changes only the number: no piece is made and no worker is lifted.
  int& H(int x, int y) { return ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)]; }
  bool Busy() const { return gm.Busy()[BusyFlag::cardPowerEffectsBusy]; }
  // A player's card is in both card fields (the turn start puts the second
  // back into the first).
  void Give(int p, cards::CardId c) {
    ControllerFields::Board(gm).players[static_cast<std::size_t>(p)].cardName = Card(c);
    ControllerFields::Board(gm).players[static_cast<std::size_t>(p)].secondCardName = Card(c);
  }

  // Starts the step as the per-frame update does; its first step runs now.
  // The builder is the player on turn (the after-build step may have handed
  // the turn on after an earlier build).
  void Start(int player, int worker, int dx, int dy, bool animate = true) {
    // A player outside 0 and 1 leaves the turn as it is, so the bad-index test can pass 3 or -1
    // without putting an invalid player on turn.
    if (player >= 0 && player < 2) ControllerFields::Turn(gm).currentPlayer = player;
    gm.StartCoroutine(gm.CardPowerEffectsRoutine(player, worker, static_cast<float>(dx), static_cast<float>(dy),
                                                 animate));
  }
  // Frames until the step has ended (bounded); how many it took.
  int Finish(int limit = 1200) {
    int frames = 0;
    // Returns 0 when the step already closed inside Start. The limit keeps a step that hangs from
    // hanging the test run; the Busy() check after the call is what then fails.
    while (Busy() && frames < limit) {
      platform::Engine::Step();
      ++frames;
    }
    return frames;
  }
  int Build(int player, int worker, int dx, int dy, bool animate = true) {
    Start(player, worker, dx, dy, animate);
    return Finish();
  }
  // The log grows until it is cleared, so a test with several builds must clear it between them,
  // or an effect of an earlier build satisfies the check.
  static bool EffectStarted(std::string_view name) {
    const auto& log = StartedEffectRoutines();
    return std::any_of(log.begin(), log.end(), [&](const StartedEffectRoutine& r) { return r.name == name; });
  }
  static int EffectCount(std::string_view name) {
    const auto& log = StartedEffectRoutines();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const StartedEffectRoutine& r) { return r.name == name; }));
  }
  static bool Sounded(std::string_view path) {
    const std::vector<std::string> paths = platform::RuntimeManager::StartedPaths();
    return std::find(paths.begin(), paths.end(), std::string(path)) != paths.end();
  }
  // The level in the name is the height after the build: a first block is level 1, a dome put on
  // level 3 is level 4. The result is null when no such piece exists, which is how tests show that
  // nothing was built.
  static Ref<GameObject> Piece(int level, int x, int y) { return GameObject::Find(config::PieceName(level, x, y)); }
  // The board lies in x and z, and y is the top of a building of the given level. A level 1 piece
  // rests at level 0's height, so its expected point is CellPoint(x, y, 0).
  Vector3 CellPoint(int x, int y, int level) {
    return {gm.Geometry().cellSize * static_cast<float>(x), gm.GetBuildingHeight(static_cast<float>(level)),
            gm.Geometry().cellSize * static_cast<float>(y)};
  }
  float MarkerY(int x, int y) {
    // Markers are offset by 3 and heights by 2: cell -2 is at index 1 here but at index 0 in the
    // heights. Mixing up the two offsets reads the marker of another cell.
    return gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)]->transform()->position().y;
  }
  void SignIn() {
    platform::Social::Reset();
    // The request alone is not enough: the following Update lets the service handle it. The seat
    // must also be eligible for reports, so both parts are set up together.
    platform::Social::localUser().Authenticate(nullptr);
    platform::Social::Update();
    ControllerFields::Seats(gm).reportEligible = true;
  }

  // fx has to stay declared before gm, since members are initialised in declaration order and gm
  // is bound to the manager that fx owns.
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// --- the frame ---

TEST_F(BuildStepTest, APlainBuildRisesIntoPlaceAndTheHeightFollowsOnlyAfterTheEffect) {
  // Raised by hand so that the check at the end can see the step's close take it down again.
  ControllerFields::Turn(gm).awaitingNetwork = true;
  Start(0, 0, -1, 0);
  // The first step ran at once: the piece exists below the board, under the
  // board object, and the cell is still at level 0 while the effect runs.
  const Ref<GameObject> piece = Piece(1, -2, -1);
  ASSERT_NE(piece, nullptr);
  ASSERT_NE(piece->transform()->parent(), nullptr);
  EXPECT_EQ(piece->transform()->parent()->gameObject()->name(), "Board");
  EXPECT_EQ(gm.CardRules().buildStep.builtPiece.get(), piece.get());
  EXPECT_EQ(gm.CardRules().buildStep.buildWorker, 0);
  EXPECT_TRUE(EffectStarted("DescendFromAboveEffectA"));
  EXPECT_TRUE(Sounded(b::kBuildSound));
  EXPECT_TRUE(Busy());
  EXPECT_TRUE(gm.CardRules().buildStep.cardEffectRunning);
  EXPECT_TRUE(gm.IsInputBlocked(false));
  EXPECT_EQ(H(-2, -1), 0);
  // Both points are taken at the heights before the build: from the builder's cell (-1, -1) to the
  // target (-2, -1), each at level 0, although the piece being placed is level 1.
  ExpectNear(gm.Turn().moveFrom, CellPoint(-1, -1, 0));
  ExpectNear(gm.Turn().moveTo, CellPoint(-2, -1, 0));
  // One more frame shows that the height waits for the effect to end and does not simply lag one
  // frame behind the start.
  platform::Engine::Step();
  EXPECT_EQ(H(-2, -1), 0);

  const int frames = Finish();
  EXPECT_GT(frames, 1);
  EXPECT_FALSE(Busy());
  EXPECT_EQ(H(-2, -1), 1);
  // The effects place pieces in the board object's space.
  ExpectNear(piece->transform()->localPosition(), CellPoint(-2, -1, 0));
  // The marker floats 0.1 above the top of the building, so it has to rise with the new height or
  // it would end up inside the block.
  EXPECT_NEAR(MarkerY(-2, -1), gm.GetBuildingHeight(1.0f) + 0.1f, 1e-4f);
  // A first block chooses the cell's quarter turn and the piece wears it.
  const float yaw = gm.Board().cellRotations[0][1];
  EXPECT_TRUE(yaw == 0.0f || yaw == 90.0f || yaw == 180.0f || yaw == 270.0f) << yaw;
  // Adding 360 before the remainder folds negative angles into the range of the stored yaw: -90
  // becomes 270, while 270 becomes 630 and then 270 again.
  EXPECT_NEAR(std::fmod(piece->transform()->eulerAngles().y + 360.0f, 360.0f), yaw, 0.5f);
  // The step closed.
  EXPECT_FALSE(gm.CardRules().buildStep.cardEffectRunning);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  // The target goes back to the no-cell value, so the finished build leaves no cell behind for a
  // later step to take as its own.
  EXPECT_TRUE(PointIsCell(gm.Turn().targetPosition, kNoCell, kNoCell));
  EXPECT_FALSE(gm.Turn().stepSwitch);
}

TEST_F(BuildStepTest, ALaterPieceTakesTheYawTheCellKeeps) {
  // Only the number says that a block is there; no level 1 piece exists. The step names the new
  // piece from the height, hence level 2, and keeps the stored 270 instead of choosing a new turn.
  H(-2, -1) = 1;
  ControllerFields::Board(gm).cellRotations[0][1] = 270.0f;
  Build(0, 0, -1, 0);
  const Ref<GameObject> piece = Piece(2, -2, -1);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(gm.Board().cellRotations[0][1], 270.0f);
  EXPECT_NEAR(std::fmod(piece->transform()->eulerAngles().y + 360.0f, 360.0f), 270.0f, 0.5f);
  EXPECT_EQ(H(-2, -1), 2);
  EXPECT_NEAR(MarkerY(-2, -1), gm.GetBuildingHeight(2.0f) + 0.1f, 1e-4f);
}

TEST_F(BuildStepTest, ALevelThreeBuildIsACompleteTowerWithItsDome) {
  // With the height at 3 the ordinary build path places a dome without any card: the height goes
  // from 3 to 4, the tower count from 0 to 1, and the cell joins the marker points.
  H(-2, -1) = 3;
  Build(0, 0, -1, 0);
  ASSERT_NE(Piece(4, -2, -1), nullptr);
  EXPECT_EQ(H(-2, -1), 4);
  EXPECT_EQ(gm.CardRules().completeTowers, 1);
  EXPECT_TRUE(gm.CardRules().build.domeBuilt[0]);
  ASSERT_EQ(gm.Markers().markerPoints.size(), 1u);
  EXPECT_TRUE(PointIsCell(gm.Markers().markerPoints[0], -2, -1));
  // A dome's cell marker goes back to the ground.
  EXPECT_NEAR(MarkerY(-2, -1), gm.GetBuildingHeight(0.0f) + 0.1f, 1e-4f);
  // Only level-3 domes are towers: a dome below it is not counted.
}

TEST_F(BuildStepTest, WithoutAnimationThePieceWaitsBelowAndNoEffectRuns) {
  EffectAnimations::EffectFinished = false;  // untouched by the step
  Start(0, 0, -1, 0, false);
  // Nothing to wait for: the step reaches its close in its first frame.
  EXPECT_FALSE(Busy());
  EXPECT_FALSE(EffectAnimations::EffectFinished);
  EXPECT_FALSE(EffectStarted("DescendFromAboveEffectA"));
  const Ref<GameObject> piece = Piece(1, -2, -1);
  ASSERT_NE(piece, nullptr);
  // The piece is created at the spawn depth below the ground and, with no effect to lift it, stays
  // there. The height still goes to 1, so the rules state does not depend on the animation.
  EXPECT_NEAR(piece->transform()->position().y, gm.GetBuildingHeight(0.0f) - b::kSpawnDepth, 1e-3f);
  EXPECT_EQ(H(-2, -1), 1);
}

TEST_F(BuildStepTest, TheEdgeWrapCardBuildsAcrossTheBoard) {
  Give(0, b::kEdgeWrapCard);
  // Only the recorded cell changes, not the worker's object. The target comes from that record:
  // column 2 plus 1 gives 3, which is off the board and wraps to -2.
  W(0, 0).cellX = 2;
  W(0, 0).cellY = 0;
  Build(0, 0, 1, 0);  // off the board on the right: column -2
  EXPECT_EQ(H(-2, 0), 1);
  const Ref<GameObject> piece = Piece(1, -2, 0);
  ASSERT_NE(piece, nullptr);
  EXPECT_NEAR(piece->transform()->position().x, -2.0f * gm.Geometry().cellSize, 1e-3f);
}

TEST_F(BuildStepTest, ABuildOnADomeChangesNothingAndKeepsNoOldPiece) {
  Build(0, 0, -1, 0);
  // The first build makes sure a piece is recorded. Without that, the null check after the refused
  // build would pass even if the step kept an old piece.
  ASSERT_NE(gm.CardRules().buildStep.builtPiece, nullptr);
  H(-2, -2) = 4;
  Build(0, 0, -1, -1);
  EXPECT_FALSE(Busy());
  EXPECT_EQ(H(-2, -2), 4);
  EXPECT_EQ(gm.CardRules().buildStep.builtPiece, nullptr);
  EXPECT_EQ(Piece(1, -2, -2), nullptr);
  EXPECT_EQ(Piece(4, -2, -2), nullptr);
  EXPECT_NE(Piece(1, -2, -1), nullptr);  // the earlier piece stays where it was
  EXPECT_EQ(gm.CardRules().completeTowers, 0);
}

TEST_F(BuildStepTest, ADomeSwitchWithoutItsCardBuildsNothing) {
  // The switch asks for a dome, but without the card neither a dome nor an ordinary block follows.
  // The step must still close, or the turn would stay blocked.
  ControllerFields::CardRules(gm).build.card23DomeMode[0] = true;  // the player holds no card
  Build(0, 0, -1, 0);
  EXPECT_FALSE(Busy());
  EXPECT_EQ(Piece(4, -2, -1), nullptr);
  EXPECT_EQ(Piece(1, -2, -1), nullptr);
  EXPECT_EQ(H(-2, -1), 0);
}

TEST_F(BuildStepTest, ABadPlayerOrWorkerIndexBuildsNothingAndClosesTheStep) {
  ControllerFields::Turn(gm).awaitingNetwork = true;
  // The three calls cover a player past the two seats, a worker past the player's list, and
  // negative values for both. The indices have to be refused before they reach the player and
  // worker tables.
  Build(3, 0, 1, 0);
  Build(0, 7, 1, 0);
  Build(-1, -1, 1, 0);
  EXPECT_FALSE(Busy());
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  for (int x = -2; x <= 2; ++x) {
    for (int y = -2; y <= 2; ++y) EXPECT_EQ(H(x, y), 0);
  }
}

TEST_F(BuildStepTest, AStepStoppedEarlyLeavesNoBusyFlagBehind) {
  Start(0, 0, -1, 0);
  ASSERT_TRUE(Busy());
  // A stopped coroutine does not reach its last lines, so both flags must also be released when
  // the routine is torn down. A release only at the normal end would leave input blocked.
  gm.StopAllCoroutines();
  EXPECT_FALSE(Busy());
  EXPECT_FALSE(gm.CardRules().buildStep.cardEffectRunning);
  // Input may still be blocked for other reasons here; what is ruled out is a block together with
  // the step's own busy flag.
  EXPECT_FALSE(gm.IsInputBlocked(false) && gm.Busy()[BusyFlag::cardPowerEffectsBusy]);
}

TEST_F(BuildStepTest, TheScriptedCardWaitsForTheBannerOfTheNextEntry) {
  // Only the second card field is set, unlike with Give, so this shows the step finding the
  // scripted card there.
  ControllerFields::Board(gm).players[0].secondCardName = Card(b::kScriptedCard);
  ControllerFields::CardRules(gm).buildStep.scriptSteps = {"a1", "b2c3d4", "e5"};
  ControllerFields::CardRules(gm).buildStep.scriptStepIndex = 0;
  Start(0, 0, -1, 0);
  // The banner holds the card-effect flag for its 2 seconds; the step waits.
  const int frames = Finish();
  // Frames times the frame length gives the simulated time. An index moved from 0 to 1 alone would
  // not prove that the step waited for the banner.
  EXPECT_GE(static_cast<float>(frames) * platform::Time::deltaTime(), 2.0f);
  EXPECT_EQ(gm.CardRules().buildStep.scriptStepIndex, 1);
  EXPECT_FALSE(Busy());
  EXPECT_FALSE(gm.CardRules().buildStep.cardEffectRunning);
}

// --- the build effect table and the build sounds ---

struct EffectCase {
  // Also used as the test's name suffix. gtest wants these unique and made of letters and digits,
  // so a new row's name must not contain spaces or dashes.
  const char* name;
  std::function<void(GameManager&)> setup;
  // Added to worker 0's cell (-1, -1): (-1, 0) targets (-2, -1), and (0, 0) targets the cell the
  // worker stands on.
  int dx, dy;
  const char* effect;
  // The full list of sounds expected in the first step, not a selection, because the test also
  // compares the number of sounds started.
  std::vector<std::string_view> sounds;
  bool dome;
  const char* alsoStarted = nullptr;  // a hook's or the row's second effect
};

std::vector<EffectCase> EffectCases() {
  // Wraps a row's setup: the card goes into both card fields, then the optional function sets the
  // count or dome mode the row needs. Captures are by value because the rows are used after
  // EffectCases has returned.
  auto card = [](cards::CardId c, std::function<void(GameManager&)> more = {}) {
    return [c, more](GameManager& g) {
      ControllerFields::Board(g).players[0].cardName = Card(c);
      ControllerFields::Board(g).players[0].secondCardName = Card(c);
      // Rows without extra state leave the function empty, and calling an empty std::function
      // throws.
      if (more) more(g);
    };
  };
  // Dome rows switch on their card's dome mode on a level 0 cell, so they close the cell at height
  // 4 without completing a tower. The last row has the default card and shows what is used when no
  // special card matches.
  return {
      {"DimDome", card(b::kDimDomeCard, [](GameManager& g) { ControllerFields::CardRules(g).build.card64DomeMode = true; }), -1, 0,
       "DimLightsDropEffect", {b::kDimDomeSound}, true},
      {"ToggleDome", card(b::kDomeToggleCard, [](GameManager& g) { g.stepChain.domeToggleOn = true; }), -1, 0,
       "DarkenAndSummonEffectA", {b::kToggleDomeSound}, true},
      {"PopIn", card(b::kPopInCard, [](GameManager& g) { ControllerFields::CardRules(g).build.card8Count = 1; }), -1, 0,
       "PopInPieceEffect", {b::kPopInCountedBuildSound}, false},
      {"SoundDrop", card(b::kSoundDropCard, [](GameManager& g) { ControllerFields::CardRules(g).build.card48Count = 2; }), -1, 0,
       "DescendWithSoundEffect", {b::kBuildSound}, false},
      {"BounceDome", card(b::kBounceDomeCard, [](GameManager& g) { ControllerFields::CardRules(g).build.card23DomeMode[0] = true; }), -1,
       0, "BounceInEffectA", {b::kBuildSound, b::kBounceDomeSound}, true, "AttachEffectToModelC"},
      {"Flash", card(b::kFlashCard, [](GameManager& g) { ControllerFields::CardRules(g).build.card42Count = 1; }), -1, 0,
       "DarkenFlashRevealEffect", {b::kFlashCountedBuildSound}, false},
      {"OwnCell", card(b::kOwnCellCard), 0, 0, "PairConvergeEffect", {b::kOwnCellBuildSound}, false},
      {"SummonDome", card(b::kSummonDomeCard, [](GameManager& g) { ControllerFields::CardRules(g).build.card34DomeMode = true; }), -1, 0,
       "DarkenAndSummonEffectB", {b::kSummonDomeSound}, true},
      {"PairDescent", card(b::kPairDescentCard), -1, 0, "DescendFromAboveEffectB", {b::kBuildSound}, false},
      {"GrowRandom", card(b::kGrowRandomCard, [](GameManager& g) { ControllerFields::CardRules(g).build.card12Count = 1; }), -1, 0,
       "GrowInEffectRandom", {b::kGrowRandomCountedBuildSound}, false},
      {"DomeList", card(b::kDomeListCard, [](GameManager& g) { ControllerFields::CardRules(g).build.card26DomeArmed[0] = true; }), -1, 0,
       "BounceInEffectB", {b::kDomeListSound}, true},
      {"LinearGrow", card(b::kLinearGrowCard), -1, 0, "GrowInEffectLinear", {b::kLinearGrowSound}, false},
      {"TowerCard", card(b::kTowerAchievementCard), -1, 0, "DescendFromAboveEffectA", {b::kTowerCardSound}, false,
       "DestroyCellIndicatorsC"},
      {"Plain", card(cards::DefaultCard), -1, 0, "DescendFromAboveEffectA", {b::kBuildSound}, false},
  };
}

class BuildEffectRows : public BuildStepTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(BuildEffectRows, TheFirstMatchingRowChoosesTheEffectAndTheSound) {
  const EffectCase& c = GetParam();
  // The card state has to be in place before Start, because the effect and the sounds are chosen
  // in the step's first frame.
  c.setup(gm);
  const int tx = -1 + c.dx;
  const int ty = -1 + c.dy;
  Start(0, 0, c.dx, c.dy);
  EXPECT_TRUE(EffectStarted(c.effect)) << c.effect;
  // The exact count catches a second matching row or a stray hook, which a check for the expected
  // name alone would let through.
  EXPECT_EQ(StartedEffectRoutines().size(), c.alsoStarted != nullptr ? 2u : 1u);
  if (c.alsoStarted != nullptr) {
    EXPECT_TRUE(EffectStarted(c.alsoStarted)) << c.alsoStarted;
  }
  for (std::string_view sound : c.sounds) EXPECT_TRUE(Sounded(sound)) << sound;
  EXPECT_EQ(platform::RuntimeManager::StartedPaths().size(), c.sounds.size());
  // The effect has started but not ended, so even a dome row still reads 0 here.
  EXPECT_EQ(H(tx, ty), 0);
  Finish();
  EXPECT_FALSE(Busy());
  // A dome closes its cell at any level, as the rules engine has it.
  EXPECT_EQ(H(tx, ty), c.dome ? 4 : 1);
  EXPECT_NE(Piece(c.dome ? 4 : 1, tx, ty), nullptr);
  EXPECT_EQ(gm.CardRules().build.domeBuilt[0], c.dome);
  EXPECT_EQ(gm.CardRules().completeTowers, 0);  // domes below level 3 are no towers
}

INSTANTIATE_TEST_SUITE_P(Cards, BuildEffectRows, ::testing::ValuesIn(EffectCases()),
                         [](const ::testing::TestParamInfo<EffectCase>& i) { return std::string(i.param.name); });

TEST_F(BuildStepTest, TheBounceDomeEffectGoesOnTheBuildingWorkerWhenNoneIsSelected) {
  Give(0, b::kBounceDomeCard);
  ControllerFields::CardRules(gm).build.card23DomeMode[0] = true;
  // With nobody selected the effect has to fall back to the builder. Worker 1 builds here, so a
  // fallback fixed to worker 0 would fail the name check.
  ControllerFields::Turn(gm).selectedWorker = kNone;
  Start(0, 1, 0, -1);
  const auto& log = StartedEffectRoutines();
  ASSERT_FALSE(log.empty());
  // The hook's effect comes first in the log, ahead of the build effect, which shows that it
  // starts before the build.
  EXPECT_EQ(log[0].name, "AttachEffectToModelC");
  EXPECT_EQ(log[0].text, W(0, 1).gameObject()->name());
  Finish();
  EXPECT_FALSE(Busy());
}

TEST_F(BuildStepTest, TheOwnCellBuildLiftsTheWorkerOntoTheNewLevel) {
  Give(0, b::kOwnCellCard);
  H(-1, -1) = 2;
  // Setting the height does not move the worker, so its object is lifted to level 2 by hand to
  // match. The build then takes the cell from 2 to 3 and must carry the worker up with it.
  gm.Board().players[0].workers[0]->transform()->set_position(CellPoint(-1, -1, 2));
  // Any value other than the "on" value silences the step. The card's counter must not depend on
  // this switch, which is why the two are tested together.
  platform::PlayerPrefs::SetString(S(config::kSoundSwitchKey), "False");
  Build(0, 0, 0, 0);
  EXPECT_EQ(H(-1, -1), 3);
  EXPECT_NEAR(W(0, 0).transform()->position().y, gm.GetBuildingHeight(3.0f), 1e-3f);
  // On level 2 the card's counter grows, with the sound switch off too.
  EXPECT_EQ(gm.CardRules().build.cardState[0], 1);
  EXPECT_TRUE(platform::RuntimeManager::StartedPaths().empty());
}

TEST_F(BuildStepTest, AnInactiveWorkerBuildsWithoutTheOrdinarySound) {
  W(0, 0).gameObject()->SetActive(false);
  Build(0, 0, -1, 0);
  EXPECT_FALSE(Sounded(b::kBuildSound));
  EXPECT_EQ(H(-2, -1), 1);
}

// --- the hooks before the build ---

TEST_F(BuildStepTest, TheHooksRunBeforeTheBuildInTheirOrder) {
  fx.AddHintPanel({S(b::kDomeChoiceHint), S(b::kExtraBuildHint), S(b::kDomeToggleHint)});
  // The player on turn is set again before each hint, since the build of the previous round may
  // have handed the turn to the other player.
  auto showAll = [&] {
    for (std::string_view h : {b::kDomeChoiceHint, b::kExtraBuildHint, b::kDomeToggleHint}) {
      ControllerFields::Turn(gm).currentPlayer = 0;
      gm.ShowHint(h, true, true);
    }
  };
  // The hidden list names the hints that the card's hook takes down. A hint not listed must stay
  // up, so a hook that hides too much fails as well.
  struct HookCase {
    cards::CardId card;
    std::vector<std::string_view> hidden;
  };
  const std::vector<HookCase> cases = {
      {b::kBounceDomeCard, {b::kDomeChoiceHint, b::kExtraBuildHint}},
      {b::kSummonDomeCard, {b::kDomeChoiceHint}},
      {b::kDomeToggleCard, {b::kDomeToggleHint}},
      {b::kDimDomeCard, {b::kExtraBuildHint}},
      {b::kSoundDropCard, {b::kExtraBuildHint}},
      {b::kPopInCard, {b::kExtraBuildHint}},
      {b::kGrowRandomCard, {b::kExtraBuildHint}},
      {b::kLinearGrowCard, {b::kExtraBuildHint}},
      {b::kDomeListCard, {b::kExtraBuildHint}},
      {b::kFlashCard, {b::kExtraBuildHint}},
      {cards::DefaultCard, {}},
  };
  int y = -2;
  for (const HookCase& c : cases) {
    SCOPED_TRACE(Card(c.card));
    Give(0, c.card);
    showAll();
    for (std::string_view h : {b::kDomeChoiceHint, b::kExtraBuildHint, b::kDomeToggleHint}) {
      ASSERT_TRUE(testing::ControllerFixture::HintShown(h));
    }
    // The builder walks down column 0 and builds into column 1, so successive cards get different
    // cells. After y = 2 the walk starts again at -2, as there are more cards than rows.
    W(0, 0).cellX = 0;
    W(0, 0).cellY = y;
    Start(0, 0, 1, 0);
    // Checked before Finish, because the hooks belong to the first frame of the step, and later
    // steps may change the hints too.
    for (std::string_view h : {b::kDomeChoiceHint, b::kExtraBuildHint, b::kDomeToggleHint}) {
      const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), h) != c.hidden.end();
      EXPECT_EQ(testing::ControllerFixture::HintShown(h), !hidden) << h;
    }
    Finish();
    // Counts and marks left by one card would change the next one's build, and column 1 is
    // levelled so that a cell used twice starts from 0 again.
    ControllerFields::CardRules(gm).build = {};
    y = y == 2 ? -2 : y + 1;
    for (int i = -2; i <= 2; ++i) H(1, i) = 0;
  }
}

TEST_F(BuildStepTest, TheSweepTheLabelAndTheIndicatorClearHooksStartTheirEffects) {
  Give(1, b::kSweepCard);  // a holder anywhere
  Start(0, 0, -1, 0);
  EXPECT_EQ(StartedEffectRoutines().front().name, "ReplaceTaggedWithEffectB");
  Finish();

  StartedEffectRoutines().clear();
  platform::RuntimeManager::ClearCalls();
  // Player 1 must lose the sweep card here: its hook acts for a holder in either seat, and its
  // effect could otherwise be the first in the log in the checks below.
  ControllerFields::Board(gm).players[1].cardName.clear();
  ControllerFields::Board(gm).players[1].secondCardName.clear();
  Give(0, b::kLabelCard);
  ControllerFields::Turn(gm).selectedWorker = 0;
  Build(0, 0, 0, -1);
  EXPECT_FALSE(EffectStarted("ShowFloatingLabelOver"));  // only during a pass step
  StartedEffectRoutines().clear();
  ControllerFields::Busy(gm)[BusyFlag::moveDecisionOpen] = true;
  // Worker 1 is selected while worker 0 builds, which tells the two apart: the label must go over
  // the selected worker.
  ControllerFields::Turn(gm).selectedWorker = 1;
  Start(0, 0, -1, 0);
  ASSERT_TRUE(EffectStarted("ShowFloatingLabelOver"));
  EXPECT_EQ(StartedEffectRoutines().front().text, W(0, 1).gameObject()->name());
  EXPECT_TRUE(Sounded(b::kLabelSound));
  Finish();
  // No worker selected: the label goes over the building worker.
  StartedEffectRoutines().clear();
  ControllerFields::Turn(gm).selectedWorker = kNone;
  Start(0, 0, 0, -1);
  ASSERT_TRUE(EffectStarted("ShowFloatingLabelOver"));
  EXPECT_EQ(StartedEffectRoutines().front().text, W(0, 0).gameObject()->name());
  Finish();
  ControllerFields::Busy(gm)[BusyFlag::moveDecisionOpen] = false;

  StartedEffectRoutines().clear();
  Give(0, b::kTowerAchievementCard);
  Build(0, 0, 1, 0);
  EXPECT_EQ(StartedEffectRoutines().front().name, "DestroyCellIndicatorsC");
}

TEST_F(BuildStepTest, TheWorkerRemovalCardMarksABuildByItsSecondWorker) {
  Give(0, b::kSummonDomeCard);
  // The mark goes to a build by the last worker in the list. Of two workers that is worker 1, so
  // worker 0's build leaves it unset; once the list is cut to one, worker 0 is the last and sets
  // it.
  Build(0, 0, -1, 0);
  EXPECT_FALSE(gm.CardRules().build.card34Flag[0]);  // worker 0 of two
  Build(0, 1, 0, 1);
  EXPECT_TRUE(gm.CardRules().build.card34Flag[0]);
  // Cleared by hand, so that the mark found after the lone worker's build can only come from that
  // build.
  ControllerFields::CardRules(gm).build.card34Flag[0] = false;
  ControllerFields::Board(gm).players[0].workers.resize(1);
  ControllerFields::CardRules(gm).build.removedWorkerSlot[0] = kNone;
  Build(0, 0, 0, -1);
  EXPECT_TRUE(gm.CardRules().build.card34Flag[0]);  // a lone worker after the removal
}

// --- the bookkeeping after each piece ---

TEST_F(BuildStepTest, TheDomeListCardRecordsItsDomesAndBlocks) {
  Give(0, b::kDomeListCard);
  // Across the four builds the list reads [none], [none, (-1, -2)], [none, (-2, -2)], [none,
  // none]. After the first entry only the armed dome makes it longer; the other builds overwrite
  // the last entry.
  auto& cells = ControllerFields::CardRules(gm).build.card26Cells[0];
  Build(0, 0, -1, 0);  // a block: a first one-entry list with none
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_TRUE(PointIsCell(cells[0], kNoCell, kNoCell));
  ControllerFields::CardRules(gm).build.card26DomeArmed[0] = true;
  Build(0, 0, 0, -1);  // an armed dome is added
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(PointIsCell(cells[1], -1, -2));
  // Disarmed, so the next dome comes from the height of 3 and not from the card's dome path; that
  // is the difference between replacing an entry and adding one.
  ControllerFields::CardRules(gm).build.card26DomeArmed[0] = false;
  H(-2, -2) = 3;
  Build(0, 0, -1, -1);  // a level-3 dome takes the last entry's place
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(PointIsCell(cells[1], -2, -2));
  Build(0, 0, -1, 0);  // a block on level 1 replaces it with none
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(PointIsCell(cells[1], kNoCell, kNoCell));
}

TEST_F(BuildStepTest, LevelThreeDomesCountForTheirCardsAndBlocksMarkTheToggleCard) {
  struct Case {
    cards::CardId card;
    // Most cards leave a count or a mark in the card rules, but the spawn-dome card only starts an
    // effect, so its check reads the effect log and ignores the manager.
    std::function<bool(GameManager&)> check;
  };
  const std::vector<Case> cases = {
      {b::kGrowRandomCard, [](GameManager& g) { return g.CardRules().build.card12Domes == 1; }},
      {b::kPairDescentCard, [](GameManager& g) { return g.CardRules().build.card45Domes == 1; }},
      {b::kDimDomeCard, [](GameManager& g) { return g.CardRules().build.card64DomeLevels[0][3]; }},
      {b::kSpawnDomeCard, [](GameManager&) { return EffectStarted("SpawnEffectAtPoint"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Card(c.card));
    Give(0, c.card);
    // Set again in every round, because the previous card's dome left the cell at 4, where a build
    // is refused.
    H(-2, -1) = 3;
    StartedEffectRoutines().clear();
    Build(0, 0, -1, 0);
    EXPECT_TRUE(c.check(gm));
    ControllerFields::CardRules(gm).build = {};
  }
  Give(0, b::kDomeToggleCard);
  Build(0, 0, 0, -1);
  EXPECT_TRUE(gm.CardRules().build.card5BlockBuilt[0]);
  // The dim-dome card's dome path records the level it was put on.
  Give(0, b::kDimDomeCard);
  ControllerFields::CardRules(gm).build.card64DomeMode = true;
  // The level recorded is the height under the dome, not the height after it: a dome on 2 sets
  // entry 2 although the cell ends at 4. The ordinary dome above set entry 3 in the same way.
  H(0, -1) = 2;
  Build(0, 0, 1, 0);
  EXPECT_TRUE(gm.CardRules().build.card64DomeLevels[0][2]);
}

TEST_F(BuildStepTest, ACompleteTowerDrawsTheNextOptionOnlyOnLevelThree) {
  // The option card sits in player 1's second field while the first shows the current option.
  // Player 0 builds, so the draw must look for the holder and not at the builder.
  ControllerFields::Board(gm).players[1].secondCardName = Card(cards::OptionSelectCard);
  ControllerFields::Board(gm).players[1].cardName = "first";
  ControllerFields::CardRules(gm).slotEntries = std::make_shared<std::vector<CardOption>>();
  ControllerFields::CardRules(gm).slotEntries->push_back(CardOption{"first", 0});
  ControllerFields::CardRules(gm).slotEntries->push_back(CardOption{"second", 1});
  ControllerFields::CardRules(gm).optionIndex = 0;
  Give(0, b::kSummonDomeCard);
  ControllerFields::CardRules(gm).build.card34DomeMode = true;
  Build(0, 0, -1, 0);  // a dome on level 0: no option
  EXPECT_EQ(gm.CardRules().optionIndex, 0);
  // Both builds are domes and only the height below them differs: the first leaves the index at 0,
  // the second moves it to 1 and player 1's card from "first" to "second".
  H(0, -1) = 3;
  Build(0, 0, 1, 0);  // a dome-path dome on level 3
  EXPECT_EQ(gm.CardRules().optionIndex, 1);
  EXPECT_EQ(gm.Board().players[1].cardName, "second");
  EXPECT_EQ(gm.CardRules().completeTowers, 1);
}

TEST_F(BuildStepTest, ADomeNextToAPlaceableCellGrantsTheBonusWorker) {
  // The bonus needs a neighbour of the dome on which the match lists a
  // placement: a position before the last placement has one.
  fx.StartMatch();
  fx.BuildBoard();
  fx.UseBuildingPrefabs();
  // Three placements instead of four leave player 1's last worker unplaced, so the match still
  // lists placements when the dome is built.
  fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1)});
  Give(1, b::kBonusWorkerCard);
  H(-2, -1) = 3;
  Start(0, 0, -1, 0);
  // Written with the dome, before the effect ends.
  EXPECT_TRUE(gm.CardRules().extraWorkerBonusPending);
  EXPECT_EQ(gm.CardRules().pendingTargetX, -2);
  EXPECT_EQ(gm.CardRules().pendingTargetY, -1);
  // The queue holds player indices counted from 0, so the entry 1 is the holder of the bonus card,
  // not the builder.
  const std::vector<int>& queue = gm.CardRules().extraWorkerPlayers;
  EXPECT_NE(std::find(queue.begin(), queue.end(), 1), queue.end());
  EXPECT_TRUE(W(0, 0).selected);
  Finish();
  EXPECT_FALSE(Busy());
}

TEST_F(BuildStepTest, NoBonusWorkerAfterABlockOrWhenTheHolderIsFull) {
  Give(1, b::kBonusWorkerCard);
  Build(0, 0, -1, 0);
  EXPECT_FALSE(gm.CardRules().extraWorkerBonusPending);
  ControllerFields::Board(gm).players[1].workers.resize(4);  // the limit
  H(0, -1) = 3;
  Build(0, 0, 1, 0);
  EXPECT_FALSE(gm.CardRules().extraWorkerBonusPending);
}

// --- the five-tower win ---

TEST_F(BuildStepTest, TheFifthTowerWinsForTheHolderEvenWhenTheOtherPlayerBuildsIt) {
  SignIn();
  Give(1, b::kTowerWinCard);
  // The win text is written to this label, so the test has to supply one before the fifth tower is
  // built.
  Ref<GameObject> labelObject = GameObject::New("InfoLabel");
  ControllerFields::Presentation(gm).playerInfoLabel = labelObject->AddComponent<platform::Text>();
  // Three towers plus this one make four, one short of the win. The next build brings the count to
  // five.
  ControllerFields::CardRules(gm).completeTowers = 3;
  H(-2, -1) = 3;
  Build(0, 0, -1, 0);  // the fourth: no win yet
  EXPECT_FALSE(gm.Board().players[1].won);
  EXPECT_FALSE(gm.Seats().isGameOver);
  EXPECT_TRUE(EffectStarted("TimedBoardEffect"));  // the tower effect while the tower-win card is in play
  EXPECT_TRUE(Sounded(b::kCompleteTowerSound));

  StartedEffectRoutines().clear();
  H(0, -1) = 3;
  Start(0, 0, 1, 0);  // the fifth, built by player 0
  // Read straight after Start: the win is settled in the step's first frame, while the height
  // still waits for the effect.
  EXPECT_TRUE(gm.Board().players[1].won);
  EXPECT_FALSE(gm.Board().players[0].won);
  EXPECT_TRUE(gm.Seats().isGameOver);
  // The label counts players from 1, so index 1 is shown as 2.
  EXPECT_EQ(gm.Presentation().playerInfoLabel->text(), S(config::kWinPrefix) + "2" + S(config::kWinSuffix));
  EXPECT_EQ(EffectCount("FocusCameraOnWorker"), 2);  // every worker of the winner, without waiting
  Finish();
  EXPECT_FALSE(Busy());
  EXPECT_EQ(H(0, -1), 4);
  // The holder won on the other player's turn: its achievement.
  EXPECT_TRUE(gm.CardRules().buildStep.awardedCard30Win[1]);
  // The award flag is already up, but the stored key is written only when the service's answer
  // arrives, and this call delivers it.
  platform::Social::DeliverPending();
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(b::kTowerWinAchievementKey)), config::kAchievementDoneMarker);
}

TEST_F(BuildStepTest, TheHolderWinsOnItsOwnTurnAndAHandOverNeedsTheHandOverCard) {
  Give(0, b::kTowerWinCard);
  // The first dome makes five towers but the open hand-over blocks the win. The next makes six and
  // wins, so the rule is five or more; a test for exactly five would miss a win that was held
  // back.
  ControllerFields::CardRules(gm).completeTowers = 4;
  ControllerFields::CardRules(gm).handOverActive = true;  // a hand-over without the hand-over card: no win
  H(-2, -1) = 3;
  Build(0, 0, -1, 0);
  EXPECT_FALSE(gm.Board().players[0].won);
  Give(1, b::kHandOverCard);
  H(0, -1) = 3;
  Build(0, 0, 1, 0);
  EXPECT_TRUE(gm.Board().players[0].won);
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_FALSE(gm.CardRules().buildStep.awardedCard30Win[1]);
}

// --- the achievements ---

TEST_F(BuildStepTest, TheTowerAchievementIsStoredOnlyOnceItsReportSucceeded) {
  SignIn();
  Give(0, b::kTowerAchievementCard);
  H(-2, -1) = 3;
  // Holding the answers separates the two records: the flag goes up when the report is sent, the
  // stored key only when it is answered. A failed report thus leaves no mark that the achievement
  // is done.
  platform::Social::HoldAnswers(true);
  Build(0, 0, -1, 0);
  EXPECT_TRUE(gm.CardRules().buildStep.awardedCard31Tower[0]);
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(b::kTowerAchievementKey)), "");  // not before the answer
  platform::Social::HoldAnswers(false);
  platform::Social::DeliverPending();
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(b::kTowerAchievementKey)), config::kAchievementDoneMarker);
  EXPECT_DOUBLE_EQ(platform::Social::Progress(S(b::kTowerAchievementKey)), 100.0);
}

TEST_F(BuildStepTest, TheTowerAchievementNeedsLevelThreeAWorkerThatHasNotClimbedAndASignedInPlayer) {
  Give(0, b::kTowerAchievementCard);
  H(-2, -1) = 3;
  // Must run before SignIn, since the missing sign-in is the only condition that fails here. The
  // next two builds each break one other condition.
  Build(0, 0, -1, 0);  // not signed in
  EXPECT_FALSE(gm.CardRules().buildStep.awardedCard31Tower[0]);
  SignIn();
  Build(0, 0, 0, -1);  // level 0
  EXPECT_FALSE(gm.CardRules().buildStep.awardedCard31Tower[0]);
  // Entry [0][0] belongs to player 0's worker 0, the builder, and on its own it rules out the
  // award on an otherwise fitting level 3 dome.
  ControllerFields::CardRules(gm).build.card31WorkerFlags[0][0] = true;
  H(-2, -2) = 3;
  Build(0, 0, -1, -1);
  EXPECT_FALSE(gm.CardRules().buildStep.awardedCard31Tower[0]);
}

// --- a build as a person makes it ---

TEST_F(BuildStepTest, ATappedBuildIsPlayedBuiltAndShownAsTheMatchHasIt) {
  fx.Play(Cell(-1, -1) + std::string(step_config::kMoveCode) + Cell(-2, -2));
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Build);
  fx.TapCell(-2, -1);
  // The tapped cell and its acceptance are filled in by hand, standing in for the earlier stages
  // of the frame, so the test enters at the stages that turn a tap into a build.
  ControllerFields::Turn(gm).tappedCellX = -2;
  ControllerFields::Turn(gm).tappedCellY = -1;
  gm.frame.cellAccepted = true;
  // The two pending-target stages must decline the tap: one that returns true has used up the
  // cell, and the step chain would not get it.
  ASSERT_FALSE(gm.UpdatePendingTarget());
  ASSERT_FALSE(gm.UpdatePendingTargetUse());
  ASSERT_TRUE(gm.UpdateStepChain());
  EXPECT_EQ(fx.match().GetHistoryCopy().back(), std::string(step_config::kBlockPrefix) + Cell(-2, -1));
  EXPECT_TRUE(Busy());
  Finish();
  EXPECT_FALSE(Busy());
  // The presented heights are the match's.
  const match::GameSnapshot s = fx.match().GetSnapshot();
  // The match counts columns and rows from 0 to 4 and the board from -2 to 2, hence the shift by 2
  // on one side only.
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 5; ++row) EXPECT_EQ(H(col - 2, row - 2), s.CellAt(col, row).Height);
  }
  ASSERT_NE(Piece(1, -2, -1), nullptr);
  // What a person sees: the block stands on its cell.
  H(-1, 0) = 2;
  Build(1, 0, 0, -1);  // a second build for the picture: player 1 tops (-1, 0) with level 3
  // The height set for the picture exists only on the board, not in the match, so this part has to
  // stay after the comparison of the two.
  const std::string png = fx.CaptureFrame("build_step_end.png");
  EXPECT_FALSE(png.empty());
}

TEST_F(BuildStepTest, APlainTurnMovesBuildsAndHandsTheTurnOn) {
  // The stages after the tapped cell's acceptance, as the frame runs them.
  auto afterTap = [&](int x, int y) {
    fx.TapCell(x, y);
    ControllerFields::Turn(gm).tappedCellX = x;
    ControllerFields::Turn(gm).tappedCellY = y;
    gm.frame.cellAccepted = true;
    // The short circuit keeps the frame's order: as soon as a stage takes the tap, the later ones
    // do not run.
    if (!gm.UpdatePendingTarget() && !gm.UpdatePendingTargetUse()) gm.UpdateStepChain();
    return fx.StepUntilIdle();
  };
  fx.TapWorker(0, 0);
  ASSERT_EQ(gm.Turn().selectedWorker, 0);
  ASSERT_TRUE(afterTap(-2, -2));  // the move, resolved on the board
  EXPECT_EQ(W(0, 0).cellX, -2);
  EXPECT_EQ(W(0, 0).cellY, -2);
  // The worker's state and the selection are set by hand, so that the second tap is read as the
  // build of the same turn.
  W(0, 0).stateText = std::string(WorkerState::Build);  // the build part of the turn
  ControllerFields::Turn(gm).selectedWorker = 0;
  ASSERT_TRUE(afterTap(-2, -1));
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  // Without this check a shorter history would make size() - 2 wrap around to a huge unsigned
  // index in the next check.
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history[history.size() - 2], Cell(-1, -1) + std::string(step_config::kMoveCode) + Cell(-2, -2));
  EXPECT_EQ(history.back(), std::string(step_config::kBlockPrefix) + Cell(-2, -1));
  const match::GameSnapshot s = fx.match().GetSnapshot();
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 5; ++row) EXPECT_EQ(H(col - 2, row - 2), s.CellAt(col, row).Height);
  }
  EXPECT_NE(Piece(1, -2, -1), nullptr);
  // The other player is on turn, on the board and in the match.
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  // The match counts players from 1 and the manager from 0, so 2 here and 1 above mean the same
  // player.
  EXPECT_EQ(s.CurrentPlayer, 2);
  EXPECT_FALSE(gm.IsInputBlocked(false) && Busy());
}

}  // namespace
}  // namespace game
