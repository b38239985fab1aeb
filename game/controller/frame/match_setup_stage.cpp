// The per-frame update's match set-up: the online card-info handshake, the
// card resolution, the rules matches with the per-match log header, the first
// prompt, and the card information panels. Each sub-step runs once, guarded
// by its own flag; offline all of it happens in the first frame.
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/frame/frame_stages.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/presentation_config.h"
#include "game/names/turn_flow_config.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_hud.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/controller/match_effects.h"
#include "match/agents.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

namespace F = config::frame;

std::string S(std::string_view text) { return std::string(text); }

// Null when there is no hud or it is of another type, so callers must test the result.
MatchHud* HudOf(GameManager& gm) { return dynamic_cast<MatchHud*>(gm.Support().hud.get()); }

// Counted from 1, unlike the seats and panels; 0 means that there is no match or no state yet.
int RulesPlayer(const GameManager& gm) {
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  return state != nullptr ? state->CurrentPlayer : 0;
}

// Desktop and web players count as the desktop group; phones and tablets do not.
bool IsDesktopPlatform() {
  using P = platform::RuntimePlatform;
  switch (platform::Application::platform()) {
    case P::WindowsPlayer: case P::WindowsEditor: case P::OSXEditor: case P::OSXPlayer: case P::LinuxPlayer:
    case P::LinuxEditor: case P::WebGLPlayer: case P::WSAPlayerX86: case P::WSAPlayerX64: case P::WSAPlayerARM:
      return true;
    default:
      return false;
  }
}

// prefix + value, filled up to the width text, and the closing part.
std::string BoxedLine(std::string_view prefix, std::string_view value) {
  // Only the length of the width text matters. With a width of 40, a 30-character line takes 10
  // characters of filler; a line already at or over the width gets none, and its closing part
  // simply lands further right.
  std::string line = S(prefix) + S(value);
  const std::size_t width = F::kHeaderWidth.size();
  if (line.size() < width) line += S(F::kHeaderFiller.substr(0, std::min(width - line.size(), F::kHeaderFiller.size())));
  return line + S(F::kHeaderClose);
}

// All peers have started and both player objects exist; this device hosts.
bool ReadyOnline(const GameManager& gm) {
  // Only seat 0 can pass this test, so online the sub-steps that depend on it run on one device
  // and reach the others through the relay.
  return gm.Switches().syncedInt == gm.Scene().playerCount && gm.Seats().localPlayer == 0 &&
         static_cast<int>(platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag).size()) ==
             gm.Scene().playerCount;
}

// The two stored keys are checked as well as the seats, so a card picked in the preferences counts
// even when no seat holds it.
bool HoldsCardOrStoredChoice(GameManager& gm, cards::CardId card) {
  if (gm.GetPlayerIndexWithCard(card) != kNone) return true;
  return app::ProtectedPrefs::GetString(S(config::kCardKeyFirst)) == card.name() ||
         app::ProtectedPrefs::GetString(S(config::kCardKeySecond)) == card.name();
}

// Acts only while the first panel (index 0) is the active one, so a panel that has already changed
// is left alone.
void ShowPlacementPanelForCard15(GameManager& gm) {
  MatchHud* hud = HudOf(gm);
  if (gm.Board().players.size() > 1 && gm.Board().players[1].cardName == cards::PlacementSpacingCard.name() &&
      hud != nullptr && hud->activePanelIndex == 0) {
    platform::Debug::Log(F::kDebugFirstPanel);
    hud->ShowPlayerPanel(true, false);
  }
}

// Switches the two child panels and never their parent object, which is looked up by name again on
// each call.
void SetCardInfoPanelsActive(bool active) {
  const platform::Ref<platform::GameObject> panels = platform::GameObject::Find(F::kCardInfoPanelObject);
  if (panels == nullptr) return;
  for (std::string_view child : {F::kPlayerOneCardPanelName, F::kPlayerTwoCardPanelName}) {
    if (const platform::Ref<platform::Transform> t = panels->transform()->Find(child)) t->gameObject()->SetActive(active);
  }
}

}  // namespace

// The index is 0-based but the stored key is numbered from 1: p = 0 reads the key with "1" between
// the tag and the suffix.
std::string GameManager::StoredPlayerType(int p) {
  return app::ProtectedPrefs::GetString(S(config::kPlayerTag) + std::to_string(p + 1) +
                                        S(config::card_actions::kComputerModeKeySuffix));
}

