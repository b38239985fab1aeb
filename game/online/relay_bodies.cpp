// The client-call bodies of the relay and its four host bodies of their own.
// A body looks up what it changes when it runs and keeps nothing. Before it
// changes anything it checks what a peer could get wrong (indices, cells,
// texts); a refused message is logged and the match goes on. The controller
// is changed only through its operations, called after the checks.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/names/board_config.h"
#include "game/board/player_hud.h"
#include "game/board/board_worker.h"
#include "game/controller/actions/handler_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/records/card_names.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/frame/opposing_move.h"
#include "game/controller/frame/token_shift.h"
#include "game/controller/game_manager.h"
#include "game/controller/relay_input_ops.h"
#include "game/names/network_config.h"
#include "game/online/network_relay.h"
#include "game/names/online_config.h"
#include "game/records/card_catalog.h"
#include "game/effects/board_effects.h"
#include "game/panels/card_info_panel.h"
#include "game/online/variant_choice_peer.h"
#include "match/game_match.h"
#include "rules/game_state.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace oc = config::online;

namespace {

std::string S(std::string_view s) { return std::string(s); }

// The pre-match exchange's entries come with the relay's messages and matter
// for the running match only: they stay in memory (with their check entries),
// so that a message never costs a write of the preferences.
const bool g_exchangeInMemory = [] {
  platform::PlayerPrefs::KeepInMemoryOnly(S(oc::kAssignedVariantKey));
  platform::PlayerPrefs::KeepInMemoryOnly(S(oc::kSharedStatusKey));
  return true;
}();

void Refuse(const std::string& message, const std::string& why) {
  NetworkRelay::LogRefusal("Relay: " + message + " refused: " + why);
}

platform::Ref<GameManager> Controller(const char* message) {
  auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  platform::Ref<GameManager> gm = object ? object->GetComponent<GameManager>() : platform::Ref<GameManager>();
  if (gm == nullptr) Refuse(message, "there is no match controller");
  return gm;
}

bool ValidPlayer(const GameManager& gm, int player) {
  return player >= 0 && static_cast<std::size_t>(player) < gm.Board().players.size();
}

// The worker of a player, or null (and refused) when either index is outside.
Worker* WorkerAt(GameManager& gm, int player, int worker, const char* message) {
  if (!ValidPlayer(gm, player)) {
    Refuse(message, "no player " + std::to_string(player));
    return nullptr;
  }
  auto& workers = gm.Board().players[static_cast<std::size_t>(player)].workers;
  if (worker < 0 || static_cast<std::size_t>(worker) >= workers.size() || workers[static_cast<std::size_t>(worker)] == nullptr) {
    Refuse(message, "player " + std::to_string(player) + " has no worker " + std::to_string(worker));
    return nullptr;
  }
  return workers[static_cast<std::size_t>(worker)].get();
}

bool OnBoard(int x, int y) { return x >= -2 && x <= 2 && y >= -2 && y <= 2; }

bool Finite(float v) { return std::isfinite(v) && std::fabs(v) <= 16.0f; }

// The player and worker of a step, and its two floats, as a step coroutine
// may take them.
GameManager* StepTarget(int player, int worker, float x, float y, const char* message) {
  platform::Ref<GameManager> gm = Controller(message);
  if (gm == nullptr) return nullptr;
  if (WorkerAt(*gm, player, worker, message) == nullptr) return nullptr;
  if (!Finite(x) || !Finite(y)) {
    Refuse(message, "the step's target is not a cell");
    return nullptr;
  }
  return gm.get();
}

bool IsCardChoice(const std::string& value) {
  if (value == config::kRandomCardMarker) return true;
  for (int i = 0; i < static_cast<int>(kCatalogCardCount); ++i) {
    if (value == CatalogCardName(i)) return true;
  }
  return false;
}

// The catalogue's own name of a card named in any letter case (the set-up
// screen's notice names the cards in capitals), or the random marker; empty
// when the text names no card.
std::string CatalogNameOf(const std::string& value) {
  const std::string upper = classlib::ToUpperInvariant(value);
  if (upper == classlib::ToUpperInvariant(std::string(config::kRandomCardMarker))) return S(config::kRandomCardMarker);
  for (int i = 0; i < static_cast<int>(kCatalogCardCount); ++i) {
    if (upper == classlib::ToUpperInvariant(std::string(CatalogCardName(i)))) return S(CatalogCardName(i));
  }
  return {};
}

platform::Ref<VariantChoicePeer> VariantScreen(const char* message) {
  auto canvas = platform::GameObject::Find(oc::kCanvasObjectName);
  platform::Ref<platform::Transform> child = canvas ? canvas->transform()->Find(S(oc::kVariantScreenName)) : nullptr;
  platform::Ref<VariantChoicePeer> screen =
      child ? child->gameObject()->GetComponent<VariantChoicePeer>() : platform::Ref<VariantChoicePeer>();
  if (screen == nullptr) Refuse(message, "there is no variant screen");
  return screen;
}

}  // namespace

// ---- worker selection, variants, clock and leaving ----

