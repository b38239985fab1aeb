// The after-step handler: the entry with the dome prompt, the card step hints
// and the deferral of a step while a queued card step runs, then the chain of
// card rules that chooses between a further step and the turn end. Also the
// helpers its roads share.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/controller/presentation_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/rule_predicates.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/handler_internal.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/opposing_move.h"
#include "game/controller/frame/token_shift.h"
#include "game/controller/presentation_config.h"
#include "game/ai/ai_engine_bridge.h"
#include "rules/game_state.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/ui/ui.h"
#include "game/controller/match_status.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::handler {

std::string StatusText(const GameManager& gm) {
  return gm.Links().match == nullptr ? std::string() : MatchStatusText(*gm.Links().match);
}

int RulesPlayer(const GameManager& gm) {
  return gm.Links().match == nullptr ? 0 : gm.Links().match->GetSnapshot().CurrentPlayer;
}

bool Pending(const GameManager& gm) {
  return StatusText(gm).find(kStatusMarkerCardStep) != std::string::npos;
}

std::vector<std::string> Legal(const GameManager& gm) {
  std::vector<std::string> texts;
  if (gm.Links().match == nullptr) return texts;
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) texts.push_back(legal.Text);
  return texts;
}

bool SoleText(const GameManager& gm, std::string_view text) {
  const std::vector<std::string> texts = Legal(gm);
  return texts.size() == 1 && texts[0] == text;
}

bool AnyLegalStartingWith(const GameManager& gm, std::string_view prefix, std::size_t minLength) {
  const std::vector<std::string> texts = Legal(gm);
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.size() >= minLength && std::string_view(t).starts_with(prefix);
  });
}

bool BuildTextOffered(const GameManager& gm) {
  return AnyLegalStartingWith(gm, kBuildBlockPrefix.substr(0, 5), 5) ||
         AnyLegalStartingWith(gm, kBuildDomePrefix.substr(0, 5), 5);
}

void Select(Worker* w, std::string_view state) {
  if (w == nullptr) return;
  w->stateTag = std::string(state);
  w->SelectWorker(true);
}

void Deselect(Worker* w, bool alsoSelectable) {
  if (w == nullptr) return;
  w->isSelected = false;
  w->stateTag = std::string(kWorkerStateIdle);
  if (alsoSelectable) w->isActing = false;
}

MatchHud* Hud(GameManager& gm) { return dynamic_cast<MatchHud*>(gm.Support().hud.get()); }

void ShowPanel(GameManager& gm, std::string_view debugLine) {
  platform::Debug::Log(std::string(debugLine));
  if (MatchHud* hud = Hud(gm)) hud->ShowPlayerPanel(true, false);
}

namespace {

platform::Ref<platform::Transform> HintObject(std::string_view hint) {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  if (root == nullptr) return nullptr;
  const platform::Ref<platform::Transform> panel = root->transform()->Find(config::kHintContainerName);
  return panel != nullptr ? panel->Find(hint) : nullptr;
}

}  // namespace

void SetHintLabel(std::string_view hint, const std::string& text) {
  const platform::Ref<platform::Transform> h = HintObject(hint);
  if (h == nullptr) return;
  const platform::Ref<platform::Transform> label = h->Find(config::kHintLabelChild);
  if (label == nullptr) return;
  if (const platform::Ref<platform::Text> t = label->GetComponent<platform::Text>()) t->set_text(text);
}

void SetHintImage(std::string_view hint, const platform::Ref<platform::Sprite>& sprite) {
  const platform::Ref<platform::Transform> h = HintObject(hint);
  if (h == nullptr) return;
  if (const platform::Ref<platform::Image> image = h->GetComponent<platform::Image>()) image->set_sprite(sprite);
}

bool CommitToggleOn() {
  const platform::Ref<platform::Transform> h = HintObject(kCommitHint);
  if (h == nullptr) return false;
  platform::Ref<platform::Toggle> toggle = h->GetComponent<platform::Toggle>();
  if (toggle == nullptr) {
    if (const platform::Ref<platform::Transform> child = h->Find(kCommitToggleName)) {
      toggle = child->GetComponent<platform::Toggle>();
    }
  }
  return toggle != nullptr && toggle->isOn();
}

