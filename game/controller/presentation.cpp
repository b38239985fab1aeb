// Match presentation: the per-match display texts and hint labels, building
// heights, highlights and worker effects, taking a player's workers off the
// board, the claimed-cells marker, the end-of-match music and the placement
// prompt.
#include <algorithm>
#include <charconv>
#include <vector>
#include <cmath>
#include <string>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/protected_prefs.h"
#include "game/controller/presentation_steps.h"
#include "platform/audio/emitter.h"
#include "platform/core/debug.h"
#include "platform/core/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_config.h"
#include "game/controller/marker_grid.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/presentation_texts.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_effects.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

namespace game {

namespace {

// The platform calls here take a std::string, while the configuration holds string views.
std::string S(std::string_view text) { return std::string(text); }

// Looked up by name on each call and not kept, so no reference outlives its scene. Null when the
// interface root or the panel is missing.
platform::Ref<platform::Transform> HintPanel() {
  const platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName);
  if (root == nullptr) return nullptr;
  return root->transform()->Find(config::kHintContainerName);
}

// A missing panel, hint or child ends in null, so callers need to test only the final label.
platform::Ref<platform::Text> HintLabel(const platform::Ref<platform::Transform>& panel, std::string_view hint,
                                        std::string_view child) {
  if (panel == nullptr) return nullptr;
  const platform::Ref<platform::Transform> h = panel->Find(hint);
  if (h == nullptr) return nullptr;
  const platform::Ref<platform::Transform> label = h->Find(child);
  return label != nullptr ? label->GetComponent<platform::Text>() : nullptr;
}

// The switch is stored as text, and a value other than kSoundOnValue counts as off.
bool SoundOn() {
  return platform::PlayerPrefs::GetString(S(config::kSoundSwitchKey)) == config::kSoundOnValue;
}

platform::Ref<platform::StudioEventEmitter> MusicEmitter() {
  const platform::Ref<platform::GameObject> board = platform::GameObject::Find(config::kBoardRootName);
  return board != nullptr ? board->GetComponent<platform::StudioEventEmitter>() : nullptr;
}

}  // namespace

// Resets what the last match left, then fills the text table before the hint labels that read from
// it. The start-up routine begins last, once texts and script are in place.
void GameManager::PresentationSteps::PrepareMatchPresentation(GameManager& gm) {
  // 1.
  gm.presentation.sequenceFastForwarding = false;
  gm.presentation.sequenceHandedOver = false;
  gm.presentation.sequenceStep = 0;
  // 2. Texts of the current language; any other language keeps the table.
  const std::string& language = app::Localization::CurrentLanguage();
  if (language == app::LocalizationConfig::BaseLanguage) {
    gm.texts.textTable = DisplayTexts::MakeFirstLanguage();
  } else if (language == app::LocalizationConfig::AlternateLanguage) {
    for (std::size_t i = 0; i < kDisplayTextCount; ++i) gm.texts.textTable[i] = kSecondLanguageTexts[i];
  }
  // 3. Hint labels (a hint missing from the scene is skipped).
  const platform::Ref<platform::Transform> panel = HintPanel();
  // Each entry is an index into the text table, and several hints may share one: "HintTimeUp" and
  // "HintUndo" both take entry 18. "HintTimeUp", at index 1, is the one whose label is looked for
  // under "Caption" instead of "Label".
  for (std::size_t i = 0; i < config::kHintLabels.size(); ++i) {
    const config::HintLabel& h = config::kHintLabels[i];
    const std::string_view child = i == config::kSecondChildHint ? config::kDeeperHintLabelChild : config::kHintLabelChild;
    if (platform::Ref<platform::Text> label = HintLabel(panel, h.hint, child))
      label->set_text(gm.texts.textTable[static_cast<std::size_t>(h.entry)]);
  }
  // 4.
  if (platform::Ref<platform::GameObject> effect = platform::GameObject::Find(config::kParticleEffectName)) {
    if (platform::Ref<platform::ParticleSystem> ps = effect->GetComponent<platform::ParticleSystem>()) ps->Stop();
  }
  // 5.
  // A new match starts the script afresh (a restart must not append it twice).
  gm.support.sequenceList.clear();
  // The list is emptied above whether or not script mode is on, so a normal match after a scripted
  // one has no moves left over.
  if (board_config::ScriptModeOn(app::ProtectedPrefs::GetString(S(board_config::kScriptModeKey)))) {
    // The sequence repeats texts by index: its thirteenth value is 4, which plays "b3->a4" a
    // second time.
    for (int index : config::kScriptedSequence)
      gm.support.sequenceList.emplace_back(config::kScriptedMoves[static_cast<std::size_t>(index)]);
  }
  // 6.
  gm.StartCoroutine(gm.MatchStartupRoutine());
}

