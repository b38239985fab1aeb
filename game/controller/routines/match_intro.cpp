// The routines that frame a match: the introduction that clears the last
// match away and starts the start-up, the online player panel switches, the
// card banner, the end panel and the idle animation of the themed board.
#include <cmath>
#include <string>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/ai/search_analyzer.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/undo_and_slots.h"
#include "game/names/board_config.h"
#include "game/controller/match_hud.h"
#include "game/model/worker.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/network_config.h"
#include "game/names/outcome_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/standard_scenery.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/match_effects.h"
#include "game/records/card_catalog.h"
#include "game/controller/board_ports.h"
#include "game/controller/panel_views.h"
#include "match/game_match.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

namespace st = routines::start;
using platform::GameObject;
using platform::Ref;

// Tears the last match down, sets the next one up and runs the timed presentation around it. The
// introduction waits, with a bound, until effects, bubbles and input blocks are gone, then clears
// and resets the match in one go, with helpers that find objects by name or tag and pass over
// missing ones. The two panel switches wait in the same way before they hand the turn on. The
// banner, the end panel and the idle animation are coroutines of their own that run on timers.
std::string S(std::string_view text) { return std::string(text); }

// One hit is enough: a player on the board who holds the card, or either stored card key naming
// it. The introduction asks before and after the start-up, so the answer does not rest on the
// board's players alone.
bool NoDescentInPlay(const GameManager& gm) {
  const std::string_view card = cards::NoDescentCard;
  return gm.GetPlayerIndexWithCard(card) != kNone || app::ProtectedPrefs::GetString(S(config::kCardKeyFirst)) == card ||
         app::ProtectedPrefs::GetString(S(config::kCardKeySecond)) == card;
}

void HideNoDescentObject() {
  if (const Ref<GameObject> object = GameObject::Find(config::kNoDescentObjectName)) object->SetActive(false);
}

// The board clear-up list: every decoration, label and effect of the last
// match goes; none is waited for.
void StartBoardClearUp(GameManager& gm) {
  gm.StartCoroutine(MatchEffects::ResetCameraAndLighting());
  gm.StartCoroutine(MatchBuildEffects::StopAllEffectParticleLoops());
  gm.StartCoroutine(MatchEffects::RemovePlayerCounterLabels(0));
  gm.StartCoroutine(MatchEffects::RemovePlayerCounterLabels(1));
  gm.StartCoroutine(MatchEffects::DestroySelectionMarkers());
  gm.StartCoroutine(MatchEffects::DestroyDeniedMoveCellEffects());
  gm.StartCoroutine(MatchEffects::DestroySwapCellEffects());
  gm.StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
  gm.StartCoroutine(MatchEffects::FadeOutPlayerCardPanel(0));
  gm.StartCoroutine(MatchEffects::FadeOutPlayerCardPanel(1));
  gm.StartCoroutine(MatchEffects::DestroyLargeAndSunkenPointEffects());
  gm.StartCoroutine(MatchEffects::DestroyHopBurstAndHandOverEffects());
  gm.StartCoroutine(MatchEffects::DestroyUnusedCleanUpTag());
  gm.StartCoroutine(MatchEffects::BurstActionCellMarkers(true));
  gm.StartCoroutine(MatchEffects::DismissAllFloatingLabels());
  gm.StartCoroutine(MatchEffects::DestroyPairEffects());
  gm.StartCoroutine(MatchEffects::DestroyHoldNearPairEffects());
  gm.StartCoroutine(MatchEffects::DestroyAllScreenFollowers());
  gm.StartCoroutine(MatchEffects::FadeOutHighestWorkerMarkers(true));
  gm.StartCoroutine(MatchEffects::FadeOutPointEffects(true));
  gm.StartCoroutine(MatchEffects::BurstForcedApproachMarkers(true));
}

// The tag search hands back a list of its own, so destroying objects while walking it does not
// disturb the loop. No match for the tag means nothing happens.
void DestroyTagged(std::string_view tag) {
  for (const Ref<GameObject>& object : GameObject::FindGameObjectsWithTag(tag)) platform::Object::Destroy(object);
}

// Null when no HUD is linked or the linked object is of another type, so callers test the result
// before use.
MatchHud* HudOf(const GameManager& gm) { return dynamic_cast<MatchHud*>(gm.Support().hud.get()); }