bool PlayOnBoth(GameManager& gm, std::string_view text) {
  if (gm.Links().match == nullptr) return false;
  if (!gm.Links().match->IsLegal(text)) {
    platform::Debug::LogError("after-step: the rules refuse the text '" + std::string(text) + "'; nothing played");
    return false;
  }
  gm.Links().match->PlayMove(text);
  if (const platform::Ref<AIEngineBridge> bridge = GameManager::FindAiBridge()) {
    bridge->FollowText(text);
  }
  return true;
}

void UndoOnBoth(GameManager& gm) {
  if (gm.Links().match != nullptr) gm.Links().match->Undo();
  if (const platform::Ref<AIEngineBridge> bridge = GameManager::FindAiBridge()) {
    bridge->FollowUndo(false);
  }
}

void TurnEndAdvance(GameManager& gm) { gm.AdvanceTurn(kNone, false, true, false, true); }
void CurrentPlayerAdvance(GameManager& gm) { gm.AdvanceTurn(gm.Turn().currentPlayer, false, true, false, true); }

bool ThisDevicePrompts(const GameManager& gm) {
  const int number = RulesPlayer(gm);
  if (gm.Seats().isOnline) return number == gm.Seats().localPlayerCopy + 1;
  return Human(gm, number - 1);
}

