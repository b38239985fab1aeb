// Helpers shared by the card actions (see card_actions_internal.h).
#include "game/controller/actions/card_actions_internal.h"

#include <algorithm>

#include "platform/core/debug.h"
#include "platform/ui/ui.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/panel_views.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_effects.h"
#include "game/controller/match_hud.h"
#include "game/controller/match_status.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game::card_actions {

namespace C = config::card_actions;

std::string S(std::string_view text) { return std::string(text); }

// True tells the caller to stop and false tells it to apply the step itself. Offline calls and
// network echoes get false, so an online step passes here twice: first with fromNetwork false,
// when it is only sent, then with fromNetwork true, when it runs.
bool ForwardWhenOnline(GameManager& gm, bool fromNetwork, std::string_view action,
                       const std::function<void(MatchRelay&)>& send) {
  if (!gm.Seats().isOnline || fromNetwork) return false;
  // Raised before the send, so that a clearing of the flag while send runs is not overwritten
  // afterwards.
  ControllerFields::Turn(gm).awaitingNetwork = true;
  if (const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
    send(*relay);
    return true;
  }
  // Nothing can be sent, and the step waits for the echo: do not leave the
  // input stalled on the waiting flag.
  platform::Debug::LogError(S(C::kNoRelayLog) + S(action));
  ControllerFields::Turn(gm).awaitingNetwork = false;
  ControllerFields::Timers(gm).messageText = S(C::kNoRelayText);
  ControllerFields::Timers(gm).messagePending = true;
  return true;
}

// Every change sits below the legality check, so a false return leaves the match, the bridge and
// turnUntouched as they were. A missing match counts as an illegal text.
bool PlayAndLog(GameManager& gm, std::string_view text, std::string_view prefix) {
  match::GameMatch* match = gm.Links().match.get();
  if (match == nullptr || !match->IsLegal(text)) {
    platform::Debug::LogWarning("card actions: \"" + S(text) + "\" is not legal here; nothing played");
    return false;
  }
  ControllerFields::Links(gm).turnUntouched = false;
  MatchHud::RefreshSceneTurnIndicator();
  match->PlayWithoutSnapshot(text);
  if (const platform::Ref<AIEngineBridge> bridge = GameManager::FindAiBridge()) {
    bridge->FollowText(text, false);
  }
  gm.RefreshWorkerAnimations();
  // The status is read after the play, so the line shows the phase that the text led to, not the
  // one it was played in.
  gm.AddLogLine(S(prefix) + S(text) + S(config::kLogStatusLead) + MatchStatusText(*match) + S(config::kLogLineTail));
  return true;
}

void Close(GameManager& gm) {
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

// The advance runs while the selection still stands. The worker number is then copied before it is
// cleared: with worker 1 still selected, previousWorker becomes 1 and selectedWorker kNone.
// Swapping these two lines would lose the number.
void StepEnd(GameManager& gm, std::string_view debugText) {
  platform::Debug::Log(debugText);
  gm.AdvanceTurn(kNone, false, true, false, true);
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
  Close(gm);
}

// Null when the turn's player number is outside the list, so callers must test it. The pointer
// goes straight into the players vector and is good only while that vector is not resized.
PlayerState* Current(GameManager& gm) {
  const int p = gm.Turn().currentPlayer;
  if (p < 0 || static_cast<std::size_t>(p) >= gm.Board().players.size()) return nullptr;
  return &ControllerFields::Board(gm).players[static_cast<std::size_t>(p)];
}

// Negative or too large numbers give null instead of an out-of-range access. The pointer is
// borrowed: the player's worker list keeps the reference.
Worker* WorkerOf(GameManager& gm, int player, int worker) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size() || worker < 0) return nullptr;
  const std::vector<platform::Ref<Worker>>& workers = gm.Board().players[static_cast<std::size_t>(player)].workers;
  if (static_cast<std::size_t>(worker) >= workers.size()) return nullptr;
  return workers[static_cast<std::size_t>(worker)].get();
}

Worker* SelectedWorker(GameManager& gm) { return WorkerOf(gm, gm.Turn().currentPlayer, gm.Turn().selectedWorker); }

int WorkerCount(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return 0;
  return static_cast<int>(gm.Board().players[static_cast<std::size_t>(player)].workers.size());
}

// The view points into the player's own cardName, so it must not be kept across a change of that
// string. With no current player it is empty.
std::string_view CurrentCard(GameManager& gm) {
  const PlayerState* p = Current(gm);
  return p != nullptr ? std::string_view(p->cardName) : std::string_view();
}

// False also when there is no current player, so a false result does not prove that a computer is
// on turn.
bool CurrentIsHuman(GameManager& gm) {
  const PlayerState* p = Current(gm);
  return p != nullptr && !p->isComputer;
}

