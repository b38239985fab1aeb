// A quiet frame of the per-frame update (a human's turn in a middle game
// with powers, no tap, nothing busy) asks for no memory, with the stored
// settings it reads absent or present; and a candidate-marker set whose
// condition holds is created once and found again in the following frames.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/game_manager.h"
#include "game/effects/effect_log.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "game/model/presentation_state.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

// The replacement below pairs malloc with free; GCC's check cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of this test program; the tests below read the
// count around the frames they step. Under AddressSanitizer its own
// allocator stays in place (it checks that news and deletes pair up), and
// the count is not kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountingAllocations = false;
#else
constexpr bool kCountingAllocations = true;
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace game {
namespace {

namespace F = config::frame;
std::string S(std::string_view v) { return std::string(v); }

int Started(std::string_view name) {
  int n = 0;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == name ? 1 : 0;
  return n;
}

class QuietFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartedEffectRoutines().clear();
    fx.StartMatch("Hare", "Vole");  // card #10 in play: candidate set C follows the move step
    fx.PlaceAll({"a1", "c3", "e5", "e1"});
    for (const char* t : {"c3->b3", "blok:b2", "e1->d1", "blok:c1"}) fx.Play(t);
    fx.ReadyForTaps();
    ControllerFields::CardRules(gm).scriptFlag = true;
    ControllerFields::Turn(gm).placementActive = true;
    ControllerFields::Busy(gm)[BusyFlag::boardReady] = true;
    ControllerFields::Presentation(gm).playerInfoLabel = platform::GameObject::New("InfoLabel")->AddComponent<platform::Text>();
  }
  void TearDown() override {
    app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff));
    app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), "");
  }
  long AllocationsOver(int frames) {
    const long before = g_allocations.load();
    for (int i = 0; i < frames; ++i) gm.Update();
    return g_allocations.load() - before;
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(QuietFrameTest, AQuietFrameAsksForNoMemoryWithTheSettingsAbsentOrStored) {
  if (!kCountingAllocations) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "settings stored" : "settings absent");
    if (stored) {
      app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff));
      app::ProtectedPrefs::SetString(S(board_config::kScriptModeKey), "");
    } else {
      app::ProtectedPrefs::DeleteKey(S(board_config::kAnalysisFlagKey));
      app::ProtectedPrefs::DeleteKey(S(board_config::kScriptModeKey));
    }
    gm.Update();  // the first frame settles the line, the markers and the kept keys
    gm.Update();
    const std::string line = gm.Presentation().playerInfoLabel->text();
    EXPECT_EQ(AllocationsOver(20), 0);
    // The frames still ran to the prompt line, which stays as it was.
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(gm.Presentation().playerInfoLabel->text(), line);
  }
}

TEST_F(QuietFrameTest, ThePromptLineFollowsItsInputsAndAStoredSettingIsReadAgainOnChange) {
  gm.Update();
  const std::string before = gm.Presentation().playerInfoLabel->text();
  ControllerFields::Board(gm).players[static_cast<std::size_t>(gm.Turn().currentPlayer)].displayName = "Someone else";
  gm.Update();
  const std::string after = gm.Presentation().playerInfoLabel->text();
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("Someone else"), std::string::npos);
  // An analysis match ends the frame before the line: a name change no longer shows.
  app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOn));
  ControllerFields::Board(gm).players[static_cast<std::size_t>(gm.Turn().currentPlayer)].displayName = "A third";
  gm.Update();
  EXPECT_EQ(gm.Presentation().playerInfoLabel->text(), after);
  app::ProtectedPrefs::SetString(S(board_config::kAnalysisFlagKey), S(app::prefs::kModeFlagOff));
  gm.Update();
  EXPECT_NE(gm.Presentation().playerInfoLabel->text().find("A third"), std::string::npos);
}

TEST_F(QuietFrameTest, CandidateSetCIsCreatedOnceWhileItsConditionHoldsAndFadedOnceWhenItStops) {
  for (int i = 0; i < 5; ++i) gm.Update();
  // Creation sweeps the old markers at once; it ran in the first frame only.
  EXPECT_EQ(Started("FadeOutTaggedParticlesB"), 1);
  EXPECT_NE(platform::GameObject::Find(F::kLinkedTokenMarkerSet), nullptr);
  // The move step ends: the set fades once.
  PlayerState& current = ControllerFields::Board(gm).players[static_cast<std::size_t>(gm.Turn().currentPlayer)];
  current.workers[0]->stateText = S(WorkerState::Build);
  for (int i = 0; i < 3; ++i) gm.Update();
  EXPECT_EQ(Started("FadeOutTaggedParticlesB"), 2);
  EXPECT_EQ(platform::GameObject::Find(F::kLinkedTokenMarkerSet), nullptr);
  // Back at the move step: created again, once.
  current.workers[0]->stateText = S(WorkerState::Move);
  for (int i = 0; i < 3; ++i) gm.Update();
  EXPECT_EQ(Started("FadeOutTaggedParticlesB"), 3);
}

}  // namespace
}  // namespace game
