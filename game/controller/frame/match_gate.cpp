// Stages 7 to 9: the match-kind gate, the online result submission, and the
// stuck-turn detection (turn-reset notices and the forced loss).
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/frame/frame_stages.h"
#include "game/names/board_config.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_helpers.h"
#include "game/names/shared_texts.h"
#include "game/scores/service_bridge.h"
#include "platform/core/debug.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/controller/controller_fields.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace F = config::frame;
using namespace frame_detail;

namespace {

std::string PlayerNumberText(const GameManager& gm, int player) {
  return gm.Texts().PlayerNumbered(player);
}

void PostTurnResetNotice(GameManager& gm, std::string_view tag, std::string_view debugText) {
  platform::Debug::Log(S(debugText));
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageSwitch = true;
  ControllerFields::Timers(gm).messageDetail = S(tag);
  ControllerFields::Timers(gm).messageText = PlayerNumberText(gm, gm.Turn().currentPlayer);
  ControllerFields::Turn(gm).previousWorker = gm.Turn().selectedWorker;
  ControllerFields::Turn(gm).selectedWorker = kNone;
}

bool OnlyResignLeft(match::GameMatch& m) {
  const std::vector<match::LegalMoveText> legal = m.GetLegalMoveTexts();
  return legal.size() == 1 && legal.front().Text == config::kResignText;
}

}  // namespace

// Stage 7: an analysis match ends the frame here.
bool GameManager::FrameStages::UpdateAnalysisGate(GameManager&) {
  static const app::ProtectedPrefsKey key(board_config::kAnalysisFlagKey);
  return app::prefs::AnalysisModeFromFlag(app::ProtectedPrefs::GetString(key));
}

namespace {

// The name the local player's results go under on the score service: its
// card name without the configured token.
std::string SubmitName(const PlayerState& local) {
  std::string name = local.secondCardName;
  if (!F::kSubmitNameToken.empty()) {
    for (std::size_t at = name.find(F::kSubmitNameToken); at != std::string::npos; at = name.find(F::kSubmitNameToken, at))
      name.erase(at, F::kSubmitNameToken.size());
  }
  return name;
}

}  // namespace

// Stage 8: once the local player's card is known, the bridge is asked for
// the player's entry; once per bridge, after that answer, the local player's
// online win is sent as an increment of the player's card value: the service
// adds the one, so wins sent from two devices at the same time both count.
bool GameManager::FrameStages::UpdateOnlineResult(GameManager& gm) {
  if (!gm.seats.isOnline) return false;
  auto* service = dynamic_cast<scores::ServiceBridge*>(gm.support.serviceBridge.get());
  if (service == nullptr) return false;
  const PlayerState* local = PlayerOf(gm, gm.seats.localPlayer);
  if (local == nullptr) return false;
  if (!gm.support.serviceFetchStarted && !local->secondCardName.empty()) {
    gm.support.serviceFetchStarted = true;
    try {
      service->FetchEntriesFor(SubmitName(*local));
    } catch (const std::exception& e) {
      // A fetch the client refuses leaves nothing received: nothing is sent.
      platform::Debug::LogWarning(std::string("online result not fetched: ") + e.what());
    }
  }
  if (!service->resultReceived || service->valueSubmitted || !local->won) return false;
  service->valueSubmitted = true;
  try {
    service->IncrementValue(SubmitName(*local));
  } catch (const std::exception& e) {
    // A submission the client refuses (no service configured, a bad name)
    // is logged; the match goes on.
    platform::Debug::LogWarning(std::string("online result not submitted: ") + e.what());
  }
  return false;
}

// Stage 9: a human turn on this device whose prospects changed once a text
// of the turn was played gets a turn-reset notice; a turn whose only way on
// is the resign text, whatever the previous step had been, is lost by force.
bool GameManager::FrameStages::UpdateStuckTurn(GameManager& gm) {
  if (gm.timers.messagePending || gm.turn.currentPlayer == kNone || gm.links.match == nullptr) return false;
  const PlayerState* current = PlayerOf(gm, gm.turn.currentPlayer);
  if (current == nullptr || gm.seats.isGameOver || gm.links.turnUntouched || current->isComputer) return false;
  if (FrameStages::FrameRulesPlayer(gm) != gm.turn.currentPlayer + 1) return false;
  if (gm.seats.isOnline && gm.seats.localPlayer != gm.turn.currentPlayer) return false;
  if (gm.turn.outcomePending) {
    if (!gm.links.match->CheckTurnOutcomeCached())
      PostTurnResetNotice(gm, F::kTurnResetProspectsNotice, F::kDebugTurnResetProspects);
    return false;
  }
  if (!gm.links.match->CheckTurnOutcomeCached()) return false;
  if (gm.scene.autoResignEnabled && OnlyResignLeft(*gm.links.match)) {
    FrameStages::ForcedLossTest(gm);
  } else if (platform::GameObject::Find(F::kNoticeBSuppressor) == nullptr) {
    PostTurnResetNotice(gm, F::kTurnResetUnwinnableNotice, F::kDebugTurnResetUnwinnable);
  }
  return false;
}

// Takes back the last text and tries every other one: when each leaves the
// resign text as the only way on, the loss is forced and played. The history
// is the same afterwards unless the loss is forced. Returns whether it was.
bool GameManager::FrameStages::ForcedLossTest(GameManager& gm) {
  match::GameMatch& m = *gm.links.match;
  AIEngineBridge* bridge = dynamic_cast<AIEngineBridge*>(gm.support.aiBridge.get());
  match::GameMatch* second = bridge != nullptr ? bridge->match1.get() : nullptr;
  const std::vector<std::string> history = m.GetHistoryCopy();
  if (history.empty()) return false;  // nothing to take back
  const std::string last = history.back();
  const bool secondInStep = second != nullptr && second->GetHistoryCopy() == history;
  auto undoBoth = [&] {
    m.Undo();
    if (secondInStep) second->Undo();
  };
  auto playBoth = [&](const std::string& text) {
    m.PlayMove(text);
    if (secondInStep) second->PlayMove(text);
  };
  undoBoth();
  bool forced = true;
  for (const match::LegalMoveText& alternative : m.GetLegalMoveTexts()) {
    playBoth(alternative.Text);
    const bool onlyResign = OnlyResignLeft(m);
    undoBoth();
    if (!onlyResign) {
      forced = false;
      break;
    }
  }
  playBoth(last);
  if (!forced) return false;
  // Published like any other move: online every device plays it.
  MovePublishOptions options;
  options.ownLogLine = true;
  if (!gm.PlayAndPublishMove(S(config::kResignText), F::kHumanPlayerType, MoveFollowUp{}, options)) return false;
  if (!gm.seats.isOnline) {
    gm.AddLogLine(S(F::kHumanPlayerType) + S(F::kResignLogSeparator) + m.GetSnapshot().StatusText +
               S(F::kResignLogClosing));
  }
  FrameStages::ShowResignOutcome(gm, gm.turn.currentPlayer, F::kForcedLossDebug);
  return true;
}

}  // namespace game