void NetworkRelay::RpcSelectWorker(int workerIndex) {
  platform::Ref<GameManager> gm = Controller("SelectWorker");
  if (gm == nullptr) return;
  gm->ClearCellHighlights();
  const int cur = gm->Turn().currentPlayer;
  Worker* previous = WorkerAt(*gm, cur, gm->Turn().selectedWorker, "SelectWorker");
  Worker* chosen = previous != nullptr ? WorkerAt(*gm, cur, workerIndex, "SelectWorker") : nullptr;
  if (chosen == nullptr) return;
  previous->stateText = S(WorkerState::Idle);
  previous->selected = false;
  chosen->canAct = true;
  chosen->selected = true;
  chosen->stateText = S(WorkerState::Build);
  chosen->SelectWorker(true);
  StartCoroutine(BoardEffects::DestroyHighlightsAndIndicators());
  StartCoroutine(BoardEffects::FadeOutDomeBounceEffects(true));
  StartCoroutine(BoardEffects::DestroyPairEffects());
  StartCoroutine(BoardEffects::DestroyCandidateHighlightsAndIndicators());
  gm->RefreshWorkerAnimations();
  relay_input::RemoteWorkerSelected(*gm, workerIndex);
  chosen->SelectWorker(true);
}

// The variant exchange: the host's variant screen knows who chooses, who
// created a friend match and which two cards its notice named.
void NetworkRelay::CmdSetAssignedVariant(std::string variant) {
  auto screen = VariantScreen("SetAssignedVariant");
  if (screen == nullptr || !screen->HostAcceptsAssignedVariant(OwnerSeat())) return;
  CallRpcSetAssignedVariant(variant);
}

void NetworkRelay::RpcSetAssignedVariant(std::string variant) {
  if (variant != oc::kWaitingVariant && variant != oc::kChoosingVariant) return Refuse("SetAssignedVariant", "unknown variant");
  app::ProtectedPrefs::SetString(S(oc::kAssignedVariantKey), variant);
}

void NetworkRelay::RpcSetSharedStatus(std::string status) {
  if (status != oc::kStatusWaiting && status != oc::kStatusReady) return Refuse("SetSharedStatus", "unknown status");
  app::ProtectedPrefs::SetString(S(oc::kSharedStatusKey), status);
}

void NetworkRelay::RpcStoreCardChoice(std::string key, std::string value) {
  // Only the two card keys, and only a card name (in any letter case: a
  // drawn card is stored by its key, in capitals) or the random marker: a
  // peer may not write any other stored value.
  if (CatalogNameOf(value).empty()) return Refuse("StoreCardChoice", "\"" + value + "\" is not a card");
  platform::Ref<GameManager> gm = Controller("StoreCardChoice");
  if (gm != nullptr) gm->StoreCardChoice(key, value);
}

void NetworkRelay::RpcSyncRemainingTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f || seconds > 3600.0f) return Refuse("SyncRemainingTime", "not a time");
  if (platform::Ref<GameManager> gm = Controller("SyncRemainingTime")) relay_input::RemoteClockSynced(*gm, seconds);
}

void NetworkRelay::RpcHandlePlayerLeft(int player) {
  platform::Ref<GameManager> gm = Controller("HandlePlayerLeft");
  if (gm == nullptr) return;
  if (!ValidPlayer(*gm, player)) return Refuse("HandlePlayerLeft", "no player " + std::to_string(player));
  gm->HandlePlayerLeft(player, false);
}

void NetworkRelay::RpcShowVariantNotice(std::string firstCard, std::string secondCard, bool firstIsRandom,
                                        bool secondIsRandom) {
  if (CatalogNameOf(firstCard).empty() || CatalogNameOf(secondCard).empty())
    return Refuse("ShowVariantNotice", "not a card: \"" + firstCard + "\", \"" + secondCard + "\"");
  if (auto screen = VariantScreen("ShowVariantNotice")) screen->ShowNotice(firstCard, secondCard, firstIsRandom, secondIsRandom);
}

void NetworkRelay::CmdShowVariantNotice(std::string firstCard, std::string secondCard, bool firstIsRandom,
                                        bool secondIsRandom) {
  // The host checks the chooser's reply against the notice's two cards. Its
  // own copy of the client call below waits for the host's next frame, after
  // the messages off the wire, and a quick reply may come first: the host's
  // screen takes the two cards as the notice goes out.
  auto screen = VariantScreen("ShowVariantNotice");
  if (screen == nullptr || !screen->HostAcceptsNotice(OwnerSeat())) return;
  if (!CatalogNameOf(firstCard).empty() && !CatalogNameOf(secondCard).empty()) {
    screen->TakeNoticeCards(firstCard, secondCard);
  }
  CallRpcShowVariantNotice(firstCard, secondCard, firstIsRandom, secondIsRandom);
}

void NetworkRelay::CmdSaveVariantChoice(std::string firstCard, std::string secondCard) {
  auto screen = VariantScreen("SaveVariantChoice");
  if (screen == nullptr || !screen->HostAcceptsChoice(OwnerSeat(), firstCard, secondCard)) return;
  CallRpcSaveVariantChoice(firstCard, secondCard);
}