// Heights add up level by level, each at 95 percent of its piece. With the ground at 0 and each
// level 1 high, level 3 gives 2.85. A fraction counts as the level below it, so 1.5 gives the
// height of level 1, and values above 4 add nothing beyond the dome.
float GameManager::GetBuildingHeight(float level) const {
  float h = geometry.groundHeight;
  if (level >= 1.0f) h += 0.95f * geometry.levelHeight1;
  if (level >= 2.0f) h += 0.95f * geometry.levelHeight2;
  if (level >= 3.0f) h += 0.95f * geometry.levelHeight3;
  if (level >= 4.0f) h += 0.95f * geometry.domeHeight;
  return h;
}

void GameManager::ClearCellHighlights() {
  for (auto& column : board.cellMarkers) {
    for (const platform::Ref<platform::GameObject>& marker : column) {
      if (marker == nullptr) continue;
      // The glow a build target plays sits on the marker's child: stopping
      // only a system on the marker object itself would leave it burning.
      const platform::Ref<CellMarker> cell = marker->GetComponent<CellMarker>();
      // The glow is preferred; a marker without a CellMarker, or whose glow is unset, falls back
      // to the particle system on the marker itself.
      const platform::Ref<platform::ParticleSystem> ps =
          cell != nullptr && cell->glow != nullptr ? cell->glow : marker->GetComponent<platform::ParticleSystem>();
      if (ps == nullptr) continue;
      ps->Clear();
      ps->Stop();
    }
  }
}

// Starts one coroutine for each worker on the board, whoever owns it; empty slots are skipped.
void GameManager::RefreshWorkerAnimations() {
  for (const PlayerState& p : board.players) {
    for (const platform::Ref<Worker>& worker : p.workers) {
      if (worker != nullptr) StartCoroutine(MatchEffects::SetModelComponentFlag(worker->gameObject()));
    }
  }
}

// Starts the clean-up effects together, without waiting for them to end. keepIndicators spares
// only the candidate highlights; the general highlights and indicators go in either case.
void GameManager::PlayBoardEffects(bool keepModels, bool keepIndicators) {
  StartCoroutine(MatchEffects::FadeOutPointEffects(true));
  StartCoroutine(MatchEffects::BurstForcedApproachMarkers(true));
  StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
  StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  StartCoroutine(MatchEffects::DestroyPairEffects());
  StartCoroutine(MatchEffects::DestroyUnusedCleanUpTag());
  if (!keepIndicators) StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
  RefreshWorkerAnimations();
  // The test keeps repeated calls from adding the component to a model that already has it.
  if (!keepModels && !MatchEffects::ModelHasComponent(gameObject()))
    StartCoroutine(MatchEffects::AddComponentToModel(gameObject()));
}