// The flags and texts are cleared along with the popup on screen; otherwise a message still
// pending from the last match would be left standing for the new one.
void ClearPendingPopup(GameManager& gm) {
  ControllerFields::Timers(gm).messagePending = false;
  ControllerFields::Timers(gm).messageSwitch = false;
  ControllerFields::Timers(gm).messageText.clear();
  ControllerFields::Timers(gm).messageDetail.clear();
  if (const Ref<GameObject> popup = GameObject::Find(config::kMessagePopupName)) MatchEffects::ClosePopup(popup);
  board_ports::Call(board_ports::ports.setAllBubblesAlpha, true);
}

// One computer player among the first two is enough to choose the computer pair of keys; the other
// pair is then left untouched. The size tests allow a board with no players or just one.
void SwapStoredCards(const GameManager& gm) {
  const bool computer = (gm.Board().players.size() > 0 && gm.Board().players[0].isComputer) ||
                        (gm.Board().players.size() > 1 && gm.Board().players[1].isComputer);
  const std::string first = S(computer ? st::kComputerCardKeyFirst : config::kCardKeyFirst);
  const std::string second = S(computer ? st::kComputerCardKeySecond : config::kCardKeySecond);
  const std::string a = app::ProtectedPrefs::GetString(first);
  const std::string b = app::ProtectedPrefs::GetString(second);
  // Both values were read before this first write. Writing sooner would lose one card and leave
  // the same one under both keys.
  app::ProtectedPrefs::SetString(first, b);
  app::ProtectedPrefs::SetString(second, a);
}

std::string PanelText(const GameManager& gm, std::size_t p) {
  if (p >= gm.Board().players.size()) return {};
  const PlayerState& player = gm.Board().players[p];
  return player.displayName + S(st::kPanelTextSeparator) + std::to_string(player.rating) + S(st::kPanelTextEnd);
}

// Works on both panels or on neither: if the interface root, the panel holder or one of the two
// children is missing, it returns before anything is switched on.
void ShowCardPanels(const GameManager& gm) {
  if (GameObject::Find(config::kInterfaceRootName) == nullptr) return;
  const Ref<GameObject> panels = GameObject::Find(config::frame::kCardInfoPanelObject);
  if (panels == nullptr) return;
  const Ref<platform::Transform> a = panels->transform()->Find(config::frame::kPlayerOneCardPanelName);
  const Ref<platform::Transform> b = panels->transform()->Find(config::frame::kPlayerTwoCardPanelName);
  if (a == nullptr || b == nullptr) return;
  const std::string first = PanelText(gm, 0);
  const std::string second = PanelText(gm, 1);
  for (const Ref<platform::Transform>& t : {a, b}) {
    t->gameObject()->SetActive(true);
    if (CardDetailsView* info = FindView<CardDetailsView>(*t->gameObject())) {
      // Both views get the same arguments in the same order, player 0's text first. A player who
      // is not there contributes an empty text.
      info->ShowCardDetails(gm.Seats().isOnline, first, second);
      info->FadeTo(true);
    }
  }
}

// Whether the name is that of a built block or dome on some cell.
bool IsBuiltPieceName(const std::string& name) {
  // Compares with the full generated name for every level and cell, so a child of the board that
  // merely resembles a piece is kept. Level 4 is the dome.
  for (int level = 1; level <= 4; ++level) {
    for (int x = kBoardMin; x <= kBoardMax; ++x) {
      for (int y = kBoardMin; y <= kBoardMax; ++y) {
        if (name == config::PieceName(level, x, y)) return true;
      }
    }
  }
  return false;
}

// Every block and dome the last match built goes: the builds put them under
// the board, the take-back under the pieces' container.
void RemoveBuiltPieces() {
  for (std::string_view holder : {config::kBoardRootName, config::kPiecesContainerName}) {
    const Ref<GameObject> object = GameObject::Find(holder);
    if (object == nullptr) continue;
    const Ref<platform::Transform> t = object->transform();
    // Walks from the last child to the first because DestroyImmediate shortens the list at once.
    // Going upwards, removing child 2 would move child 3 into its place and the loop would step
    // over it.
    for (int i = t->childCount() - 1; i >= 0; --i) {
      const Ref<GameObject> child = t->GetChild(i)->gameObject();
      // Immediate, not deferred to the end of the frame: ClearBoard goes through the board's
      // children right afterwards and switches them on, and pieces still waiting for destruction
      // would be among them.
      if (IsBuiltPieceName(child->name())) platform::Object::DestroyImmediate(child);
    }
  }
}