void NetworkRelay::CmdStartVariantFlow() {
  auto screen = VariantScreen("StartVariantFlow");
  if (screen == nullptr || !screen->HostAcceptsFlow(OwnerSeat())) return;
  CallRpcStartVariantFlow();
}

void NetworkRelay::RpcSaveVariantChoice(std::string firstCard, std::string secondCard) {
  // Stored under the catalogue's own names, which the match compares.
  const std::string first = CatalogNameOf(firstCard), second = CatalogNameOf(secondCard);
  if (first.empty() || second.empty()) return Refuse("SaveVariantChoice", "not a card");
  if (auto screen = VariantScreen("SaveVariantChoice")) screen->SaveChoice(first, second);
}

void NetworkRelay::RpcStartVariantFlow() {
  if (auto screen = VariantScreen("StartVariantFlow")) screen->StartFlow();
}

// ---- player actions: each device applies the action from the network ----

#define TOWERS_RELAY_ACTION_BODY(N)                                   \
  void NetworkRelay::Rpc##N() {                                       \
    if (platform::Ref<GameManager> gm = Controller(#N)) gm->N(true);  \
  }
// A message whose name on the wire differs from the controller's operation.
#define TOWERS_RELAY_ACTION_AS(N, M)                                  \
  void NetworkRelay::Rpc##N() {                                       \
    if (platform::Ref<GameManager> gm = Controller(#N)) gm->M(true);  \
  }
TOWERS_RELAY_ACTION_BODY(PlayPassMove)
TOWERS_RELAY_ACTION_BODY(Resign)
TOWERS_RELAY_ACTION_BODY(CommitSelectedMove)
TOWERS_RELAY_ACTION_AS(PlayerActionQ, ArmFlaggedStep)
TOWERS_RELAY_ACTION_AS(PlayerActionE, ArmSecondMove)
TOWERS_RELAY_ACTION_AS(PlayerActionF, ChooseBuildFirst)
TOWERS_RELAY_ACTION_AS(PlaySpecialMoveB, StartSpecialMove)
TOWERS_RELAY_ACTION_AS(PassStepB, PassReturnStep)
TOWERS_RELAY_ACTION_BODY(HighlightAllWorkers)
TOWERS_RELAY_ACTION_AS(PassStepA, PassCounterStep)
TOWERS_RELAY_ACTION_AS(PlayerActionD, DeclineCardAction)
TOWERS_RELAY_ACTION_AS(PlayerActionC, PassCardStep)
TOWERS_RELAY_ACTION_AS(PlayerActionP, BringInWorker)
TOWERS_RELAY_ACTION_AS(PassStepD, PassGroupOrRecordedStep)
TOWERS_RELAY_ACTION_AS(PassStepF, OpenMoveDecision)
TOWERS_RELAY_ACTION_AS(PassStepG, OpenBuildDecision)
TOWERS_RELAY_ACTION_AS(PassStepC, PassSpecialStep)
TOWERS_RELAY_ACTION_AS(PlaySpecialMoveA, EndSpecialStep)
TOWERS_RELAY_ACTION_AS(PassStepE, PassTwoWorkerStep)
#undef TOWERS_RELAY_ACTION_AS
#undef TOWERS_RELAY_ACTION_BODY

void NetworkRelay::RpcApplyCellActionFromNetwork(int worker, std::string tag, int x, int y) {
  if (platform::Ref<GameManager> gm = Controller("ApplyCellActionFromNetwork")) {
    gm->ApplyCellActionFromNetwork(worker, tag, x, y);
  }
}

void NetworkRelay::RpcPlayBoardEffects(bool selected, bool turnFlag) {
  if (platform::Ref<GameManager> gm = Controller("PlayBoardEffects")) gm->PlayBoardEffects(selected, turnFlag);
}

void NetworkRelay::RpcPlaySoundOneShot(std::string path) {
  // The controller plays only events the audio project has.
  if (Controller("PlaySoundOneShot") != nullptr) GameManager::PlaySoundOneShot(path);
}

void NetworkRelay::RpcApplyRemoteMoveText(std::string move, std::string logText, int seat, bool showPlacementCells,
                                          bool useSecondSeat) {
  if (platform::Ref<GameManager> gm = Controller("ApplyRemoteMoveText")) {
    gm->ApplyRemoteMoveText(move, logText, seat, showPlacementCells, useSecondSeat);
  }
}

void NetworkRelay::RpcSyncFourPoints(V2 p1, V2 p2, V2 p3, V2 p4) {
  if (platform::Ref<GameManager> gm = Controller("SyncFourPoints")) gm->SyncFourPointsFromNetwork({p1, p2, p3, p4});
}

void NetworkRelay::RpcSyncOnePoint(V2 point) {
  if (platform::Ref<GameManager> gm = Controller("SyncOnePoint")) gm->SyncOnePointFromNetwork(point);
}

void NetworkRelay::RpcClearCellHighlights() {
  if (platform::Ref<GameManager> gm = Controller("ClearCellHighlights")) gm->ClearCellHighlights();
}

// ---- step coroutines ----
// The other device's step is shown by the controller, not by this relay: a
// peer that leaves right behind its step (the match it decided) takes its
// relay along, and the step, its end with it, must still be shown here.

void NetworkRelay::RpcResolveAction(int player, int worker, float x, float y, std::string text) {
  GameManager* gm = StepTarget(player, worker, x, y, "ResolveAction");
  if (gm == nullptr) return;
  relay_input::RemoteActionTextReceived(*gm, player, text);
  gm->StartCoroutine(gm->ResolveActionRoutine(player, worker, x, y));
}

void NetworkRelay::RpcCardPowerEffects(int player, int worker, float x, float y) {
  if (GameManager* gm = StepTarget(player, worker, x, y, "CardPowerEffects")) {
    gm->StartCoroutine(gm->CardPowerEffectsRoutine(player, worker, x, y, true));
  }
}

void NetworkRelay::RpcCardAction(int player, int worker, float x, float y, bool flag) {
  platform::Ref<GameManager> gm = Controller("CardAction");
  if (gm == nullptr) return;
  // The worker may be one the card adds (the player's next slot).
  if (!ValidPlayer(*gm, player) || worker < 0 || worker > static_cast<int>(gm->Board().players[static_cast<std::size_t>(player)].workers.size()) ||
      !Finite(x) || !Finite(y)) {
    return Refuse("CardAction", "no such worker or cell");
  }
  gm->StartCoroutine(gm->CardActionRoutine(player, worker, x, y, flag));
}

void NetworkRelay::RpcApplyChosenMove(int player, int worker, float x, float y) {
  if (GameManager* gm = StepTarget(player, worker, x, y, "ApplyChosenMove")) {
    gm->StartCoroutine(gm->ApplyChosenMoveRoutine(player, worker, x, y));
  }
}

void NetworkRelay::RpcMoveAndBuild(int player, int worker, float x, float y, bool last) {
  if (GameManager* gm = StepTarget(player, worker, x, y, "MoveAndBuild")) {
    gm->StartCoroutine(gm->MoveAndBuildRoutine(player, worker, x, y, last));
  }
}

void NetworkRelay::RpcApplyMoveWithSound(int player, int worker, float x, float y) {
  if (GameManager* gm = StepTarget(player, worker, x, y, "ApplyMoveWithSound")) {
    gm->StartCoroutine(gm->ApplyMoveWithSoundRoutine(player, worker, x, y));
  }
}

void NetworkRelay::RpcShortActionB(int player, int worker, float x, float y) {
  GameManager* gm = StepTarget(player, worker, x, y, "ShortActionB");
  if (gm == nullptr) return;
  gm->StartCoroutine(gm->LinkedCellActionRoutine(player, worker, x, y));
  // After the start, as the sender's device does it online.
  platform::Ref<GameManager> again = Controller("ShortActionB");
  if (again == nullptr || player >= static_cast<int>(again->CardRules().cardCounter.size())) return;
  relay_input::RemoteLinkedActionCounted(*again, player);
}

void NetworkRelay::RpcRemoveTaggedAtCells(int player, int worker, float x, float y) {
  if (GameManager* gm = StepTarget(player, worker, x, y, "RemoveTaggedAtCells")) {
    gm->StartCoroutine(gm->RemoveTaggedAtCellsRoutine(player, worker, x, y));
  }
}

void NetworkRelay::RpcApplyMoveList(int player, Ints workers, Ints dx, Ints dy) {
  platform::Ref<GameManager> gm = Controller("ApplyMoveList");
  if (gm == nullptr) return;
  // Equal lengths, existing workers, one-cell steps the card allows.
  if (!gm->AcceptMoveListFromNetwork(player, workers, dx, dy)) return Refuse("ApplyMoveList", "not a move list of the card");
  gm->StartCoroutine(gm->ApplyMoveListRoutine(player, std::move(workers), std::move(dx), std::move(dy)));
}

void NetworkRelay::RpcWorkerAction(int player, int worker, float x, float y, bool absolute) {
  if (GameManager* gm = StepTarget(player, worker, x, y, "WorkerAction")) {
    gm->StartCoroutine(gm->WorkerActionRoutine(player, worker, x, y, absolute));
  }
}

void NetworkRelay::RpcShortActionC(int player, int worker, float x, float y) {
  if (GameManager* gm = StepTarget(player, worker, x, y, "ShortActionC")) {
    gm->StartCoroutine(gm->DirectionActionRoutine(player, worker, x, y));
  }
}

// ---- cell steps, board refresh and undo ----

void NetworkRelay::RpcDirectionIndicator(int dx, int dy) {
  // Nothing sends it; a received one is checked and shows the direction's
  // cell effect.
  platform::Ref<GameManager> gm = Controller("DirectionIndicator");
  if (gm == nullptr) return;
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return Refuse("DirectionIndicator", "not a direction");
  StartCoroutine(gm->CellEffectRoutine(gm->Turn().currentPlayer, static_cast<float>(dx), static_cast<float>(dy)));
}

void NetworkRelay::RpcSetPendingCell(int dx, int dy) {
  platform::Ref<GameManager> gm = Controller("SetPendingCell");
  if (gm == nullptr) return;
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0)) return Refuse("SetPendingCell", "not a direction");
  relay_input::RemoteCellTapPending(*gm, dx, dy);
}

