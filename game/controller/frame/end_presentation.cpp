// Stage 10: once the match is decided every frame ends here; the end of the
// match is presented once, in the first such frame in which input is free.
#include <algorithm>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_helpers.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/presentation_config.h"
#include "game/controller/presentation_steps.h"
#include "game/controller/turn_outcome_internal.h"
#include "game/controller/match_effects.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/records/card_table.h"

namespace game {

namespace F = config::frame;
using namespace frame_detail;

namespace {

void SetChild(std::string_view parent, std::string_view child, bool active) {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(parent);
  if (root == nullptr) return;
  if (const platform::Ref<platform::Transform> t = root->transform()->Find(child)) t->gameObject()->SetActive(active);
}

// After a human's win over the computer: the stored progress.
void UpdateProgress() {
  const std::string named = app::ProtectedPrefs::GetString(S(F::kProgressCurrentNameKey));
  const std::string second = app::ProtectedPrefs::GetString(S(F::kProgressSecondNameKey));
  platform::Debug::Log(S(F::kProgressLog) + named);
  if (!named.empty() && app::ProtectedPrefs::GetInt(named) != 2) app::ProtectedPrefs::SetInt(S(F::kProgressFirstWinKey), 1);
  if (!named.empty()) app::ProtectedPrefs::SetInt(named, 2);
  if (!second.empty()) app::ProtectedPrefs::SetInt(second, 2);
  platform::Debug::Log(S(F::kProgressStoredLog) + named);
  platform::Debug::Log(S(F::kProgressSecondLog) + second + S(F::kProgressNowLog) +
                       std::to_string(named.empty() ? 0 : app::ProtectedPrefs::GetInt(named)));
}

}  // namespace

bool GameManager::FrameStages::UpdateEndPresentation(GameManager& gm) {
  // A match the rules engine ended at its ply limit, on whatever road the
  // last step came (a person's tap, the other device's message, the
  // computer's text), leaves nobody a step to take: it ends here, undecided.
  if (!gm.seats.isGameOver) outcome::EndMatchTheRulesLeftUndecided(gm);
  if (!gm.seats.isGameOver) return false;
  if (gm.endPresentationShown || gm.IsInputBlocked(false)) return true;
  PlaySoundOneShot(S(F::kEndSoundPath));
  gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(0));
  gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(1));
  gm.StartCoroutine(MatchEffects::DestroyPairEffects());
  gm.StartCoroutine(MatchEffects::DismissAllFloatingLabels());
  gm.StartCoroutine(MatchEffects::DestroyAllScreenFollowers());
  SetChild(F::kMenuObject, F::kMenuChildHidden, false);
  gm.timers.settingsStatus = TimersMessages::kSettingsIdle;
  if (gm.presentation.statusLabel != nullptr) gm.presentation.statusLabel->set_text("");
  gm.endPresentationShown = true;

  // The winner is the player marked won, in any seat of a match of three
  // (none marked: the second, as in a match of two); the others lost, and
  // the match was lost to the computer only where none of them is a person.
  int winner = 1;
  for (std::size_t p = 0; p < gm.board.players.size(); ++p) {
    if (gm.board.players[p].won) {
      winner = static_cast<int>(p);
      break;
    }
  }
  const bool undecided = outcome::EndedUndecided(gm);
  gm.StartCoroutine(MatchEffects::FadeOutPlayerCardPanel(0));
  gm.StartCoroutine(MatchEffects::FadeOutPlayerCardPanel(1));
  if (!undecided) gm.StartCoroutine(MatchEffects::FadeInPlayerCardPanel(winner));

  const PlayerState* w = PlayerOf(gm, winner);
  const bool winnerComputer = w != nullptr && w->isComputer;
  bool anyLoser = false, loserComputer = true;
  for (std::size_t p = 0; p < gm.board.players.size(); ++p) {
    if (static_cast<int>(p) == winner) continue;
    anyLoser = true;
    loserComputer = loserComputer && gm.board.players[p].isComputer;
  }
  loserComputer = anyLoser && loserComputer;
  auto open = [&](std::string_view panel, bool flag, bool musicA) {
    gm.StartCoroutine(gm.OpenMenuPanelRoutine(S(panel), flag));
    if (musicA) {
      game::GameManager::PresentationSteps::ApplyWonMusic(gm);
    } else {
      game::GameManager::PresentationSteps::ApplyLostMusic(gm);
    }
  };
  if (undecided) {
    // Nobody won: each device shows the same undecided end, the offline
    // result panel where people played on one device without a record.
    if (!gm.seats.isOnline && !gm.seats.reportEligible) {
      open(F::kOfflineResultPanel, false, false);
    } else {
      open(F::kUndecidedPanel, false, false);
    }
  } else if (gm.seats.isOnline) {
    if (winner == gm.seats.localPlayer) {
      open(F::kWinPanel, false, true);
    } else {
      open(F::kLosePanel, false, false);
    }
  } else if (!gm.seats.reportEligible) {
    if (!loserComputer && winnerComputer) {
      open(F::kOfflineLosePanel, false, false);
    } else {
      open(F::kOfflineResultPanel, !(!winnerComputer && loserComputer), true);
    }
  } else if (!loserComputer && winnerComputer) {
    open(F::kLosePanel, false, false);
  } else if (!winnerComputer && loserComputer) {
    UpdateProgress();
    open(F::kWinPanel, false, true);
  }

  // The area token ends on top of the tallest of its cells; cells not yet
  // confirmed (off the board) are not counted.
  if (gm.GetPlayerIndexWithCard(CatalogCardName(42)) != kNone) {
    SetChild(config::kBoardRootName, F::kBoardChildAreaToken, true);
    int tallest = kNone;
    for (const Vector2& cell : {gm.cardRules.trackedPoint1, gm.cardRules.trackedPoint2, gm.cardRules.trackedPoint3,
                                gm.cardRules.trackedPoint4}) {
      const int x = static_cast<int>(cell.x);
      const int y = static_cast<int>(cell.y);
      if (x < -2 || x > 2 || y < -2 || y > 2) continue;
      tallest = std::max(tallest, gm.board.HeightAt(x, y));
    }
    if (tallest != kNone && gm.cardRules.zoneObject != nullptr) {
      const platform::Ref<platform::Transform> t = gm.cardRules.zoneObject->transform();
      const Vector3 at = t->position();
      t->set_position(Vector3(at.x, gm.GetBuildingHeight(static_cast<float>(tallest)), at.z));
    }
  }
  SetChild(config::kBoardRootName, F::kBoardChildSecond, true);
  for (const PlayerState& player : gm.board.players) {
    for (const auto& piece : player.workers) {
      if (piece != nullptr) piece->gameObject()->SetActive(true);
    }
  }
  if (!gm.seats.isOnline) {
    SetChild(F::kMenuObject, F::kMenuChildOffline, false);
    const platform::Ref<platform::GameObject> menu = platform::GameObject::Find(F::kMenuObject);
    if (menu != nullptr) {
      if (const platform::Ref<platform::Transform> g = menu->transform()->Find(F::kMenuGrandchildPair))
        g->gameObject()->SetActive(gm.scene.playerCount == 2);
    }
  }
  return true;
}

}  // namespace game