namespace {

// Algorithm 2: the pass prompt on a domed target. True when the step went to
// the match agent (the only exit that does not settle).
bool DomePrompt(GameManager& gm, const Step& s) {
  const std::string card = CardOf(gm, s.player);
  const std::string otherCard = CardOf(gm, Other(s.player));
  const bool handOver = gm.CardRules().cardSwapActive;
  // A dome in the turn handed over after the charge card's dome is a plain
  // dome: the charge card's holder, on turn next, has no pass to offer.
  const bool promptCase = !Is(card, kHandOverCard) &&
                          (Is(card, kPassCard) || (handOver && !Is(otherCard, kHandOverCard) && !Is(otherCard, kPassCard)));
  const int height = HeightAt(gm, s.tx(), s.ty());
  if (promptCase && height == 4 && !Pending(gm)) {
    ControllerFields::CardRules(gm).passPending = handOver;
    gm.ShowHint(kPassPromptChoicesHint, Legal(gm).size() > 1);
    gm.ShowHint(kPassPromptOfferHint, true);
    ControllerFields::CardRules(gm).passPromptShown = true;
    if (Worker* w = WorkerOf(gm, s.player, s.worker)) {
      w->isSelected = false;
      w->isActing = false;
      w->stateTag = std::string(kWorkerStatePassPrompt);
    }
    if (gm.Seats().randomSeat && Computer(gm, gm.Turn().currentPlayer)) {
      gm.StartCoroutine(game::GameManager::RoutineSteps::AgentMoveRoutine(gm));
      DropSelection(gm);
      return true;
    }
    return false;
  }
  if (Is(card, kPassCard) && height == 4) {
    ControllerFields::CardRules(gm).handOverArmed = true;
  } else if (!Is(card, kHandOverCard) && !Is(otherCard, kHandOverCard)) {
    ControllerFields::CardRules(gm).passPending = false;
  }
  return false;
}

// Algorithm 3: the step-choice card's two hints.
void StepChoiceHints(GameManager& gm, const Step& s) {
  if (!Is(CardOf(gm, s.player), kStepChoiceCard) || Pending(gm)) return;
  Worker* w = WorkerOf(gm, s.player, s.worker);
  CardRuleState& c = ControllerFields::CardRules(gm);
  if (!c.specialStepArmed) {
    Select(w, kWorkerStateStepChoiceMove);
    gm.ShowHint(kStepChoiceHint, true);
    SetHintLabel(kStepChoiceHint, c.stepChoicePassText);
    SetHintImage(kStepChoiceHint, c.stepChoicePassSprite);
  } else {
    Select(w, kWorkerStateStepChoiceArmedMove);
    gm.ShowHint(kStepChoiceHint, true);
    gm.ShowHint(kStepChoiceArmedHint, true);
    SetHintLabel(kStepChoiceHint, c.stepChoiceSpecialText);
    SetHintImage(kStepChoiceHint, c.stepChoiceSpecialSprite);
    SetHintLabel(kStepChoiceArmedHint, c.stepChoicePassText);
    SetHintImage(kStepChoiceArmedHint, c.stepChoicePassSprite);
  }
}

// Algorithm 4: the step waits for the queued card step.
void Defer(GameManager& gm, const Step& s) {
  if (gm.Turn().selectedWorker != kNone) {
    Select(WorkerOf(gm, gm.Turn().currentPlayer, gm.Turn().selectedWorker), kWorkerStateCardStep);
  }
  gm.ClearCellHighlights();
  if (ThisDevicePrompts(gm) && !SoleText(gm, kPassMoveText)) {
    gm.ShowHint(kCardActionHint, true);
    MatchHud* hud = Hud(gm);
    if (hud != nullptr && hud->activePanelPlayer + 1 != RulesPlayer(gm)) {
      platform::Debug::Log(std::string(kDebugDeferPanel));
      hud->ShowPlayerPanel(true, true);
    }
  }
  gm.ShowHint(kSpecialMoveOfferHint, false);
  gm.ShowHint(kSpecialMoveHint, false);
  ControllerFields::CardRules(gm).deferredStepX = s.x;
  ControllerFields::CardRules(gm).deferredStepY = s.y;
  ControllerFields::CardRules(gm).deferredStepDx = s.dx;
  ControllerFields::CardRules(gm).deferredStepDy = s.dy;
  // The holder of the extra-worker card now places its added worker, in its
  // own turn or in another player's: the tap on a cell and the card action
  // that puts the piece down read this.
  if (gm.GetPlayerIndexWithCard(cards::ExtraWorkerCard) != kNone && !gm.CardRules().extraWorkerPlayers.empty()) {
    gm.boardInput.outOfTurnStepActive = true;
  }
  Settle(gm);
}

bool FreeNeighbourOf(GameManager& gm, const Worker* w) { return w != nullptr && game::GameManager::RulePredicates::HasFreeNeighbourCell(gm, w->cellX, w->cellY); }

// Algorithm 5: true when the step player takes a further step.
bool Continues(GameManager& gm, const Step& s) {
  const std::string card = CardOf(gm, s.player);
  const CardRuleState& c = gm.CardRules();
  const auto p = static_cast<std::size_t>(s.player);
  const bool two = TwoWorkers(gm, s.player);
  if (Is(card, kTwoStepCard) || Is(card, kSecondBuildCard)) return true;
  if (c.card54StepActive && Is(CardOf(gm, gm.Turn().currentPlayer), kSwitchStepCard)) return true;
  if (Is(card, kWorkerRelayCard) && two &&
      !(c.workerRelayFirstStageDone && c.workerRelaySecondStageDone && c.cardArmed44)) {
    return true;
  }
  if (c.actingOverride && c.specialStepThisTurn[p] && (!c.specialSeriesStarted[p] || !c.specialSeriesDone[p])) return true;
  if (Is(card, kAfterBuildStepCard) && two) return true;
  if (Is(card, kOtherWorkerStepCard) && two) return true;
  if (Is(card, kStackBuildCard) && c.stackBuildCount == 0) return true;
  // A domed target of a card other than the dome-pass card, with no
  // hand-over, skips the shown prompt's rule.
  const bool domedPlain = !Is(card, kPassCard) && !c.cardSwapActive && HeightAt(gm, s.tx(), s.ty()) == 4;
  if (!domedPlain && c.passPromptShown) return true;
  if (Is(card, kPushDownCard)) return true;
  if (Is(card, kCounterCard) && c.cardCounts20[p] != 0) return true;
  if (Is(card, kDomeBuildCard) && StatusText(gm).find(kStatusMarkerCard58) != std::string::npos) return true;
  if (Is(card, kStepChoiceCard)) return true;
  const Worker* stepWorker = WorkerOf(gm, s.player, s.worker);
  if (Is(card, kSpendStepCard) && c.specialStepThisTurn[p] &&
      (FreeNeighbourOf(gm, stepWorker) ||
       (two && TwoWorkers(gm, gm.Turn().currentPlayer) && FreeNeighbourOf(gm, WorkerOf(gm, s.player, 0))))) {
    return true;
  }
  if (Is(card, kSpecialBuildCard) && !(c.specialSeriesStarted[p] && c.specialSeriesDone[p]) && c.specialBuildCount[p] <= 1 &&
      FreeNeighbourOf(gm, stepWorker)) {
    return true;
  }
  if (Is(card, kRemoveHigherCard) && !c.cardFlags25[p]) return true;
  if (Is(card, kLinkedTokensCard) && (c.cardCounter[p] != 0 || Computer(gm, s.player))) return true;
  if (Is(card, kWorkerHandOverCard) && two && c.secondMoveArmed) return true;
  if (Is(card, kGroupStepCard) && !GameManager::IsNextToOpponentWorker(gm.Board().players, s.player) && two) return true;
  if (Is(card, kFlaggedStepCard) && !c.cardFlags40[p]) {
    (void)GameManager::CheckSelectionState(gm.Board().players, s.player, s.worker);
    if (game::GameManager::PresentationSteps::HasPrefixedOneCellAction(gm)) return true;
  }
  if (Is(card, kTargetListCard) && !c.cardFlags62[p]) return true;
  if (Is(card, kCellChoiceCard)) return true;
  return false;
}

// The direction card's holder names a direction after its build when the
// rules engine asks for one there (every legal text is a direction name):
// the worker that built is offered the direction step, and a tap on its
// neighbouring cell that way names it. The wind swing card's holder is
// offered the same step while its token stands in the centre (the end of
// the step keeps it there); while the token is out, its card word swings it
// back and the end of the step keeps it out, so the turn waits for either.
bool OffersDirectionStep(GameManager& gm, const Step& s) {
  const std::string& card = CardOf(gm, s.player);
  const bool swing = Is(card, cards::WindSwingCard);
  if ((!swing && !Is(card, cards::DirectionMarkCard)) || !Human(gm, s.player)) return false;
  if (RulesPlayer(gm) != s.player + 1) return false;
  const std::vector<std::string> texts = Legal(gm);
  const auto direction = [](const std::string& t) { return config::DirectionNamed(t) != nullptr; };
  const auto kept = [&](const std::string& t) { return swing && t == rules::texts::kNoCellText; };
  const bool back = swing && std::find(texts.begin(), texts.end(), config::card_words::kWindBack) != texts.end();
  if (back) {
    if (!std::all_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return kept(t) || t == config::card_words::kWindBack; })) {
      return false;
    }
  } else if (std::none_of(texts.begin(), texts.end(), direction) ||
             !std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return direction(t) || kept(t); })) {
    return false;
  }
  Worker* w = WorkerOf(gm, s.player, s.worker);
  if (w == nullptr) return false;
  ControllerFields::Turn(gm).selectedWorker = s.worker;
  Select(w, back ? kWorkerStateIdle : WorkerState::DirectionStep);
  Settle(gm);
  return true;
}