void NetworkRelay::RpcClearHighlights(int player, int worker) {
  if (GameManager* gm = StepTarget(player, worker, 0.0f, 0.0f, "ClearHighlights")) {
    gm->StartCoroutine(gm->ClearHighlightsRoutine(player, worker));
  }
}

void NetworkRelay::RpcWorkerMove(int player, int worker, int x, int y) {
  if (!OnBoard(x, y)) return Refuse("WorkerMove", "not a board cell");
  if (GameManager* gm = StepTarget(player, worker, 0.0f, 0.0f, "WorkerMove")) {
    // The beacon's shift, played on the matches already: the token and the
    // worker shown on the new cell, and the turn ended.
    if (token_shift::Played(*gm, player, worker, x, y)) {
      gm->StartCoroutine(token_shift::Shifted(*gm, player, worker, x, y));
      return;
    }
    gm->StartCoroutine(opposing_move::RemoteMove(*gm, player, worker, x, y));
  }
}

void NetworkRelay::RpcFinishAction(int player, int worker, int, int) {
  // The step does not use the cell.
  if (GameManager* gm = StepTarget(player, worker, 0.0f, 0.0f, "FinishAction")) {
    gm->StartCoroutine(gm->FinishActionRoutine(player, worker));
  }
}

void NetworkRelay::RpcWorkerTurn(int player, int worker, int dx, int dy) {
  if (dx < -4 || dx > 4 || dy < -4 || dy > 4) return Refuse("WorkerTurn", "not a step");
  if (GameManager* gm = StepTarget(player, worker, 0.0f, 0.0f, "WorkerTurn")) {
    gm->StartCoroutine(gm->WorkerTurnRoutine(player, worker, static_cast<float>(dx), static_cast<float>(dy)));
  }
}