void GameManager::PresentationSteps::RemovePlayerWorkers(GameManager& gm, int player) {
  // A seat outside the players changes nothing (the callers pass seats of
  // the match, but a time-out or a peer may name a player that never joined).
  if (player < 0 || static_cast<std::size_t>(player) >= gm.board.players.size()) return;
  PlayerState& p = gm.board.players[static_cast<std::size_t>(player)];
  const platform::Ref<platform::GameObject> boardRoot = platform::GameObject::Find(config::kBoardRootName);
  // The slot number k is part of the model's name, so the list must keep its order and its empty
  // slots until the loop ends. It is cleared only afterwards.
  for (std::size_t k = 0; k < p.workers.size(); ++k) {
    const platform::Ref<Worker>& worker = p.workers[k];
    if (worker == nullptr) continue;
    // The worker object may outlive its place in the list, so its cell is reset and it no longer
    // claims a square.
    worker->cellX = kNoCell;
    worker->cellY = kNoCell;
    platform::Ref<platform::GameObject> model;
    if (boardRoot != nullptr) {
      // Player 0's second worker has the model "Worker0_1": both numbers count from 0.
      const std::string name = S(config::kWorkerModelPrefix) + std::to_string(player) +
                               S(config::kWorkerModelSeparator) + std::to_string(k);
      if (platform::Ref<platform::Transform> t = boardRoot->transform()->Find(name)) model = t->gameObject();
    }
    gm.StartCoroutine(MatchEffects::ShakeWorkerModel(model));
  }
  p.workers.clear();
  // Set even when the player had no workers left.
  p.outFlag = true;
}

// The label names what the next toggle will do, so hiding the marker writes "Show claimed cells"
// and showing it writes "Hide claimed cells". Without a marker nothing changes; without a label
// the marker still toggles.
void GameManager::PresentationSteps::ToggleClaimedCellsMarker(GameManager& gm) {
  const platform::Ref<platform::GameObject>& marker = gm.presentation.claimedCellsMarker;
  if (marker == nullptr) return;
  const platform::Ref<platform::Text> label = HintLabel(HintPanel(), config::kClaimedCellsHint, config::kHintLabelChild);
  if (marker->activeSelf()) {
    marker->SetActive(false);
    if (label != nullptr) label->set_text(S(config::kClaimedHiddenText));
    return;
  }
  marker->SetActive(true);
  if (label != nullptr) label->set_text(S(config::kClaimedShownText));
  // The marker lies just above the tallest building among the four tracked points. With heights 1,
  // 0 and 2 and one point off the board, it goes to the height of level 2 plus 0.1. Only the
  // vertical position changes, and it is worked out when the marker is shown, not on later builds.
  int highest = 0;
  for (const Vector2* point : {&gm.cardRules.trackedPoint1, &gm.cardRules.trackedPoint2, &gm.cardRules.trackedPoint3,
                               &gm.cardRules.trackedPoint4}) {
    const int x = static_cast<int>(point->x);
    const int y = static_cast<int>(point->y);
    // A point not on the board (no cell yet) adds no height.
    if (!IsOnBoard(x, y)) continue;
    highest = std::max(highest, gm.board.HeightAt(x, y));
  }
  const Vector3 at = marker->transform()->position();
  marker->transform()->set_position({at.x, gm.GetBuildingHeight(static_cast<float>(highest)) + 0.1f, at.z});
}

namespace {

// Modes 1 and 2 are requests that are carried out once. The reference lets the last line store 3,
// so a second call returns at the first test and does not reset the parameters.
void ApplyMusicMode(GameManager& gm) {
  int& mode = ControllerFields::Links(gm).mode;
  if (mode != 1 && mode != 2) return;
  const std::string_view text = mode == 2 ? config::kMusicModeTextTwo : config::kMusicModeTextOne;
  platform::Debug::Log(text);
  // The text is stored and the mode used up even with the sound off; only the emitter calls depend
  // on the switch.
  ControllerFields::Scene(gm).musicModeText = S(text);
  if (SoundOn()) {
    if (platform::Ref<platform::StudioEventEmitter> emitter = MusicEmitter()) {
      emitter->SetParameter(S(config::kMusicParameterOne), mode == 2 ? 0.8f : 1.0f);
      emitter->SetParameter(S(config::kMusicParameterTwo), 0.0f);
      // Without a stored volume the music plays at full volume, 1.0.
      emitter->EventInstance().setVolume(app::ProtectedPrefs::GetFloatOrDefault(S(config::kMusicVolumeKey), 1.0f));
    }
  }
  mode = 3;
}

// The line is logged even when the sound is off or the board has no emitter.
void CloseMusic(std::string_view line, std::string_view parameter) {
  platform::Debug::Log(line);
  if (!SoundOn()) return;
  if (platform::Ref<platform::StudioEventEmitter> emitter = MusicEmitter()) emitter->SetParameter(S(parameter), 1.0f);
}

}  // namespace

