// The per-frame update's prompt line and turn gate: the set-up prompts end
// the frame until a turn is presented and the set-up is complete; during a
// turn the number badges, the lit player panel, the winner line and the
// prompt of the selected worker's state.
#include <charconv>
#include <optional>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/presentation_steps.h"
#include "game/names/board_config.h"
#include "game/controller/match_hud.h"
#include "game/model/worker.h"
#include "game/controller/actions/handler_config.h"
#include "game/records/card_names.h"
#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/names/controller_config.h"
#include "game/controller/match_effects.h"
#include "game/controller/panel_views.h"
#include "match/agents.h"
#include "platform/core/debug.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;

std::string S(std::string_view text) { return std::string(text); }

void AppendNumber(std::string& out, int value) {
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

MatchHud* HudOf(GameManager& gm) { return dynamic_cast<MatchHud*>(gm.Support().hud.get()); }

bool StepButtonActive() {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  if (root == nullptr) return false;
  const platform::Ref<platform::Transform> button = root->transform()->Find(F::kStepButtonChild);
  return button != nullptr && button->gameObject()->activeInHierarchy();
}

const PlayerState* Player(const GameManager& gm, int p) {
  if (p < 0 || static_cast<std::size_t>(p) >= gm.Board().players.size()) return nullptr;
  return &gm.Board().players[static_cast<std::size_t>(p)];
}

// The prompt text of a selected worker's state, or none for a state the
// line does not follow.
const std::string_view* StatePrompt(std::string_view state) {
  struct Row {
    std::string_view state;
    std::string_view text;
  };
  static constexpr Row kRows[] = {
      {WorkerState::Card54Cell, F::kCardCellPrompt},    {WorkerState::PickOwn, F::kPickOwnWorkerPrompt},
      {WorkerState::ActionSTarget, F::kTargetCellPrompt}, {WorkerState::CardCell, F::kExtraWorkerPrompt},
      {WorkerState::RangedCell, F::kRangedCellPrompt},    {WorkerState::DoubleMove, F::kDoubleMovePrompt},
      {WorkerState::StepDone, F::kFinishStepPrompt},      {WorkerState::DirectionStep, F::kDirectionStepPrompt},
      {WorkerState::ChooseSpecial, F::kSpecialStepPrompt}, {WorkerState::ActOnNeighbour, F::kNeighbourPrompt},
      {WorkerState::RemoveAt, F::kRemovalPrompt},      {WorkerState::Card8Step, F::kCardStepPrompt},
      {WorkerState::Card26Cell, F::kCard26CellPrompt},    {WorkerState::Build, F::kBuildPrompt},
  };
  for (const Row& row : kRows) {
    if (row.state == state) return &row.text;
  }
  return nullptr;
}

// The card panel's ready flag (its hide routine has run).
bool PanelReady() {
  const platform::Ref<platform::GameObject> panel = platform::GameObject::Find(config::kCardPanelObjectName);
  const platform::Ref<CardPanelGate> fader = panel != nullptr ? panel->GetComponent<CardPanelGate>() : nullptr;
  return fader != nullptr && fader->isHidden;
}

// Whether the seat is played by the computer on this device.
bool IsComputerSeat(const GameManager& gm, int p) {
  return p >= 0 && static_cast<std::size_t>(p) < gm.Board().players.size() &&
         gm.Board().players[static_cast<std::size_t>(p)].isComputer;
}

}  // namespace