void NetworkRelay::RpcShortActionA(int player, int worker, int x, int y) {
  if (!OnBoard(x, y)) return Refuse("ShortActionA", "not a board cell");
  if (GameManager* gm = StepTarget(player, worker, 0.0f, 0.0f, "ShortActionA")) {
    gm->StartCoroutine(gm->TokenActionRoutine(player, worker, static_cast<float>(x), static_cast<float>(y)));
  }
}

void NetworkRelay::RpcPlayerActionS(int player, int worker, int x, int y) {
  // The controller checks the values and the turn.
  if (platform::Ref<GameManager> gm = Controller("PlayerActionS")) gm->ChooseCardStepWorkerAndCell(player, worker, x, y, true);
}

void NetworkRelay::RpcCompleteWorkerStep(int player, int worker, int x, int y, float tx, float ty) {
  platform::Ref<GameManager> gm = Controller("CompleteWorkerStep");
  if (gm == nullptr) return;
  Worker* w = WorkerAt(*gm, player, worker, "CompleteWorkerStep");
  if (w == nullptr) return;
  if (!OnBoard(x, y) || !Finite(tx) || !Finite(ty)) return Refuse("CompleteWorkerStep", "not a board cell");
  w->stateText = S(WorkerState::StepDone);
  relay_input::RemoteWorkerStepCompleted(*gm, x, y, {tx, ty});
}

void NetworkRelay::CmdRebuildBoardObjects() {
  if (platform::Ref<GameManager> gm = Controller("RebuildBoardObjects")) relay_input::BoardRebuildSent(*gm);
  CallRpcRebuildBoardObjects();
}

void NetworkRelay::RpcRebuildBoardObjects() {
  platform::Ref<GameManager> gm = Controller("RebuildBoardObjects");
  if (gm == nullptr) return;
  relay_input::BoardRebuildReceived(*gm);
}

void NetworkRelay::RpcRebuildBoardAndAdvance() {
  if (platform::Ref<GameManager> gm = Controller("RebuildBoardAndAdvance")) gm->RebuildBoardAndAdvance();
}

void NetworkRelay::RpcUndoLastTurn() {
  if (platform::Ref<GameManager> gm = Controller("UndoLastTurn")) gm->UndoLastTurn();
}

void NetworkRelay::RpcHudUndo() {
  auto object = platform::GameObject::Find(oc::kHudObjectName);
  platform::Ref<PlayerHud> hud = object ? object->GetComponent<PlayerHud>() : platform::Ref<PlayerHud>();
  if (hud == nullptr) {
    // The match scene's HUD is found through the controller when it carries
    // no object of its own name.
    if (platform::Ref<GameManager> gm = Controller("HudUndo")) hud = gm->Support().hud.As<PlayerHud>();
  }
  if (hud == nullptr) return Refuse("HudUndo", "there is no heads-up display");
  StartCoroutine(hud->UndoRoutine());
}

// The controller's panel switches: the first turn's presentation (B), the
// resumed turn advance (the other).
void NetworkRelay::RpcSwitchPlayerPanelB() {
  if (platform::Ref<GameManager> gm = Controller("SwitchPlayerPanelB")) StartCoroutine(gm->SwitchPanelThenPresentTurnRoutine());
}

void NetworkRelay::RpcSwitchPlayerPanel() {
  if (platform::Ref<GameManager> gm = Controller("SwitchPlayerPanel")) StartCoroutine(gm->SwitchPanelThenAdvanceTurnRoutine());
}