// Needs the players' card names to be resolved already, because both powers are read from them
// here. The main match and the bridge's five get the same settings, but each is an object of its
// own, so a move played on one does not show in another.
void GameManager::FrameStages::CreateRulesMatches(GameManager& gm) {
  const bool desktop = IsDesktopPlatform();
  gm.links.modeText = S(desktop ? F::kDesktopModePrefix : F::kDeviceModePrefix) + match::GameMatch::GetFormatName();
  const match::AgentKind* kind = desktop ? &match::AgentKind::Kind1() : &match::AgentKind::Kind0();
  // A seat that does not exist gives no power rather than an empty name.
  const std::optional<std::string> power1 =
      gm.board.players.size() > 0 ? MapCardName(gm.board.players[0].cardName) : std::nullopt;
  const std::optional<std::string> power2 =
      gm.board.players.size() > 1 ? MapCardName(gm.board.players[1].cardName) : std::nullopt;
  const std::string timeKey = S(F::kTimePerMoveKey);
  // Without a stored time the matches are started with -1.0, and the log header writes the same
  // value.
  const double timePerMove = app::ProtectedPrefs::HasKey(timeKey) ? app::ProtectedPrefs::GetFloat(timeKey) : -1.0;
  auto fresh = [&] {
    auto m = std::make_unique<match::GameMatch>();
    m->SetPlayerCount(gm.scene.playerCount);
    m->NewGame(kind, nullptr, 8, 0, power1, power2, timePerMove, 5.0);
    return m;
  };
  gm.links.match = fresh();
  // Verbose output is off only while the bridge's matches are built; the main match is created
  // before this. It is switched on again below whether or not a bridge was found.
  rules::GameState::SetVerbose(false);
  if (const platform::Ref<AIEngineBridge> bridge = FindAiBridge()) {
    bridge->match1 = fresh();
    bridge->match2 = fresh();
    bridge->match3 = fresh();
    bridge->match4 = fresh();
    bridge->match5 = fresh();
  }
  rules::GameState::SetVerbose(true);
  // Taken from the main match, not from the bridge's. WriteMatchLogHeader reads the seed from it,
  // so this has to be set first.
  gm.setup.setupState = gm.links.match->CurrentState();
}

// Runs after CreateRulesMatches, which fills in the mode text and the set-up state used here.
// Without a state the seed is left empty.
void GameManager::FrameStages::WriteMatchLogHeader(GameManager& gm) {
  const bool desktop = IsDesktopPlatform();
  const std::string timeKey = S(F::kTimePerMoveKey);
  const double timePerMove = app::ProtectedPrefs::HasKey(timeKey) ? app::ProtectedPrefs::GetFloat(timeKey) : -1.0;
  const std::string seed = gm.setup.setupState != nullptr ? gm.setup.setupState->GetSeedText() : std::string();
  gm.AddLogLine(S(config::kComputerLabel) + gm.links.modeText.value_or("") +
             S(desktop ? F::kSeedLabelDesktop : F::kSeedLabelDevice) + seed + S(F::kTimeLabel) +
             std::to_string(timePerMove));
  MatchLogWriter& log = logWriter();
  // The boxed lines go straight to the writer, so each needs its line end added here, while the
  // lines around the box go through AddLogLine.
  auto line = [&log](const std::string& text) { log.Write(text + S(config::kLogLineEnd)); };
  line(S(F::kHeaderBorder));
  line(BoxedLine(F::kHeaderVersionPrefix, platform::Application::version()));
  line(BoxedLine(F::kHeaderFormatPrefix, match::GameMatch::GetFormatName()));
  if (!gm.seats.isOnline) {
    line(S(gm.seats.reportEligible ? F::kHeaderReportOn : F::kHeaderReportOff));
  } else {
    const bool privateMatch = app::ProtectedPrefsCopy::GetString(S(F::kPrivateMatchKey)) == F::kPrivateMatchOn;
    line(S(privateMatch ? F::kHeaderPrivate : F::kHeaderPublic));
    // The seat is written counting from 1: local player 0 appears as 1.
    line(S(F::kHeaderSeatPrefix) + std::to_string(gm.seats.localPlayer + 1) + S(F::kHeaderSeatSuffix));
  }
  line(S(F::kHeaderBorder));
  gm.AddLogLine(S(F::kLogPathPrefix) + gm.scene.logFilePath);
  MatchHud* hud = HudOf(gm);
  // Compares a 1-based player with a 0-based panel: player 2 agrees with panel 1, while player 2
  // with panel 0 active causes the switch.
  if (hud != nullptr && RulesPlayer(gm) != hud->activePanelIndex + 1) {
    platform::Debug::Log(F::kDebugFirstPanel);
    hud->ShowPlayerPanel(true, false);
  }
}