// A build before the move (the cards whose holder may build first): the
// rules engine keeps the step player on turn after the build and offers the
// moves of its workers. A person's or the computer's alike: the computer's
// build is the text it chose alone, its move is chosen next.
bool BuildBeforeMove(GameManager& gm, const Step& s) {
  if (RulesPlayer(gm) != s.player + 1 || gm.Links().match == nullptr) return false;
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  if (history.empty() || !(history.back().starts_with(kBuildBlockPrefix) || history.back().starts_with(kBuildDomePrefix))) {
    return false;
  }
  const PlayerState* player = PlayerOf(gm, s.player);
  for (const std::string& t : Legal(gm)) {
    if (t.size() != 6 || t.compare(2, 2, kMoveSeparator) != 0) continue;
    const Vector2 from = GameManager::NotationToCell(std::string_view(t).substr(0, 2));
    for (const platform::Ref<Worker>& w : player->workers) {
      if (w != nullptr && w->cellX == static_cast<int>(from.x) - 2 && w->cellY == static_cast<int>(from.y) - 2) return true;
    }
  }
  return false;
}

// The computer holds the hand-over card and has made the first of its two
// builds: the rules engine keeps it on turn and lists the second, which
// names its builder.
bool ComputerSecondNamedBuild(const GameManager& gm, const Step& s) {
  if (Human(gm, s.player) || gm.Links().match == nullptr || RulesPlayer(gm) != s.player + 1) return false;
  if (!Is(CardOf(gm, s.player), kHandOverCard)) return false;
  const std::string named = std::string(rules::texts::kSecondCellSeparator);
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    if (legal.Text.size() == 7 + named.size() + 2 && legal.Text.substr(7, named.size()) == named) return true;
  }
  return false;
}