// ---- cards, options and board marks ----

void NetworkRelay::RpcShowCardInfo(int player, std::string name, Col colour, int rating) {
  platform::Ref<GameManager> gm = Controller("ShowCardInfo");
  if (gm == nullptr) return;
  if (!ValidPlayer(*gm, player)) return Refuse("ShowCardInfo", "no player " + std::to_string(player));
  if (name.size() > 64) name.resize(64);
  relay_input::RemotePlayerShown(*gm, player, name, colour, rating);
  const int other = player == 0 ? 1 : 0;
  auto value = [&](int seat, bool ratingLine) -> std::string {
    if (!ValidPlayer(*gm, seat)) return {};
    const PlayerState& s = gm->Board().players[static_cast<std::size_t>(seat)];
    return ratingLine ? std::to_string(s.rating) : s.displayName;
  };
  for (bool ratingLine : {true, false}) {
    for (int seat : {player, other}) {
      platform::Debug::Log(S(ratingLine ? oc::kRatingLogPrefix : oc::kNameLogPrefix) + std::to_string(seat) +
                           S(oc::kLogSeparator) + value(seat, ratingLine));
    }
  }
  auto text = [&](int seat) {
    if (!ValidPlayer(*gm, seat)) return std::string();
    const PlayerState& s = gm->Board().players[static_cast<std::size_t>(seat)];
    return s.displayName + S(oc::kRatingOpen) + std::to_string(s.rating) + S(oc::kRatingClose);
  };
  auto holder = platform::GameObject::Find(oc::kCardPanelHolderName);
  if (holder == nullptr) return;  // the scene shows no card panels
  for (std::string_view childName : oc::kCardPanelNames) {
    platform::Ref<platform::Transform> child = holder->transform()->Find(S(childName));
    platform::Ref<CardInfoPanel> panel = child ? child->gameObject()->GetComponent<CardInfoPanel>() : nullptr;
    if (panel == nullptr) return Refuse("ShowCardInfo", "a card panel is missing");
    panel->ShowCardDetails(gm->Seats().isOnline, text(0), text(1));
    panel->FadeTo(true);
  }
}

void NetworkRelay::RpcSetPlayerCard(int player, std::string card) {
  platform::Ref<GameManager> gm = Controller("SetPlayerCard");
  if (gm == nullptr) return;
  if (!ValidPlayer(*gm, player)) return Refuse("SetPlayerCard", "no player " + std::to_string(player));
  if (!IsCardChoice(card) || card == config::kRandomCardMarker) return Refuse("SetPlayerCard", "not a card");
  relay_input::RemotePlayerCardSet(*gm, player, card);
}

namespace {

// Whether an option list of `count` empty slots is to be made: none exists
// and `count` is a list's size (a refused count is logged).
bool MakesOptionList(const CardOptionList& list, int count, const char* message) {
  if (list != nullptr) return false;
  if (count < 0 || count > 256) {
    Refuse(message, "a list of " + std::to_string(count) + " options");
    return false;
  }
  return true;
}

// The option the host puts into entry `entry` of `list`, or none (refused)
// when the list has no such slot or the catalogue no such card.
std::optional<CardOption> OfferedOption(const CardOptionList& list, int entry, int catalogueIndex, bool allowBlank,
                                        const char* message) {
  if (list == nullptr || entry < 0 || static_cast<std::size_t>(entry) >= list->size()) {
    Refuse(message, "no option slot " + std::to_string(entry));
    return std::nullopt;
  }
  CardOption option;
  option.catalogIndex = catalogueIndex;
  if (catalogueIndex == kNone && allowBlank) return option;  // the entry without a card
  auto object = platform::GameObject::Find(config::kCardCatalogObjectName);
  platform::Ref<CardCatalog> catalog = object ? object->GetComponent<CardCatalog>() : nullptr;
  if (catalog == nullptr) {
    Refuse(message, "there is no card catalogue");
    return std::nullopt;
  }
  if (catalogueIndex < 0 || catalogueIndex >= catalog->CardCount()) {
    Refuse(message, "no catalogue card " + std::to_string(catalogueIndex));
    return std::nullopt;
  }
  option.cardName = catalog->cardNames[static_cast<std::size_t>(catalogueIndex)];
  return option;
}

}  // namespace

void NetworkRelay::RpcSetCardOptionA(int entry, int catalogueIndex) {
  platform::Ref<GameManager> gm = Controller("SetCardOptionA");
  if (gm == nullptr) return;
  if (const auto option = OfferedOption(gm->CardRules().slotEntries, entry, catalogueIndex, false, "SetCardOptionA")) {
    relay_input::PoolOptionOffered(*gm, entry, *option);
  }
}

void NetworkRelay::RpcSetCardOptionB(int entry, int catalogueIndex) {
  platform::Ref<GameManager> gm = Controller("SetCardOptionB");
  if (gm == nullptr) return;
  if (const auto option = OfferedOption(gm->CardRules().specialEntryOptions, entry, catalogueIndex, true, "SetCardOptionB")) {
    relay_input::SpecialEntryOptionOffered(*gm, entry, *option);
  }
}