// Steps 12 to 17: the board's own objects back, every block, dome and
// worker of the last match gone, highlights, sweeps and indicators cleared.
void ClearBoard(GameManager& gm, bool noDescent) {
  // The pieces go first, so that the loop below, which switches the board's remaining children on,
  // does not meet them.
  RemoveBuiltPieces();
  if (const Ref<GameObject> board = GameObject::Find(config::kBoardRootName)) {
    const Ref<platform::Transform> t = board->transform();
    for (int i = 0; i < t->childCount(); ++i) {
      const Ref<GameObject> child = t->GetChild(i)->gameObject();
      // Standard scenery is left as it is while the no-descent card is in play; the other children
      // are switched on in either case.
      if (child->GetComponent<StandardScenery>() == nullptr || !noDescent) child->SetActive(true);
    }
  }
  for (std::size_t p = 0; p < gm.Board().players.size(); ++p) {
    const PlayerState& player = gm.Board().players[p];
    for (std::size_t w = 0; w < player.workers.size(); ++w) {
      // The worker's own routines are stopped before its object goes, so none carries on with a
      // destroyed object. An empty worker slot skips this, but its tag is still swept.
      if (player.workers[w] != nullptr) player.workers[w]->StopAllCoroutines();
      DestroyTagged(config::WorkerName(static_cast<int>(p), static_cast<int>(w)));
    }
  }
  // Players and workers the last match may have had beyond this one's.
  for (int p = 0; p <= 2; ++p) {
    // Three players by four workers give twelve fixed names, swept whatever the current player
    // list holds. Names already handled above come up again, which does no harm.
    for (int w = 0; w <= 3; ++w) DestroyTagged(config::WorkerName(p, w));
  }
  gm.ClearCellHighlights();
  for (std::string_view tag : st::kIntroSweepTagsBeforeSwap) DestroyTagged(tag);
  gm.StartCoroutine(MatchEffects::ClearDirectionIndicator(false));
  gm.StartCoroutine(MatchEffects::StopDirectionEffectLoops());
  for (std::string_view tag : st::kIntroSweepTagsAfterSwap) DestroyTagged(tag);
  // The last match's cell token (card #55): this match sets out its own.
  DestroyTagged(config::card_actions::kCellMarkerObjectName);
  if (const Ref<GameObject> object = GameObject::Find(config::kCardIndicatorObjectName)) {
    if (const Ref<CardIndicatorView> indicator = object->GetComponent<CardIndicatorView>()) {
      indicator->SetIndicator(0, false, false);
      indicator->SetIndicator(1, false, false);
    }
  }
}

// The rules count players from 1 and the panels from 0, so the caller subtracts one. Without a
// match or a state the result is 0, which becomes panel index -1.
int RulesPlayerNumber(const GameManager& gm) {
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  return state != nullptr ? state->GetCurrentPlayer() : 0;
}

}  // namespace