bool HoldsCard(GameManager& gm, cards::CardId card) { return cards::Is(CurrentCard(gm), card); }

std::vector<std::string> LegalMoveTexts(GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.Links().match == nullptr) return texts;
  const std::vector<match::LegalMoveText> legal = gm.Links().match->GetLegalMoveTexts();
  texts.reserve(legal.size());
  for (const match::LegalMoveText& t : legal) texts.push_back(t.Text);
  return texts;
}

bool IsLegalText(GameManager& gm, std::string_view text) {
  const std::vector<std::string> texts = LegalMoveTexts(gm);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// False for an empty list as well as for a pass offered beside other moves.
bool SinglePass(GameManager& gm) {
  const std::vector<std::string> texts = LegalMoveTexts(gm);
  return texts.size() == 1 && texts[0] == C::kPassMoveText;
}

std::string StatusText(GameManager& gm) {
  return gm.Links().match != nullptr ? MatchStatusText(*gm.Links().match) : std::string();
}

int RulesPlayer(GameManager& gm) {
  return gm.Links().match != nullptr ? gm.Links().match->GetSnapshot().CurrentPlayer : 0;
}

// The online branch compares seats only: the 0-based localPlayerCopy 0 matches rules player 1.
// Offline, rules player 2 is looked up as players[1], and 0, the value without a match, is refused
// before the index is formed.
bool LocalHumanToMove(GameManager& gm) {
  const int s = RulesPlayer(gm);
  if (gm.Seats().isOnline) return s == gm.Seats().localPlayerCopy + 1;
  if (s < 1 || static_cast<std::size_t>(s) > gm.Board().players.size()) return false;
  return !gm.Board().players[static_cast<std::size_t>(s - 1)].isComputer;
}

void Deselect(Worker& w) {
  w.isSelected = false;
  w.stateTag = S(C::kWorkerStateIdle);
}

void Select(Worker& w) { w.SelectWorker(true); }

// The state is written first, so SelectWorker already runs with the new tag in place.
void Mark(Worker& w, std::string_view state) {
  w.stateTag = S(state);
  Select(w);
}

void PanelResync(GameManager& gm, std::string_view debugText) {
  const platform::Ref<MatchHud> hud = gm.Support().hud.As<MatchHud>();
  if (hud == nullptr) return;
  // The panel number is 0-based and the rules number 1-based: rules player 2 agrees with panel 1,
  // and then nothing is redrawn.
  if (hud->activePanelPlayer != RulesPlayer(gm) - 1) {
    platform::Debug::Log(debugText);
    hud->ShowPlayerPanel(true, false);
  }
}

// For rules player 1, panel 0 slides in and panel 1 hides; for player 2 it is the reverse.
void CardPanelUpdate(GameManager& gm, std::string_view text) {
  const int p = RulesPlayer(gm);
  gm.StartCoroutine(MatchEffects::SlideInPlayerCardPanel(p - 1));
  gm.StartCoroutine(MatchEffects::SetPlayerCardPanelText(p - 1, S(text)));
  gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(p == 1 ? 1 : 0));
}

void Indicator(GameManager& gm, bool active, bool shown) {
  CardIndicatorView::Show(gm.Turn().currentPlayer, active, shown);
}

void PlaySound(std::string_view path) { GameManager::PlaySoundOneShot(S(path)); }

// Walks from the interface root to the hint container to the hint, and gives null as soon as one
// of them is not found.
platform::Ref<platform::Transform> HintObject(std::string_view hint) {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  if (root == nullptr) return nullptr;
  const platform::Ref<platform::Transform> container = root->transform()->Find(config::kHintContainerName);
  return container != nullptr ? container->Find(hint) : nullptr;
}

void SetHintLabel(std::string_view hint, const std::string& text) {
  const platform::Ref<platform::Transform> h = HintObject(hint);
  const platform::Ref<platform::Transform> label = h != nullptr ? h->Find(config::kHintLabelChild) : nullptr;
  if (label == nullptr) return;
  if (const platform::Ref<platform::Text> t = label->GetComponent<platform::Text>()) t->set_text(text);
}

// The image sits on the hint object itself, while the label text sits on a child. A missing hint
// or component is passed over silently in both setters.
void SetHintImage(std::string_view hint, const platform::Ref<platform::Sprite>& sprite) {
  const platform::Ref<platform::Transform> h = HintObject(hint);
  if (h == nullptr) return;
  if (const platform::Ref<platform::Image> image = h->GetComponent<platform::Image>()) image->set_sprite(sprite);
}

}  // namespace game::card_actions