void NetworkRelay::RpcInitCardOptionsA(int count) {
  platform::Ref<GameManager> gm = Controller("InitCardOptionsA");
  if (gm == nullptr) return;
  if (MakesOptionList(gm->CardRules().slotEntries, count, "InitCardOptionsA")) relay_input::PoolOptionListOpened(*gm, count);
}

void NetworkRelay::RpcInitCardOptionsB(int count) {
  platform::Ref<GameManager> gm = Controller("InitCardOptionsB");
  if (gm == nullptr) return;
  // A refused size still ends the wait for the list.
  const bool makesList = MakesOptionList(gm->CardRules().specialEntryOptions, count, "InitCardOptionsB");
  relay_input::SpecialEntryListOpened(*gm, makesList ? std::optional<int>(count) : std::nullopt);
}

void NetworkRelay::RpcAssignOptionCard(int player, int optionIndex) {
  platform::Ref<GameManager> gm = Controller("AssignOptionCard");
  if (gm == nullptr) return;
  const CardOptionList& list = gm->CardRules().slotEntries;
  if (!ValidPlayer(*gm, player) || list == nullptr || optionIndex < 0 ||
      static_cast<std::size_t>(optionIndex) >= list->size()) {
    return Refuse("AssignOptionCard", "no such player or option");
  }
  relay_input::PoolOptionAssigned(*gm, player, optionIndex);
}

void NetworkRelay::RpcSelectCardOption(int optionIndex) {
  if (optionIndex < kNone) return Refuse("SelectCardOption", "no option " + std::to_string(optionIndex));
  if (platform::Ref<GameManager> gm = Controller("SelectCardOption")) gm->SelectCardOption(optionIndex, true);
}

void NetworkRelay::CmdResolveRandomCards() {
  platform::Ref<GameManager> gm = Controller("ResolveRandomCards");
  if (gm == nullptr) return;
  gm->ResolveRandomCards();
  const int count = std::min(gm->Scene().playerCount, static_cast<int>(gm->Board().players.size()));
  for (int i = 0; i < count; ++i) {
    const std::string card = gm->Board().players[static_cast<std::size_t>(i)].secondCardName;
    CallRpcSetPlayerCard(i, card);
    if (cards::Is(card, cards::OptionSelectCard) && gm->CardRules().slotEntries != nullptr) {
      const std::vector<CardOption>& a = *gm->CardRules().slotEntries;
      CallRpcInitCardOptionsA(static_cast<int>(a.size()));
      for (std::size_t j = 0; j < a.size(); ++j) CallRpcSetCardOptionA(static_cast<int>(j), a[j].catalogIndex);
      CallRpcAssignOptionCard(i, gm->CardRules().optionIndex);
    } else if (cards::Is(card, handler::kOptionListBCard) && gm->CardRules().specialEntryOptions != nullptr) {
      const std::vector<CardOption>& b = *gm->CardRules().specialEntryOptions;
      CallRpcInitCardOptionsB(static_cast<int>(b.size()));
      for (std::size_t j = 0; j < b.size(); ++j) CallRpcSetCardOptionB(static_cast<int>(j), b[j].catalogIndex);
    }
  }
  relay_input::RandomCardsSent(*gm);
}

void NetworkRelay::CmdPickRandomOptionB() {
  platform::Ref<GameManager> gm = Controller("PickRandomOptionB");
  if (gm == nullptr) return;
  relay_input::SpecialEntryListRedrawn(*gm);
  // The peers keep a list that exists: the new entries replace its slots.
  const CardOptionList& b = gm->CardRules().specialEntryOptions;
  CallRpcInitCardOptionsB(GameManager::kOptionListBSize);
  for (int i = 0; i < GameManager::kOptionListBSize; ++i) {
    const int index = b != nullptr && static_cast<std::size_t>(i) < b->size() ? (*b)[static_cast<std::size_t>(i)].catalogIndex : kNone;
    CallRpcSetCardOptionB(i, index);
  }
}

void NetworkRelay::CmdIncrementSyncedInt() {
  // Each connection counts once a match: a repeated count would make the
  // counter pass the player count and hold the start for good.
  platform::Ref<GameManager> gm = Controller("IncrementSyncedInt");
  if (gm == nullptr) return;
  const platform::ConnectionPtr connection = connectionToClient();
  if (connection == nullptr) return Refuse("IncrementSyncedInt", "the relay has no connection");
  const std::vector<int>& counted = gm->Switches().syncedIntConnections;
  if (std::find(counted.begin(), counted.end(), connection->connectionId) != counted.end()) {
    // The host's match is decided and the guest's device has begun the next
    // one ("Play again" pressed there first): its count belongs to that
    // match, which the host's own start-up counts from it. Once only.
    if (gm->Seats().isGameOver && !connection->isLocal() && !countedForNextMatch) {
      countedForNextMatch = true;
      platform::Debug::Log("Relay: seat " + std::to_string(OwnerSeat()) + " is counted into the next match");
      return;
    }
    return Refuse("IncrementSyncedInt", "seat " + std::to_string(OwnerSeat()) + " is counted already");
  }
  relay_input::ConnectionCounted(*gm, connection->connectionId, connection->isLocal());
}