// Works in three stages: bounded waits for the board to go quiet, removal of what the last match
// left, then the reset and the new presentation. The order matters, since the removal goes by
// names and tags that the new match uses again.
platform::IEnumerator GameManager::RoutineSteps::MatchIntroRoutine(GameManager& gm, bool swapSeats) {
  // 1.
  gm.ShowHint(st::kIntroHint, false, true);
  // 2-4. The board goes quiet first (each wait is bounded).
  int frames = 0;
  while (!MatchEffects::EffectFinished && frames++ < st::kIntroWaitFrames) co_yield nullptr;
  // The counter passes the bound only when the wait gave up. With a bound of 3 the loop yields at
  // counts 0, 1 and 2, and the fourth test fails but still raises the counter to 4. An effect that
  // ends just in time leaves it at 3.
  if (frames > st::kIntroWaitFrames) platform::Debug::LogError(S(st::kIntroWaitEnded) + "a board effect");
  frames = 0;
  while (board_ports::Ask(board_ports::ports.anyBubbleShown) && frames++ < st::kIntroWaitFrames)
    co_yield nullptr;
  // In the guided match the card pair panel stays until the tutorial has
  // begun, and the tutorial begins only after this routine: the panel is
  // not waited for there, or each would wait for the other.
  const bool guided = board_config::ScriptModeOn(app::ProtectedPrefs::GetString(S(board_config::kScriptModeKey)));
  frames = 0;
  do {
    // Yields before the first test, so at least one frame passes even when nothing blocks the
    // input.
    co_yield nullptr;
  } while (gm.IsInputBlocked(false, guided) && frames++ < st::kIntroWaitFrames);
  if (frames > st::kIntroWaitFrames) platform::Debug::LogError(S(st::kIntroWaitEnded) + "blocked input");
  // The last pause before the end of the routine. From here to the final yield all steps run
  // within one frame, so no frame is drawn between clearing the old board and resetting the match.
  // A yield added in between would break that.
  co_yield nullptr;
  // 5.
  gm.turn.startingPlayer = kNone;
  if (const Ref<GameObject> canvas = GameObject::Find(config::kInterfaceRootName)) {
    if (const Ref<platform::Transform> panel = canvas->transform()->Find(st::kMatchPanelChild))
      panel->gameObject()->SetActive(true);
  }
  // 6-9.
  gm.presentation.markerObjects.clear();
  gm.presentation.outcomeCache.clear();
  // First of two passes. The second follows the start-up and catches decorations that appeared in
  // the meantime.
  StartBoardClearUp(gm);
  const bool noDescent = NoDescentInPlay(gm);
  if (noDescent) HideNoDescentObject();
  ClearPendingPopup(gm);
  if (auto* analyzer = dynamic_cast<SearchAnalyzer*>(gm.support.searchAnalyzer.get())) analyzer->ClearTables();
  UndoAndSlots::RefreshCellMarkers(gm);
  // 10.
  if (swapSeats) {
    // Done before ResetMatchState, so the keys already hold the new order when the start-up runs.
    SwapStoredCards(gm);
    ShowCardPanels(gm);
  }
  // 11-18.
  gm.seats.isGameOver = false;
  // Has to come before the reset: it destroys by name and tag, and would otherwise also take
  // pieces or workers the new match had set out.
  ClearBoard(gm, noDescent);
  gm.ShowHint(st::kStartHintB, false, false);
  // 19. The start-up runs inside this call while the scene is complete.
  gm.turn.freshMatch = true;
  // freshMatch is set just before because the start-up can run inside this call and would
  // otherwise not see it.
  gm.ResetMatchState();
  MatchSteps::ResetCardTurnState(gm, true);
  PresentationSteps::PrepareMatchPresentation(gm);
  // 20.
  if (MatchHud* hud = HudOf(gm); hud != nullptr && hud->activePanelIndex != RulesPlayerNumber(gm) - 1) {
    // Reached only when the HUD shows another panel than that of the rules' player on turn. If the
    // rules say player 2, panel index 1 is expected, and an active index of 0 leads here.
    platform::Debug::Log(st::kPanelDebugText);
    hud->ShowPlayerPanel(true, false);
  }
  // 21.
  if (auto* bridge = dynamic_cast<AIEngineBridge*>(gm.support.aiBridge.get())) {
    bridge->state.store(0, std::memory_order_release);
    bridge->chosenMove.clear();
  }
  // 22, 23.
  StartBoardClearUp(gm);
  if (const Ref<GameObject> leftover = GameObject::Find(config::kLeftoverObjectName)) platform::Object::Destroy(leftover);
  // Asked and hidden again because ClearBoard switches board children on and the start-up has run
  // since the first time.
  if (NoDescentInPlay(gm)) HideNoDescentObject();
  // 24.
  co_yield nullptr;
}

// Waits until the input is free, puts the panels in order and then advances the turn. The next
// player is read from deferredNextPlayer after the wait, so a change during it counts. When the
// bound is reached, or no HUD is there, the turn still advances.
platform::IEnumerator GameManager::SwitchPanelThenAdvanceTurnRoutine() {
  int frames = 0;
  while (IsInputBlocked(true) && frames++ < st::kIntroWaitFrames) co_yield nullptr;
  if (MatchHud* hud = HudOf(*this)) {
    for (int p = 0; p < MatchHud::kMaxPanels; ++p) {
      hud->HideCountBubble(p);
    }
    hud->SwitchActivePlayerPanel();
  }
  platform::Debug::Log(S(st::kSwitchDebugText) + (busy[BusyFlag::turnSwitchPending] ? "true" : "false"));
  AdvanceTurn(turn.deferredNextPlayer, true, true, false, true);
  co_yield 0;
}