bool GameManager::FrameStages::UpdateTurnGate(GameManager& gm) {
  platform::Text* line = gm.presentation.playerInfoLabel.get();
  // The line is built into a kept buffer and reaches the label only when it
  // reads differently, so a frame that shows the same line needs no memory.
  auto show = [line](const std::string& text) {
    if (line->text() != text) line->set_text(text);
  };
  auto setLine = [&gm, line, &show](int player, int number, std::string_view prompt,
                                     std::optional<int> worker = std::nullopt) {
    if (line == nullptr) return;
    thread_local std::string buffer;
    buffer.clear();
    game::GameManager::PresentationSteps::AppendMoveLogText(gm, buffer, player, number);
    buffer += prompt;
    if (worker.has_value()) AppendNumber(buffer, *worker);
    show(buffer);
  };
  // 1.
  gm.boardInput.turnGateReached = true;
  game::GameManager::ActionSteps::TimingPoint(gm, 18);
  // 2. The turn gate.
  const bool allPlaced = gm.turn.placedWorkers == gm.seats.totalWorkers;
  if (!(gm.turn.placementActive && gm.turn.currentPlayer != kNone && allPlaced && gm.cardRules.scriptFlag &&
        gm.boardInput.cellTokenStepDone && gm.boardInput.turnGateReached && gm.cardRules.matchBegun)) {
    if (!gm.cardRules.scriptFlag) {
      const int holder = gm.GetPlayerIndexWithCard(cards::WinCellClaimCard);
      setLine(holder, gm.GetPlacementPlayerIndex() + 1, F::kAreaTokenPrompt);
    } else if (!gm.boardInput.cellTokenStepDone && allPlaced && gm.turn.currentPlayer != kNone) {
      setLine(gm.GetPlayerIndexWithCard(cards::PlaceNextCard), kNone, F::kCellTokenPrompt);
    } else if (gm.turn.currentPlayer != kNone) {
      // a turn under way that is not presented yet: the line stays
    } else if (!StepButtonActive()) {
      if (allPlaced) {
        if (line != nullptr) show(std::string());
      } else if (const int placer = gm.GetPlacementPlayerIndex(); IsComputerSeat(gm, placer)) {
        setLine(placer, kNone, F::kComputerPlacingText);
      } else {
        setLine(placer, kNone, F::kPlacementPrompt, game::GameManager::ActionSteps::GetPlacementWorkerSlot(gm) + 1);
      }
    } else {
      setLine(gm.turn.placingPlayer, kNone, F::kStepButtonPrompt);
    }
    return true;
  }
  const int cp = gm.turn.currentPlayer;
  // 3. The number badges of card #17 held as second card.
  if (PanelReady()) {
    for (int p = 0; p < 2; ++p) {
      const PlayerState* player = Player(gm, p);
      const std::string_view tag = p == 0 ? F::kBadgeTagPlayer0 : F::kBadgeTagPlayer1;
      if (player != nullptr && player->secondCardName == cards::CounterHintCard.name() &&
          platform::GameObject::FindWithTag(tag) == nullptr) {
        // A tagged marker keeps the badge from popping again.
        platform::GameObject::New(S(tag))->set_tag(S(tag));
        gm.StartCoroutine(MatchEffects::PopPlayerNumberBadge(gm.cardRules.cardCounter[static_cast<std::size_t>(p)], p));
      }
    }
  }
  // 4. The lit player panel.
  if (MatchHud* hud = HudOf(gm)) {
    const int a = hud->activePanelIndex;
    const bool returned = gm.boardInput.handOverReturned;
    const bool refresh = (cp != a && !returned) || (cp == a && returned);
    if (refresh && gm.links.match != nullptr &&
        gm.links.match->GetSnapshot().StatusText.find(handler::kStatusMarkerCardStep) == std::string::npos) {
      const PlayerState* other = Player(gm, 1 - cp);
      const std::string otherCard = other != nullptr ? other->cardName : std::string();
      if (otherCard == cards::HandOverCard.name() && returned) {
        hud->RefreshTurnIndicator();
        platform::Debug::Log(F::kDebugPanelHandOver);
        hud->ShowPlayerPanel(false, false);
      } else if (otherCard == cards::PassStepCard.name() && returned) {
        hud->RefreshTurnIndicator();
        // Did the last move end the turn? A probe match replays the history.
        rules::GameState::SetVerbose(false);
        match::GameMatch probe;
        const std::string timeKey = S(F::kTimePerMoveKey);
        const double time =
            app::ProtectedPrefs::HasKey(timeKey) ? app::ProtectedPrefs::GetFloat(timeKey) : -1.0;
        const PlayerState* p0 = Player(gm, 0);
        const PlayerState* p1 = Player(gm, 1);
        probe.SetPlayerCount(gm.links.match->PlayerCount());
        probe.NewGame(&match::AgentKind::Kind0(), nullptr, 2, 0, MapCardName(p0 ? p0->cardName : ""),
                      MapCardName(p1 ? p1->cardName : ""), time, 0.1);
        const std::vector<std::string> history = gm.links.match->GetHistoryCopy();
        probe.ReplayMoves(history);
        rules::GameState::SetVerbose(true);
        bool sameTurn = false;
        // An empty history has no last move to take back.
        if (!history.empty() && probe.CurrentState() != nullptr) {
          const int r0 = probe.CurrentState()->CurrentPlayer;
          probe.Undo();
          const int r1 = probe.CurrentState() != nullptr ? probe.CurrentState()->CurrentPlayer : r0;
          probe.PlayMove(history.back());
          sameTurn = r0 == r1;
        }
        platform::Debug::Log(sameTurn ? F::kDebugPanelSameTurn : F::kDebugPanelNextTurn);
        hud->ShowPlayerPanel(!sameTurn, false);
      } else {
        platform::Debug::Log(F::kDebugPanelRefresh);
        hud->ShowPlayerPanel(true, false);
      }
    }
  }
  // 5.
  game::GameManager::ActionSteps::TimingPoint(gm, 18);
  if (gm.seats.isOnline &&
      app::ProtectedPrefsCopy::GetString(S(F::kOnlineMatchModeKey)) != F::kOnlineMatchModeQuiet) {
    gm.RefreshTurnUi();
  }
  // 6. The winner line.
  const PlayerState* current = Player(gm, cp);
  if (current != nullptr && current->won) {
    setLine(cp, kNone, F::kWinnerText);
    return true;
  }
  // The computer's turn: its steps are no prompts for the person.
  if (current != nullptr && current->isComputer && !gm.boardInput.outOfTurnStepActive) {
    setLine(cp, kNone, F::kComputerTurnText);
    return false;
  }
  // 7. The prompt of the selected worker.
  const int sel = gm.turn.selectedWorker;
  const int count = current != nullptr ? static_cast<int>(current->workers.size()) : 0;
  const Worker* w = sel >= 0 && sel < count ? current->workers[static_cast<std::size_t>(sel)].get() : nullptr;
  if (const std::optional<std::string_view> card = card_controls::Prompt(gm)) {
    // The card's step offered now, in words that say what to click.
    setLine(cp, kNone, *card);
  } else if (sel == kNone || sel >= count) {
    setLine(cp, kNone, StepButtonActive() ? F::kStepButtonPrompt : F::kNoSelectionText);
  } else if (w != nullptr) {
    const std::string& state = w->stateText;
    if (state == WorkerState::CardCell && gm.boardInput.outOfTurnStepActive &&
        gm.GetPlayerIndexWithCard(cards::ExtraWorkerCard) != kNone) {
      const std::vector<int>& queue = gm.cardRules.extraWorkerPlayers;
      if (queue.empty()) {
        setLine(cp, kNone, F::kExtraWorkerPrompt);
      } else if (const PlayerState* q = Player(gm, queue.front())) {
        if (q->workers.size() == 2) setLine(queue.front(), kNone, F::kExtraWorkerPrompt);
        if (q->workers.size() == 3) setLine(queue.front(), kNone, F::kThirdWorkerPrompt);
      }
    } else if (const std::string_view* text = StatePrompt(state)) {
      setLine(cp, kNone, *text);
    } else if (state == WorkerState::Move || state == WorkerState::MoveAgain) {
      setLine(cp, kNone, F::kWorkerText, sel + 1);
    }
  }
  // 8.
  game::GameManager::ActionSteps::TimingPoint(gm, 18);
  return false;
}

}  // namespace game