void NetworkRelay::RpcSyncHistoryCount(int player, int plyCount) {
  platform::Ref<GameManager> gm = Controller("SyncHistoryCount");
  if (gm == nullptr) return;
  if (!ValidPlayer(*gm, player) || plyCount < 0) return Refuse("SyncHistoryCount", "no such seat or count");
  relay_input::PeerHistoryCountReceived(*gm, player, plyCount);
  // Taps wait while the two counts differ, and a device reports its count
  // only with a log line of its own: a line logged on one device alone (the
  // seat not on turn asking for an undo, say) would hold the other's taps
  // for good. A count from the other seat is answered with this device's
  // own count when the one it last reported is no longer its match's, so
  // the counts agree whenever the matches do (a peer ahead answers its
  // count, the other answers the same once it holds that text too). A
  // device answers only while its reported count is stale, so an answer
  // draws at most one answer back.
  int own = gm->Seats().localPlayer;
  if (gm->CardRules().cardSwapActive || gm->CardRules().handOverSwitch || own == kNone) own = gm->Seats().localPlayerCopy;
  if (!gm->Seats().isOnline || !gm->Seats().syncLogToNetwork || player == own || !ValidPlayer(*gm, own)) return;
  const int reported = own == 0 ? gm->Switches().playerOneHistoryCount : gm->Switches().playerTwoHistoryCount;
  const rules::GameState* state = gm->Links().match != nullptr ? gm->Links().match->CurrentState() : nullptr;
  if (state == nullptr || reported == state->GetPlyCount()) return;
  if (const platform::Ref<NetworkRelay> relay = GameManager::FindLocalRelay())
    relay->CallCmdSyncHistoryCount(own, state->GetPlyCount());
}

void NetworkRelay::RpcSetNetworkFlagPair(bool open) {
  if (platform::Ref<GameManager> gm = Controller("SetNetworkFlagPair")) gm->SetNetworkFlagPair(open);
}

void NetworkRelay::RpcHandOverTurn(int player) {
  platform::Ref<GameManager> gm = Controller("HandOverTurn");
  if (gm == nullptr) return;
  if (!ValidPlayer(*gm, player)) return Refuse("HandOverTurn", "no player " + std::to_string(player));
  gm->HandOverTurn(player);
}

void NetworkRelay::RpcSetToggleByName(std::string toggleName, bool on) {
  // The one toggle the devices mirror, found as the controller finds it.
  if (toggleName != config::kToggleHint) return Refuse("SetToggleByName", "\"" + toggleName + "\" is not mirrored");
  const platform::Ref<platform::Toggle> toggle = dome_toggle::SceneToggle();
  if (toggle == nullptr) return Refuse("SetToggleByName", "there is no such toggle");
  // Online the toggle's only listener sends its state to the network: set
  // without it, so that two quick switches on two devices do not echo each
  // other's states back and forth.
  toggle->SetIsOnWithoutNotify(on);
}

void NetworkRelay::RpcDestroyPlayerObject(int) {
  // Not registered: a peer may not remove another's player object.
  Refuse("DestroyPlayerObject", "no device obeys it");
}

void NetworkRelay::RpcPlacePiece(int player, int worker, int x, int y) {
  platform::Ref<GameManager> gm = Controller("PlacePiece");
  if (gm == nullptr) return;
  if (!ValidPlayer(*gm, player) || worker < 0 ||
      static_cast<std::size_t>(worker) >= gm->Board().players[static_cast<std::size_t>(player)].workers.size() ||
      !OnBoard(x, y)) {
    return Refuse("PlacePiece", "no such worker slot or cell");
  }
  StartCoroutine(gm->PlacePieceRoutine(player, worker, x, y, true, kNone, false, false));
}

void NetworkRelay::RpcMarkWorker(int player, int worker) {
  platform::Ref<GameManager> gm = Controller("MarkWorker");
  if (gm == nullptr) return;
  Worker* w = nullptr;
  if (player != kNone && worker != kNone) {
    w = WorkerAt(*gm, player, worker, "MarkWorker");
    if (w == nullptr) return;
  }
  relay_input::RemoteWorkerMarked(*gm, player, worker);
  StartCoroutine(BoardEffects::DestroyPairEffects());
  StartCoroutine(BoardEffects::DestroySelectionMarkers());
  if (w == nullptr) return;
  const int level = gm->Board().heights[static_cast<std::size_t>(w->cellX + 2)][static_cast<std::size_t>(w->cellY + 2)];
  const float spacing = gm->Geometry().cellSize;
  const float h = gm->GetBuildingHeight(static_cast<float>(level)) + oc::kMarkRise + oc::kMarkClearance;
  StartCoroutine(BoardEffects::SpawnEffectAtPointLarge(spacing * static_cast<float>(w->cellX), h,
                                                       spacing * static_cast<float>(w->cellY)));
}

void NetworkRelay::RpcShowCellEffectAtHeight(int player, int worker) {
  platform::Ref<GameManager> gm = Controller("ShowCellEffectAtHeight");
  if (gm == nullptr || WorkerAt(*gm, player, worker, "ShowCellEffectAtHeight") == nullptr) return;
  gm->ShowCellEffectAtHeight(player, worker);
}

}  // namespace game