// Unlike its twin it does not call AdvanceTurn: after the panel switch it only presents the start
// of the turn.
platform::IEnumerator GameManager::SwitchPanelThenPresentTurnRoutine() {
  // The hand-over that started this routine set the turn-switch flag, which
  // only the presentation below clears: like its twin, the wait leaves that
  // flag out, else it would always run to its bound.
  int frames = 0;
  while (IsInputBlocked(true) && frames++ < st::kIntroWaitFrames) co_yield nullptr;
  if (MatchHud* hud = HudOf(*this)) {
    for (int p = 0; p < MatchHud::kMaxPanels; ++p) {
      hud->HideCountBubble(p);
    }
    hud->SwitchActivePlayerPanel();
  }
  PresentationSteps::PresentTurnStart(*this);
  co_yield 0;
}

// The running flag stays set for the whole banner time. An index outside the catalog, or no
// catalog at all, shows nothing but takes just as long, so the timing does not depend on the card
// object.
platform::IEnumerator GameManager::RoutineSteps::BannerSlideRoutine(GameManager& gm, int index) {
  gm.cardRules.buildStep.cardEffectRunning = true;
  Ref<GameObject> banner;
  if (const Ref<GameObject> controller = GameObject::Find(match::GameMatch::kControllerObjectName)) {
    if (const Ref<CardCatalog> catalog = controller->GetComponent<CardCatalog>()) {
      if (index >= 0 && static_cast<std::size_t>(index) < catalog->cardObjects.size())
        banner = catalog->cardObjects[static_cast<std::size_t>(index)];
    }
  }
  if (banner != nullptr) {
    banner->SetActive(true);
    // A card object without a rectangle is shown where it is.
    if (const Ref<platform::RectTransform> rect = banner->GetComponent<platform::RectTransform>()) {
      const float W = static_cast<float>(platform::Screen::width());
      const float H = static_cast<float>(platform::Screen::height());
      const float w = std::nearbyint(W / st::kBannerWidthDivisor);
      const float h = std::nearbyint(st::kBannerHeightRatio * W / st::kBannerWidthDivisor);
      rect->set_pivot({0.0f, 1.0f});
      // The pivot is the top left corner, so the y value places the top edge. It lies 1.1 banner
      // heights below the -H / kBannerYDivisor line: with h = 100 that is 110 units further down.
      rect->set_anchoredPosition({W / st::kBannerXDivisor, -H / st::kBannerYDivisor - 1.1f * h});
      if (rect->rect().width != w) rect->set_sizeDelta({w, h});
    }
  }
  float elapsed = 0.0f;
  while (elapsed < st::kBannerSeconds) {
    elapsed += platform::Time::deltaTime();
    co_yield nullptr;
  }
  if (banner != nullptr) banner->SetActive(false);
  co_yield 0;
  // Cleared one frame after the banner is hidden, because of the yield before it.
  gm.cardRules.buildStep.cardEffectRunning = false;
}

// The name is taken by value because the routine uses it after a pause of three seconds; a
// reference could outlive the caller's string. If the canvas or the prefab is missing, a warning
// is logged and nothing is opened.
platform::IEnumerator GameManager::OpenMenuPanelRoutine(std::string panelName, bool flag) {
  co_yield platform::WaitForSeconds(3.0f);
  const Ref<GameObject> canvas = GameObject::Find(config::kInterfaceRootName);
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(panelName);
  if (canvas == nullptr || prefab == nullptr) {
    platform::Debug::LogWarning("The end panel cannot be shown: " + panelName);
    co_return;
  }
  const Ref<GameObject> panel = platform::Object::Instantiate(prefab, canvas->transform(), false);
  if (flag) {
    if (const Ref<EndPanelView> menu = panel->GetComponent<EndPanelView>()) menu->SetPanelsOpaque();
  }
  if (const Ref<GameObject> button = GameObject::Find(st::kMenuButtonName)) {
    button->transform()->SetParent(canvas->transform());
    // The last sibling is drawn on top, so the button stays above the new panel. The index is
    // taken after SetParent, when childCount includes the button: with five children it becomes 4.
    button->transform()->SetSiblingIndex(canvas->transform()->childCount() - 1);
  }
  co_yield 0;
}

// Each run spawns one effect, waits between 1 and 6 seconds and starts its successor; a draw of
// 2.5 gives 3.5 seconds. Nothing in here ends the chain, and starting it twice gives two chains
// side by side.
platform::IEnumerator GameManager::RoutineSteps::IdleAnimationLoopRoutine(GameManager& gm) {
  gm.StartCoroutine(MatchEffects::SpawnAmbientEffect());
  co_yield platform::WaitForSeconds(platform::Random::Range(0.0f, 5.0f) + 1.0f);
  gm.StartCoroutine(RoutineSteps::IdleAnimationLoopRoutine(gm));
}

}  // namespace game