// The mode is applied first, so its parameters are set before the winning one rises to 1. When the
// mode was already used up, only the winning parameter changes.
void GameManager::PresentationSteps::ApplyWonMusic(GameManager& gm) {
  ApplyMusicMode(gm);
  CloseMusic(config::kMusicWonLine, config::kMusicParameterThree);
}

// The same order as for a win, with the fourth parameter raised in place of the third.
void GameManager::PresentationSteps::ApplyLostMusic(GameManager& gm) {
  ApplyMusicMode(gm);
  CloseMusic(config::kMusicLostLine, config::kMusicParameterFour);
}

// Returns a new string on each call; a caller that rebuilds the line often can append to a buffer
// of its own with AppendMoveLogText.
std::string GameManager::PresentationSteps::BuildMoveLogText(GameManager& gm, int player, int number) {
  std::string text;
  PresentationSteps::AppendMoveLogText(gm, text, player, number);
  return text;
}

namespace {

// True while the bonus is pending, some player holds the card and somebody is waiting in the list.
// The last test must stay: the callers below take the front entry without checking for an empty
// list.
bool ExtraWorkerTurn(const GameManager& gm) {
  return gm.CardRules().extraWorkerBonusPending && gm.GetPlayerIndexWithCard(cards::ExtraWorkerCard) != kNone &&
         !gm.CardRules().extraWorkerPlayers.empty();
}

void AppendNumber(std::string& out, long long value) {
  // A 64-bit number needs at most 20 characters, 19 digits and a sign. to_chars writes no
  // terminator, so the end pointer gives the length.
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

// The stored level key of a computer seat; the keys of the usual seats are
// built once.
const app::ProtectedPrefsKey& LevelKey(int seat) {
  // Seats count from 0 but the stored keys from 1, so seat 0 reads the key that ends in "1.level".
  auto build = [](int s) {
    std::string key = S(config::kPlayerTag);
    AppendNumber(key, s + 1);
    key += config::kLevelKeySuffix;
    return app::ProtectedPrefsKey(key);
  };
  static const std::vector<app::ProtectedPrefsKey> kKeys = [&] {
    std::vector<app::ProtectedPrefsKey> keys;
    for (int s = 0; s < kMaxPlayers; ++s) keys.push_back(build(s));
    return keys;
  }();
  if (seat >= 0 && seat < kMaxPlayers) return kKeys[static_cast<std::size_t>(seat)];
  // A seat outside the usual range gets its key built on each call. The returned reference stays
  // valid, but its content changes with the next such call on the same thread, so it should be
  // used at once.
  thread_local app::ProtectedPrefsKey other{std::string_view{}};
  other = build(seat);
  return other;
}

}  // namespace

// Appends to the caller's buffer, so a line rebuilt every frame into a kept
// buffer needs no new memory.
void GameManager::PresentationSteps::AppendMoveLogText(GameManager& gm, std::string& out, int player, int number) {
  // A number of -1 means the seat's own: player 0 is shown as 1. Any other number is also 0-based,
  // so 2 is shown as 3.
  const int shown = number == -1 ? player + 1 : number + 1;
  out += config::kPromptSeparator;
  // The label is written straight into the buffer and judged there; this position lets it be taken
  // back without touching what the caller had already written.
  const std::size_t labelStart = out.size();
  PresentationSteps::AppendPlayerLabelText(gm, out, player);
  // A player without a name, or with the default name that is the seat's
  // own label, is named by number alone: "Player 1 (player 1)" says it twice.
  const std::string_view label = std::string_view(out).substr(labelStart);
  // The label is a view into the buffer, so this test must come before the buffer is changed
  // again; later steps use only the result.
  const bool named = !label.empty() && !config::IsSeatLabel(label, shown);
  if (!named) {
    out.resize(labelStart);
    out += config::kPromptUnnamed;
    AppendNumber(out, shown);
  }
  // A computer's level, when the seat has one.
  const std::size_t kindStart = out.size();
  out += config::kPromptSeparator;
  PresentationSteps::AppendPlayerKindText(gm, out, player);
  // The separator was written before it was known whether a kind follows. If nothing came after
  // it, it is removed, so a human player's line has no double space. For a computer named Ann on
  // seat 0 at level "0" the whole text is " Ann [computer, easy] (player 1)".
  if (out.size() == kindStart + config::kPromptSeparator.size()) out.resize(kindStart);
  // An unnamed player's number already stands in the head, so it is not repeated in brackets.
  if (!named) return;
  out += config::kPromptMiddle;
  AppendNumber(out, shown);
  out += config::kPromptClosing;
}

std::string GameManager::PlayerLabelText(int player) {
  std::string text;
  PresentationSteps::AppendPlayerLabelText(*this, text, player);
  return text;
}

std::string GameManager::PresentationSteps::PlayerKindText(GameManager& gm, int player) {
  std::string text;
  PresentationSteps::AppendPlayerKindText(gm, text, player);
  return text;
}

// A saved name takes precedence over the seat asked for: offline it gives "Ann (handed over)",
// online "Ann (handed over, 5)" for a value of 5. Otherwise the seat's name is used, online with
// the rating, as in "Ann (1200)".
void GameManager::PresentationSteps::AppendPlayerLabelText(GameManager& gm, std::string& out, int player) {
  if (!gm.seats.savedPlayerName.empty()) {
    out += gm.seats.savedPlayerName;
    if (!gm.seats.isOnline) {
      out += config::kHandOverOffline;
      return;
    }
    out += config::kHandOverOnline;
    AppendNumber(out, gm.seats.handOverValue);
    out += config::kPromptClosing;
    return;
  }
  // During an extra-worker turn the player who places is the front of the waiting list, whichever
  // seat was passed in.
  if (ExtraWorkerTurn(gm)) player = gm.cardRules.extraWorkerPlayers.front();
  const PlayerState* p = gm.PlayerAt(player);
  // Nothing is appended for a seat without a player, and AppendMoveLogText then treats the seat as
  // unnamed.
  if (p == nullptr) return;
  out += p->displayName;
  if (!gm.seats.isOnline) return;
  out += config::kRatingOpening;
  AppendNumber(out, p->rating);
  out += config::kPromptClosing;
}

void GameManager::PresentationSteps::AppendPlayerKindText(GameManager& gm, std::string& out, int player) {
  // While a current player is saved, that seat decides the kind and the level key, not the
  // argument.
  const int seat = gm.seats.savedCurrentPlayer != kNone ? gm.seats.savedCurrentPlayer : player;
  const PlayerState* p = gm.PlayerAt(seat);
  if (p == nullptr) return;
  // In an extra-worker turn a computer seat shows the name of the first waiting player where its
  // level would stand.
  if (ExtraWorkerTurn(gm) && p->isComputer) {
    if (const PlayerState* first = gm.PlayerAt(gm.cardRules.extraWorkerPlayers.front())) out += first->displayName;
    return;
  }
  // A human adds nothing, which AppendMoveLogText notices by the unchanged length.
  if (!p->isComputer) return;
  const std::string level = app::ProtectedPrefs::GetString(LevelKey(seat));
  // The stored texts "0" to "4" match the first five display texts by position, so "2" gives
  // "[computer, good]". The two arrays must keep the same order.
  for (std::size_t i = 0; i < config::kLevelTexts.size(); ++i) {
    if (level == config::kLevelTexts[i]) {
      out += config::kLevelDisplayTexts[i];
      return;
    }
  }
  // The display array has one entry more than the level texts: the plain "[computer]", used when
  // the stored level matches none of them.
  out += config::kLevelDisplayTexts.back();
}

// Searches the scene on each call; null when the controller object or its bridge component is
// absent, so callers must test the result.
platform::Ref<AIEngineBridge> GameManager::FindAiBridge() {
  const platform::Ref<platform::GameObject> controller =
      platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  return controller != nullptr ? controller->GetComponent<AIEngineBridge>() : nullptr;
}

}  // namespace game