void GameManager::FrameStages::ShowOpeningPrompt(GameManager& gm) {
  std::string text = game::GameManager::ActionSteps::GetMoveDisplayText(gm);
  if (text == F::kOpeningPromptText) text = S(F::kOpeningPromptReplacement);
  const int r = RulesPlayer(gm);
  // Without a player to move there is no panel to address; r - 1 would be -1.
  if (r < 1) return;
  gm.StartCoroutine(MatchEffects::SlideInPlayerCardPanel(r - 1));
  gm.StartCoroutine(MatchEffects::SetPlayerCardPanelText(r - 1, text));
  // The player to move gets the prompt and the other panel is hidden: r = 1 fills panel 0 and
  // hides panel 1, r = 2 the reverse.
  gm.StartCoroutine(MatchEffects::HidePlayerCardPanel(r == 1 ? 1 : 0));
}

// Called repeatedly, it carries the set-up as far as the current state allows. It returns true
// while the first prompt is still outstanding and false from then on, even if the online matches
// of sub-step 4 are yet to come.
bool GameManager::UpdateMatchSetUp() {
  const bool online = seats.isOnline;
  // 1. Online: this device's player's card info for every peer.
  if (online && !setup.cardInfoSent && switches.syncedInt == scene.playerCount) {
    if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) {
      platform::Debug::Log(F::kDebugCardInfoSent);
      // Set only once a relay has been found, so a missing relay means another attempt at the next
      // call.
      setup.cardInfoSent = true;
      const int seat = seats.localPlayer;
      const PlayerState* me = PlayerAt(seat);
      // If the seat has no player yet, an empty name, a default colour and a rating of 0 are sent.
      relay->CallCmdShowCardInfo(seat, me != nullptr ? me->displayName : std::string(),
                                 me != nullptr ? me->colour : platform::Color{}, me != nullptr ? me->rating : 0);
    }
  }
  const bool ready = !online || ReadyOnline(*this);
  // 2. The cards, and offline the rules matches and the log header.
  if (!setup.setupStarted && ready) {
    platform::Debug::Log(F::kDebugSetupStarted);
    setup.setupStarted = true;
    if (online) {
      if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) relay->CallCmdResolveRandomCards();
    } else {
      // The order matters: the cards are resolved before the matches read their names, and the
      // header comes last because it logs the new match's seed.
      ResolveRandomCards();
      ShowPlacementPanelForCard15(*this);
      setup.matchCreated = true;
      FrameStages::CreateRulesMatches(*this);
      FrameStages::WriteMatchLogHeader(*this);
    }
  }
  // 3. The first prompt and the board objects.
  // Online the rules matches come after the board rebuild (sub-step 4), so
  // the host shows its first prompt without one.
  if (!setup.firstPromptShown && ready && (links.match != nullptr || online)) {
    if (HoldsCardOrStoredChoice(*this, cards::NoDescentCard)) {
      if (const platform::Ref<platform::GameObject> hidden = platform::GameObject::Find(F::kThemeHiddenObject)) {
        hidden->SetActive(false);
      }
    }
    platform::Debug::Log(F::kDebugFirstPrompt);
    // The panels were hidden while the set-up waited: offline they are shown
    // before the prompt goes onto them, as online (step 4) does, or the first
    // prompt would reach no panel.
    if (!online) SetCardInfoPanelsActive(true);
    FrameStages::ShowOpeningPrompt(*this);
    setup.firstPromptShown = true;
    if (online) {
      if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) relay->CallCmdRebuildBoardObjects();
    } else {
      RebuildBoardObjects();
    }
  }
  // Reached in every call until the prompt is shown, so the panels stay hidden and the waiting
  // text is set again each time.
  if (!setup.firstPromptShown) {
    SetCardInfoPanelsActive(false);
    if (presentation.playerInfoLabel != nullptr) presentation.playerInfoLabel->set_text(S(F::kWaitingText));
    return true;
  }
  // 4. Online: the rules matches once the host's cards have arrived.
  if (setup.matchCreated && !seats.syncLogToNetwork && online) {
    // Besides its use for the log, syncLogToNetwork is this sub-step's once-only guard. Online,
    // matchCreated is not set in this method, so the step waits until it has been set elsewhere.
    platform::Debug::Log(F::kDebugOnlineMatches);
    seats.syncLogToNetwork = true;
    ShowPlacementPanelForCard15(*this);
    FrameStages::CreateRulesMatches(*this);
    FrameStages::WriteMatchLogHeader(*this);
    // Undoes the hiding done while waiting, and comes before the prompt so that the prompt goes
    // onto visible panels.
    SetCardInfoPanelsActive(true);
    FrameStages::ShowOpeningPrompt(*this);
    // Only the second seat sends this, after its own matches, log header and prompt are done.
    if (seats.localPlayer == 1) {
      if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) relay->CallCmdSetNetworkFlagPair(true);
    }
  }
  // 5. Offline the card information panels are shown in every frame.
  if (!online) SetCardInfoPanelsActive(true);
  return false;
}

}  // namespace game