// The computer's first build with the inner-second-build card: the rules
// engine keeps it on turn with a further build beside the end of the step,
// and its dispatch has asked for the decision on it (a build or the end of
// the step). Ending the turn here would decline the build under that
// decision while it reads the bridge's match.
bool ComputerFurtherBuild(const GameManager& gm, const Step& s) {
  if (!Computer(gm, s.player) || gm.Seats().isOnline || gm.Links().match == nullptr || RulesPlayer(gm) != s.player + 1 ||
      !Is(CardOf(gm, s.player), kInnerSecondBuildCard) || !gm.Links().match->IsLegal(kEndOfStepText)) {
    return false;
  }
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  if (history.empty() || !(history.back().starts_with(kBuildBlockPrefix) || history.back().starts_with(kBuildDomePrefix))) {
    return false;
  }
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    const std::string_view t = legal.Text;
    if ((t.starts_with(kBuildBlockPrefix) || t.starts_with(kBuildDomePrefix)) && t.size() == 7) return true;
  }
  return false;
}

// A person's build has left the rules engine with the same player to move
// and a further build or move on offer (a card's extra step the card rules
// above do not know): the turn goes on for it instead of declining it.
bool ExtraStepAfterBuild(const GameManager& gm, const Step& s) {
  if (!Human(gm, s.player) || gm.Links().match == nullptr || RulesPlayer(gm) != s.player + 1) return false;
  // The cards whose extra build the person arms through the card action
  // first: unarmed, their turn ends here.
  const std::string card = CardOf(gm, s.player);
  for (cards::CardId armed : config::roles::kArmedExtraBuildCards) {
    if (Is(card, armed)) return false;
  }
  const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  if (history.empty()) return false;
  const std::string& last = history.back();
  if (!last.starts_with(kBuildBlockPrefix) && !last.starts_with(kBuildDomePrefix)) return false;
  // Only steps the person's own workers take: a move of one of them, or a
  // build beside one of them.
  const PlayerState& player = gm.Board().players[static_cast<std::size_t>(s.player)];
  auto own = [&](std::string_view cell, bool beside) {
    const Vector2 c = GameManager::NotationToCell(cell);
    const int x = static_cast<int>(c.x) - 2;
    const int y = static_cast<int>(c.y) - 2;
    for (const auto& w : player.workers) {
      if (w == nullptr) continue;
      const int ax = std::abs(w->cellX - x);
      const int ay = std::abs(w->cellY - y);
      if (beside ? (ax <= 1 && ay <= 1 && ax + ay > 0) : (ax == 0 && ay == 0)) return true;
    }
    return false;
  };
  // The hand-over card's two builds, one by each worker: the second is
  // listed with its builder named.
  const std::string named = std::string(rules::texts::kSecondCellSeparator);
  const bool namedBuilds = Is(card, kHandOverCard);
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    const std::string_view t = legal.Text;
    if (namedBuilds && t.size() == 7 + named.size() + 2 && t.substr(7, named.size()) == named &&
        own(t.substr(7 + named.size()), false)) {
      return true;
    }
    const bool build = (t.starts_with(kBuildBlockPrefix) || t.starts_with(kBuildDomePrefix)) && t.size() == 7;
    const bool move = t.size() == 6 && t.substr(2, 2) == kMoveSeparator;
    if ((build && own(t.substr(5, 2), true)) || (move && own(t.substr(0, 2), false))) return true;
  }
  return false;
}

// The computer's step has left the rules engine with the same player to
// move and a step it must choose (the game goes on).
bool ComputerGoesOn(const GameManager& gm, const Step& s) {
  if (Human(gm, s.player) || gm.Links().match == nullptr || gm.Seats().isGameOver || gm.Seats().isOnline ||
      RulesPlayer(gm) != s.player + 1) {
    return false;
  }
  const rules::GameState* state = gm.Links().match->CurrentState();
  if (state == nullptr || state->IsGameOver()) return false;
  // An extra the step may end without (the end of the step is listed
  // beside it) is the computer's roads' own: they decide on it or end it.
  const std::vector<std::string> legal = Legal(gm);
  return !legal.empty() && std::find(legal.begin(), legal.end(), std::string(kEndOfStepText)) == legal.end();
}

// The computer holds the wind swing card and has built: the rules engine
// offers the token's swing (out from the centre, or back) beside the end of
// the step, and the computer chooses among them as for any further step.
bool ComputerSwingsWind(const GameManager& gm, const Step& s) {
  if (!Computer(gm, s.player) || gm.Seats().isOnline || gm.Links().match == nullptr || gm.Seats().isGameOver ||
      RulesPlayer(gm) != s.player + 1 || !Is(CardOf(gm, s.player), cards::WindSwingCard)) {
    return false;
  }
  const std::vector<std::string> legal = Legal(gm);
  if (std::find(legal.begin(), legal.end(), std::string(kEndOfStepText)) == legal.end()) return false;
  return std::any_of(legal.begin(), legal.end(), [](const std::string& t) {
    return t == config::card_words::kWindBack || config::DirectionNamed(t) != nullptr;
  });
}

// The computer's next choice of the turn: no worker stays selected, each
// is in the state of the step the rules engine offers it, and the choice
// is made at the start of the next frame's computer stage.
void ComputerDecidesAgain(GameManager& gm, const Step& s) {
  gm.ClearCellHighlights();
  DropSelection(gm);
  const std::vector<std::string> legal = Legal(gm);
  for (const platform::Ref<Worker>& w : PlayerOf(gm, s.player)->workers) {
    if (w == nullptr) continue;
    const std::string own = GameManager::CellToNotation(static_cast<float>(w->cellX + 2),
                                                        static_cast<float>(w->cellY + 2));
    const bool moves = std::any_of(legal.begin(), legal.end(),
                                   [&](const std::string& t) { return t.starts_with(own + std::string(kMoveSeparator)); });
    w->isSelected = false;
    w->isActing = moves;
    w->stateTag = std::string(moves ? kWorkerStateMove : kWorkerStateIdle);
  }
  ControllerFields::Turn(gm).stepTaken = false;
  Settle(gm);
}

// The move after the build: every worker of the player that the rules engine
// lets move may be chosen for it; the builder's selection is dropped.
void ContinueWithMove(GameManager& gm, const Step& s) {
  gm.ClearCellHighlights();
  ControllerFields::Turn(gm).selectedWorker = kNone;
  for (const platform::Ref<Worker>& w : PlayerOf(gm, s.player)->workers) {
    if (w == nullptr) continue;
    w->isSelected = false;
    w->isActing = true;
    w->stateTag = std::string(kWorkerStateMove);
    // The builder's piece took no taps while it was selected.
    if (const platform::Ref<platform::Collider> collider = w->GetComponent<platform::Collider>()) {
      collider->set_enabled(true);
    }
  }
  Settle(gm);
}

}  // namespace

}  // namespace game::handler

namespace game {

using namespace handler;

void GameManager::HandleCellSelection(int player, int worker, int x, int y, int dx, int dy, bool afterStep) {
  // The record replay waits for the handler to have finished, on any road.
  struct Finished {
    bool& done;
    ~Finished() { done = true; }
  } finished{cellSelectionDone};
  const bool rulesPassedTurn = cardRules.rulesPassedTurn;
  cardRules.rulesPassedTurn = false;
  if (player < 0 || player >= kMaxPlayers || WorkerOf(*this, player, worker) == nullptr) {
    platform::Debug::LogError("after-step: no worker " + std::to_string(worker) + " of player " +
                              std::to_string(player) + "; the step is settled as it stands");
    Settle(*this);
    return;
  }
  const Step s{player, worker, x, y, dx, dy};
  if (afterStep && ApplyPostStepEffects(*this, s)) {
    Settle(*this);
    return;
  }
  if (DomePrompt(*this, s)) return;
  StepChoiceHints(*this, s);
  if (Pending(*this)) {
    Defer(*this, s);
    return;
  }
  if (seats.isGameOver) {
    TakeContinueTurnRoad(*this, s);
    return;
  }
  if (cardRules.cardStepCount == 2 || cardRules.chargedStepCount == 4 || cardRules.secondBuildStepCount == 2) {
    TakeTurnEndRoad(*this, s);
    return;
  }
  if (!rulesPassedTurn && OffersDirectionStep(*this, s)) return;
  if (!rulesPassedTurn && Continues(*this, s)) {
    TakeContinueTurnRoad(*this, s);
  } else if (BuildBeforeMove(*this, s)) {
    ContinueWithMove(*this, s);
    // The computer's move is chosen as at the start of its turn.
    if (Computer(*this, player)) turn.stepTaken = false;
  } else if (!rulesPassedTurn && opposing_move::Waits(*this)) {
    // The drill card's move of an opposing worker after the build: the
    // holder taps the worker, then its cell; the end-of-step button declines.
    // Online every device keeps the turn for it; the hint is the holder's.
    Select(WorkerOf(*this, player, turn.selectedWorker != kNone ? turn.selectedWorker : worker), WorkerState::MoveOther);
    if (opposing_move::Offered(*this)) ShowHint(kSpecialMoveOfferHint, true);
    Settle(*this);
  } else if (!rulesPassedTurn && Is(CardOf(*this, player), kLinkedTokensCard) &&
             card_controls::PersonTokensDue(*this, player)) {
    // Tokens to set after the build: a tap on a marked cell sets one (the
    // card's controls take it), the end-of-step button declines them.
    // Online every device keeps the turn for them (a device that ended it
    // here would decline them on its own match alone); the button is the
    // holder's.
    Select(WorkerOf(*this, player, turn.selectedWorker != kNone ? turn.selectedWorker : worker), kWorkerStateIdle);
    if (card_controls::PersonTokensOffered(*this, player)) ShowHint(kSpecialMoveOfferHint, true);
    Settle(*this);
  } else if (!rulesPassedTurn && armed_extra::OnOffer(*this)) {
    // The extra build that the card's button arms: the worker waits for it,
    // and the end-of-step button declines it. Online every device keeps the
    // turn for it (a device that ended it here would decline it on its own
    // match alone); the buttons are the holder's.
    if (armed_extra::Offered(*this)) {
      armed_extra::Wait(*this, player, turn.selectedWorker != kNone ? turn.selectedWorker : worker);
      ShowHint(kSpecialMoveOfferHint, true);
    } else {
      Select(WorkerOf(*this, player, turn.selectedWorker != kNone ? turn.selectedWorker : worker), kWorkerStateIdle);
    }
    Settle(*this);
  } else if (!rulesPassedTurn && ExtraStepAfterBuild(*this, s)) {
    // The card lets the person build or move once more: the worker stays
    // selected for it, and the end-of-step button declines it.
    Select(WorkerOf(*this, player, turn.selectedWorker != kNone ? turn.selectedWorker : worker), kWorkerStateActive);
    ShowHint(kSpecialMoveOfferHint, true);
    Settle(*this);
  } else if (const int onToken = rulesPassedTurn ? kNone : token_shift::PersonShifter(*this, player);
             onToken != kNone) {
    // The beacon's shift after the build: the worker on the token (the
    // builder or the other one, as the rules engine lists it) waits selected
    // for the tap on the cell the token goes to; the end-of-step button
    // leaves the token where it stands. Online every device keeps the turn
    // for it; the hint is the holder's.
    turn.selectedWorker = onToken;
    Select(WorkerOf(*this, player, onToken), kWorkerStateActive);
    if (token_shift::Offered(*this, player, onToken)) ShowHint(kSpecialMoveOfferHint, true);
    Settle(*this);
  } else if (const int shifter = rulesPassedTurn ? kNone : token_shift::ComputerShifter(*this, player);
             shifter != kNone) {
    // A computer holding the beacon, with its worker on it after the build:
    // that worker waits selected, and the computer's next decision shifts
    // the beacon with it or ends the step.
    turn.selectedWorker = shifter;
    Select(WorkerOf(*this, player, shifter), kWorkerStateActive);
    Settle(*this);
  } else if (!rulesPassedTurn && ComputerSecondNamedBuild(*this, s)) {
    // The computer's first of the hand-over card's two builds: the turn goes
    // on for the second, by the worker the rules engine names (its next
    // decision chooses it).
    Select(WorkerOf(*this, player, turn.selectedWorker != kNone ? turn.selectedWorker : worker), WorkerState::Build);
    Settle(*this);
  } else if (!rulesPassedTurn && ComputerFurtherBuild(*this, s)) {
    // The builder waits for the computer's decision on its further build.
    Select(WorkerOf(*this, player, turn.selectedWorker != kNone ? turn.selectedWorker : worker), WorkerState::Build);
    Settle(*this);
  } else if (!rulesPassedTurn && (ComputerGoesOn(*this, s) || ComputerSwingsWind(*this, s))) {
    // The rules engine keeps the computer on turn with a step none of the
    // roads above shows (a token, a direction, a move after the build, the
    // wind's swing): the computer decides it as at the start of its turn.
    ComputerDecidesAgain(*this, s);
  } else {
    TakeTurnEndRoad(*this, s);
  }
}

}  // namespace game
