// The players' heads-up display.
#include "game/names/object_names.h"
#include "game/board/player_hud.h"

#include <algorithm>
#include <string>

#include "app/protected_prefs.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/tween/lean_tween.h"
#include "rules/powers/power_data.h"
#include "game/names/board_config.h"
#include "game/board/board_helpers.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_effects.h"
#include "game/board/relay_senders.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"
#include "game/records/card_table.h"

namespace game {

using namespace board_detail;
using platform::Ref;

namespace {

constexpr float kFadeTime = 0.5f;
constexpr int kMarkedFontSize = 128;

// The panels' layout (layout units of the 1920 by 1080 screen).
constexpr float kPanelWidth = 460.0f;
constexpr float kPanelHeight = 120.0f;
constexpr float kPanelMargin = 20.0f;
constexpr float kBubbleSize = 100.0f;
constexpr int kNameFontSize = 36;
constexpr std::string_view kNameChild = "Name";
constexpr std::string_view kTakeBackChild = "TakeBack";
constexpr std::string_view kTakeBackText = "Tap to undo";
// The bubble's face, under white or red numbers.
constexpr platform::Color kBubbleColour = {0.12f, 0.42f, 0.55f, 1.0f};
// The face of the panel whose turn it is.
constexpr platform::Color kActivePanelColour = {0.2f, 0.36f, 0.6f, 0.95f};

// The catalogue card that plays the rules engine's first power.
std::string_view FirstPowerCard() {
  // Matches on the raw power name, since the rules table and the card catalogue share that key.
  // The result is empty when no catalogue row carries it.
  const std::string_view raw = rules::kPowerRows[0].RawName;
  for (const CardRow& row : kCardRows) {
    if (row.powerRawName == raw) return row.name;
  }
  return {};
}

bool Human(const GameManager& gm, int p) {
  // A seat without a player counts as not human, so callers can pass an index without checking it
  // first.
  const PlayerState* player = PlayerOf(gm, p);
  return player != nullptr && !player->isComputer;
}

bool LocalPairMode(const GameManager& gm) {
  // The online test comes first, so the stored play mode is read only for offline matches. The
  // mode alone is not enough: there must be exactly two players, both human.
  return !gm.Seats().isOnline &&
         app::ProtectedPrefs::GetString(std::string(board_config::kPlayModeKey)) == board_config::kLocalPairModeText &&
         gm.Board().players.size() == 2 && Human(gm, 0) && Human(gm, 1);
}

const char* BoolText(bool v) { return v ? "True" : "False"; }

void Play(const Ref<platform::Animator>& animator, std::string_view state) {
  if (animator != nullptr) animator->Play(std::string(state));
}

bool SameLook(const TurnBubble& a, const TurnBubble& b) {
  const auto same = [](platform::Color x, platform::Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  return a.text == b.text && a.fontSize == b.fontSize && a.childText == b.childText &&
         a.childFontSize == b.childFontSize && same(a.childColour, b.childColour);
}

}  // namespace

GameManager* PlayerHud::Controller() {
  // The lookup is repeated on each call until it succeeds, then the result is kept. It can still
  // return null, so callers check it.
  if (gameManager == nullptr) {
    if (auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName)) {
      gameManager = object->GetComponent<GameManager>();
    }
  }
  return gameManager.get();
}

Ref<platform::GameObject> PlayerHud::PanelObject(int p) const {
  // An index outside 0 to 2 gives null rather than an error. The animator and popup lookups pass
  // that null on, which lets callers use the active index without a range check.
  switch (p) {
    case 0: return playerOnePanel;
    case 1: return playerTwoPanel;
    case 2: return playerThreePanel;
    default: return nullptr;
  }
}

Ref<platform::GameObject> PlayerHud::BubbleObject(int p) const {
  switch (p) {
    case 0: return playerOneBubble;
    case 1: return playerTwoBubble;
    case 2: return playerThreeBubble;
    default: return nullptr;
  }
}

int PlayerHud::PanelCount() {
  // The count is the smaller of players and built panels, but at least 2. Three players with three
  // panels give 3, three players with two panels give 2, and no controller gives 2. Since 2 can be
  // returned with nothing built, a counted panel may still be null.
  GameManager* gm = Controller();
  const int players = gm != nullptr ? static_cast<int>(gm->Board().players.size()) : 0;
  int built = 0;
  while (built < kMaxPanels && PanelObject(built) != nullptr) ++built;
  return std::max(2, std::min(players, built));
}

int PlayerHud::NextPanel(int i) {
  // Wraps round the panels in use: with two, 0, 1, 0; with three, 0, 1, 2, 0. A negative or too
  // large index restarts at 0.
  const int n = PanelCount();
  return i < 0 || i + 1 >= n ? 0 : i + 1;
}

Ref<platform::Animator> PlayerHud::PanelAnimator(int p) const {
  const Ref<platform::GameObject> panel = PanelObject(p);
  return panel != nullptr ? panel->GetComponent<platform::Animator>() : nullptr;
}

Ref<platform::Animator> PlayerHud::BubbleAnimator(int p) const {
  const Ref<platform::GameObject> bubble = BubbleObject(p);
  return bubble != nullptr ? bubble->GetComponent<platform::Animator>() : nullptr;
}

Ref<AnimatedPopup> PlayerHud::Popup(int p) const {
  const Ref<platform::GameObject> bubble = BubbleObject(p);
  return bubble != nullptr ? bubble->GetComponent<AnimatedPopup>() : nullptr;
}

void PlayerHud::ShowBubbleGroup(int p) {
  // The alpha belongs to the bubble's parent group, which BuildPanels creates at 0. Raising it
  // there reveals the bubble and the undo line beside it together.
  const Ref<platform::GameObject> bubble = BubbleObject(p);
  if (bubble == nullptr) return;
  if (auto parent = bubble->transform()->parent()) {
    if (auto group = parent->GetComponent<platform::CanvasGroup>()) group->set_alpha(1.0f);
  }
}

// The undo takes a tap while the bubble pops or its panel shows the bubble.
bool PlayerHud::CountBubbleShown(int p) const {
  const Ref<AnimatedPopup> popup = Popup(p);
  return popup != nullptr && (popup->shown || popup->parentShown);
}

void PlayerHud::HideCountBubble(int p) {
  if (const Ref<AnimatedPopup> popup = Popup(p)) popup->Hide();
}

void PlayerHud::ResetCountBubble(int p) {
  const Ref<AnimatedPopup> popup = Popup(p);
  if (popup == nullptr) return;
  popup->UpdateCountLabels();
  popup->Hide();
  if (auto animator = popup->GetComponent<platform::Animator>()) {
    animator->set_enabled(false);
    animator->set_enabled(true);
  }
  // Cleared after Hide, so the flag ends false whatever the steps above left in it; BubbleShowing
  // would otherwise keep reporting the bubble.
  popup->parentShown = false;
}

bool PlayerHud::BubbleShowing(int p) const {
  // Unlike CountBubbleShown, which reads the popup's own shown flag, this reads the state the
  // animator is in now. Both the undo from the HUD and the visibility of the undo line depend on
  // it, so the line is offered only while a tap would pass this check.
  const Ref<AnimatedPopup> popup = Popup(p);
  const Ref<platform::Animator> animator = BubbleAnimator(p);
  const bool popping =
      animator != nullptr && animator->GetCurrentAnimatorStateInfo(0).IsName(std::string(board_config::kBubbleShownState));
  return popping || (popup != nullptr && popup->parentShown);
}

void PlayerHud::BuildPanels() {
  // Interface rectangles in layout units, each placed from a point of its
  // parent, so that a person's tap finds a bubble and a capture shows the
  // panels.
  const auto child = [](const Ref<platform::GameObject>& parent, std::string name, platform::Vector2 anchor,
                        platform::Vector2 at, platform::Vector2 size) {
    // One point serves as both anchors and the pivot, so the size is the real size and the
    // position is an offset between matching points. An anchor of {1, 1} with an offset of {-20,
    // -20} puts the top right corner 20 units inside the parent's.
    auto object = platform::GameObject::NewUI(std::move(name));
    object->transform()->SetParent(parent->transform(), false);
    if (auto rect = object->GetComponent<platform::RectTransform>()) {
      rect->set_anchorMin(anchor);
      rect->set_anchorMax(anchor);
      rect->set_pivot(anchor);
      rect->set_sizeDelta(size);
      rect->set_anchoredPosition(at);
    }
    return object;
  };
  const auto words = [](const Ref<platform::GameObject>& object, int size, platform::TextAnchor alignment) {
    auto text = object->AddComponent<platform::Text>();
    text->set_fontSize(size);
    text->set_alignment(alignment);
    text->set_color(platform::Color::white());
    text->set_raycastTarget(false);
    return text;
  };
  // The HUD's object covers its parent (the screen), so that the panels keep
  // to its corners.
  if (auto rect = gameObject()->GetComponent<platform::RectTransform>()) {
    // Anchors at opposite corners with a zero size delta make the rectangle exactly as large as
    // its parent.
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
    rect->set_anchoredPosition({0.0f, 0.0f});
  }
  const platform::Vector2 size{kPanelWidth, kPanelHeight};
  const platform::Vector2 bubbleSize{kBubbleSize, kBubbleSize};
  for (int p = 0; p < kMaxPanels; ++p) {
    // Two panels in the top corners; a third between them, at the top.
    const platform::Vector2 anchor = p == 0 ? platform::Vector2{0.0f, 1.0f}
                                   : p == 1 ? platform::Vector2{1.0f, 1.0f}
                                            : platform::Vector2{0.5f, 1.0f};
    // Offsets grow right and up, so the right-hand panel needs a negative x, and all panels a
    // negative y, to stay inside the screen.
    const float x = p == 0 ? kPanelMargin : p == 1 ? -kPanelMargin : 0.0f;
    auto panel = child(gameObject(), std::string(names::PlayerPanelName(p)), anchor, {x, -kPanelMargin}, size);
    panel->AddComponent<platform::Animator>();
    const Ref<platform::CanvasGroup> panelGroup = panel->AddComponent<platform::CanvasGroup>();
    // The panel's face lets taps through to the board; only its bubble takes them.
    auto face = panel->AddComponent<platform::Image>();
    face->set_color(board_config::kHudPanelColour);
    face->set_raycastTarget(false);
    // The player's name on the left of the panel.
    auto name = child(panel, std::string(kNameChild), {0.0f, 0.5f}, {24.0f, 22.0f},
                      {kPanelWidth - kBubbleSize - 64.0f, 56.0f});
    // A placeholder: LateUpdate replaces it once the player has a display name.
    words(name, kNameFontSize, platform::TextAnchor::MiddleLeft)->set_text("Player " + std::to_string(p + 1));
    // The count bubble on its right, with what a tap on it does beside it.
    auto group = child(panel, "BubbleGroup" + std::to_string(p), {1.0f, 0.5f}, {-16.0f, 0.0f}, bubbleSize);
    // Invisible until ShowBubbleGroup raises the alpha.
    group->AddComponent<platform::CanvasGroup>()->set_alpha(0.0f);
    auto bubble = child(group, "Bubble" + std::to_string(p), {0.5f, 0.5f}, {0.0f, 0.0f}, bubbleSize);
    bubble->AddComponent<platform::Animator>();
    bubble->AddComponent<platform::Image>()->set_color(kBubbleColour);
    const auto fitted = [](const Ref<platform::Text>& text) {
      text->set_resizeTextForBestFit(true);
      text->set_resizeTextMinSize(24);
      text->set_resizeTextMaxSize(64);
    };
    fitted(words(bubble, 64, platform::TextAnchor::MiddleCenter));
    bubble->AddComponent<platform::CanvasGroup>();
    auto marker = child(bubble, std::string(board_config::kTurnMarkerChild), {0.5f, 0.5f}, {0.0f, 0.0f}, bubbleSize);
    fitted(words(marker, 64, platform::TextAnchor::MiddleCenter));
    // Shown with the bubble (in its group), under the name.
    auto takeBack = child(group, std::string(kTakeBackChild), {0.0f, 0.5f}, {-(kPanelWidth - kBubbleSize - 40.0f), -30.0f},
                          {kPanelWidth - kBubbleSize - 64.0f, 40.0f});
    words(takeBack, 28, platform::TextAnchor::MiddleLeft)->set_text(std::string(kTakeBackText));
    bubble->AddComponent<AnimatedPopup>()->hud = Ref<PlayerHud>(this);
    (p == 0 ? playerOnePanel : p == 1 ? playerTwoPanel : playerThreePanel) = panel;
    (p == 0 ? playerOnePanelGroup : p == 1 ? playerTwoPanelGroup : playerThreePanelGroup) = panelGroup;
    (p == 0 ? playerOneBubble : p == 1 ? playerTwoBubble : playerThreeBubble) = bubble;
  }
  // Until a match of three begins, two panels.
  playerThreePanel->SetActive(false);
}

void PlayerHud::FadePlayerPanels(bool dim) {
  // The overlay and the panels move together: dimming takes the overlay to 0 and the panels to
  // half, and undimming takes all to full. The changes run over half a second, so the alphas are
  // not at their targets when this returns.
  if (overlayGroup != nullptr) platform::LeanTween::alphaCanvas(overlayGroup, dim ? 0.0f : 1.0f, kFadeTime);
  for (const auto& group : {playerOnePanelGroup, playerTwoPanelGroup, playerThreePanelGroup}) {
    if (group != nullptr) platform::LeanTween::alphaCanvas(group, dim ? 0.5f : 1.0f, kFadeTime);
  }
}

void PlayerHud::PlayPanelAnimation() {
  Play(PanelAnimator(activePanelIndex), board_config::kPanelActiveState);
  if (auto popup = Popup(activePanelIndex)) popup->UpdateCountLabels();
}

void PlayerHud::SwitchActivePlayerPanel() {
  // The index moves first because the animation below plays on whichever panel is active by then.
  // The panel left behind keeps its animator state here; HighlightActivePanel is the one that
  // resets the others.
  activePanelIndex = NextPanel(activePanelIndex);
  FadePlayerPanels(true);
  PlayPanelAnimation();
}

void PlayerHud::HighlightActivePanel() {
  const int h = activePanelIndex;
  // The other panels are put back to the inactive state before the active one is played, so one
  // panel in use at a time is left highlighted.
  for (int o = 0; o < PanelCount(); ++o) {
    if (o == h) continue;
    if (auto popup = Popup(o)) popup->ResetParent();
    Play(PanelAnimator(o), board_config::kPanelInactiveState);
  }
  Play(PanelAnimator(h), board_config::kPanelActiveState);
  if (auto popup = Popup(h)) popup->UpdateCountLabels();
}

void PlayerHud::ShowPlayerPanel(bool slide, bool slideFirst) {
  ++showPanelCalls;
  GameManager* gmp = Controller();
  FadePlayerPanels(true);
  // The side panel slides only in a local match of two people that has at least one ply, and it is
  // given the outgoing index, so this block must stay ahead of NextPanel.
  if (gmp != nullptr && LocalPairMode(*gmp) && gmp->Links().match != nullptr && PlyCount(*gmp) > 0 && slide &&
      sidePanel != nullptr) {
    GameManager& gm = *gmp;
    if (slideFirst) sidePanel->SlideIn(activePanelIndex);
    const std::string status = gm.Links().match->GetSnapshot().StatusText;
    // All three must hold to hold back the second slide: the current card is the first power's,
    // the hand-over has returned, and the status text lacks the marker.
    const bool keep = CurrentCard(gm) == FirstPowerCard() && gm.boardInput.handOverReturned &&
                      status.find(board_config::kHudStatusMarker) == std::string::npos;
    if (!keep) sidePanel->SlideIn(activePanelIndex);
  }
  // This clears the outgoing player's flag, so it must come before the index moves. Left set,
  // BubbleShowing would go on offering an undo on that panel.
  if (auto popup = Popup(activePanelIndex)) popup->parentShown = false;
  activePanelIndex = NextPanel(activePanelIndex);
  HighlightActivePanel();
}

void PlayerHud::RefreshTurnIndicator() {
  ++refreshIndicatorCalls;
  FadePlayerPanels(false);
  GameManager* gm = Controller();
  const int p = activePanelIndex;
  // A computer's turn brightens the panels but brings up no bubble, as no person is there to tap
  // it.
  if (gm != nullptr && Human(*gm, p)) {
    if (auto popup = Popup(p)) {
      popup->PlayShowState();
      // The panel's show state brings its bubble and "Tap to undo" into
      // view, so a person sees what a tap there takes back.
      ShowBubbleGroup(p);
    }
  }
}

void PlayerHud::MarkActivePanel() {
  ++markActiveCalls;
  PlayPanelAnimation();
  const int h = activePanelIndex;
  if (h < 0 || h >= kMaxPanels) return;
  // Only the bubble's record changes here. LateUpdate sees that it differs from the drawn copy and
  // writes the sizes and colour to the texts. The range check above guards this array access.
  TurnBubble& b = bubbles[static_cast<std::size_t>(h)];
  b.childFontSize = kMarkedFontSize;
  b.childColour = platform::Color::white();
  b.fontSize = kMarkedFontSize;
  if (auto popup = Popup(h)) popup->PlayParentState();
}

void PlayerHud::SetupHudForMatch() {
  GameManager* gmp = Controller();
  if (gmp == nullptr) return;
  GameManager& gm = *gmp;
  // Offline, the index moves on to the next panel; online, it stays as it is. The relay lookup and
  // the turn refresh at the end run in both cases.
  if (!gm.Seats().isOnline) {
    const bool started = (PlayerOf(gm, 0) != nullptr && PlayerOf(gm, 0)->startFlag) ||
                         (PlayerOf(gm, 1) != nullptr && PlayerOf(gm, 1)->startFlag);
    if (LocalPairMode(gm) && !started && PlyCount(gm) > 0 && sidePanel != nullptr) {
      const int cur = gm.Turn().currentPlayer;
      const PlayerState* current = PlayerOf(gm, cur);
      const PlayerState* other = PlayerOf(gm, cur == 0 ? 1 : 0);
      const bool handedOver = gm.CardRules().handOverSwitch;
      // Collects the cases that hold back the slide. With the hand-over switch on, these are card
      // 60 for the current player or card 8 for either one. Apart from the switch, the first
      // power's card with card 9 as second holds it back when the last move was a non-diagonal
      // direction.
      bool except = false;
      if (current != nullptr && IsCard(current->cardName, 60) && handedOver) except = true;
      if (handedOver && ((current != nullptr && IsCard(current->cardName, 8)) ||
                         (other != nullptr && IsCard(other->cardName, 8)))) {
        except = true;
      }
      if (current != nullptr && current->cardName == FirstPowerCard() && IsCard(current->secondCardName, 9)) {
        const std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
        // Only a two-character entry is compared with the diagonal names. An empty history or an
        // entry of another length leaves the slide allowed.
        if (!history.empty() && history.back().size() == 2) {
          bool diagonal = false;
          for (auto [dx, dy] : {std::pair{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}) {
            diagonal = diagonal || history.back() == MatchEffects::DirectionName(dx, dy);
          }
          if (!diagonal) except = true;
        }
      }
      if (!except) sidePanel->SlideIn(activePanelIndex);
    }
    activePanelIndex = NextPanel(activePanelIndex);
    FadePlayerPanels(true);
    PlayPanelAnimation();
  }
  LookUpRelay();
  gm.RefreshTurnStart();
  gm.SetSettingsIdle();
}

void PlayerHud::LookUpRelay() {
  // Looked up only while no relay object is held. It may still be empty afterwards, so the online
  // undo tests it again before sending.
  if (localRelay.object() == nullptr) localRelay = GameManager::FindLocalRelay();
}

void PlayerHud::TakeUndo(GameManager& gm, int p, bool online) {
  const Ref<AnimatedPopup> popup = Popup(p);
  // This does the display's half of an undo: animation, fade, bubble, sound and log. It does not
  // take the turn back; the caller does that next, by a local undo or by a message through the
  // relay.
  gm.RefuseUndoUntilTurnChange();
  const Ref<platform::Animator> panel = PanelAnimator(p);
  // The undo animation depends on where the panel stands. From the shown state the popup's parent
  // flag must be cleared as well, or BubbleShowing would still be true after the undo.
  if (panel != nullptr && panel->GetCurrentAnimatorStateInfo(0).IsName(std::string(board_config::kPanelShownState))) {
    panel->Play(std::string(board_config::kPanelUndoFromShownState));
    if (popup != nullptr) popup->parentShown = false;
  } else {
    Play(panel, board_config::kPanelUndoFromOtherState);
  }
  FadePlayerPanels(true);
  if (popup != nullptr) {
    popup->UpdateCountLabels();
    popup->Hide();
  }
  GameManager::PlaySoundOneShot(std::string(board_config::kHudClickSound));
  const bool pending = gm.Busy()[BusyFlag::turnSwitchPending];
  gm.AddLogLine(std::string(online ? board_config::kOnlineUndoLogPrefix : board_config::kUndoLogPrefix) +
                BoolText(pending));
}

void PlayerHud::UndoFromHud(bool force) {
  GameManager* gmp = Controller();
  if (gmp == nullptr) return;
  GameManager& gm = *gmp;
  // 1.
  if (!gm.Links().turnChangeSwitch && !force) return;
  // 2, 3.
  LookUpRelay();
  if (gm.IsInputBlocked(false) || gm.Seats().isGameOver) return;
  // 4. Offline, or the forced undo on every device.
  if (!gm.Seats().isOnline || force) {
    // A forced undo takes this path in an online match too, so it acts on this device and sends
    // nothing through the relay from here.
    const int p = activePanelIndex;
    if (p < 0 || p >= PanelCount() || !Human(gm, p)) return;
    if (!BubbleShowing(p) && !force) return;
    // The display goes first, so the log line records the pending flag as it stood before the turn
    // was undone.
    TakeUndo(gm, p, false);
    gm.UndoLastTurn();
    return;
  }
  // 5. Online: only the seat whose turn it is (or was handed over to) asks.
  const int p = activePanelIndex;
  // After a hand-over the local seat number may no longer match the active panel, so the saved
  // seat is accepted too, but only while the hand-over is on or has returned.
  const bool mine = activePanelIndex == gm.Seats().localPlayer ||
                    (activePanelIndex == gm.Seats().savedLocalPlayer &&
                     (gm.CardRules().handOverSwitch || gm.boardInput.handOverReturned));
  if (!mine) return;
  // Both history counts must agree: 3 and 3 pass, 4 and 3 are refused, as is a turn switch still
  // pending.
  if (gm.Switches().playerOneHistoryCount != gm.Switches().playerTwoHistoryCount || gm.Busy()[BusyFlag::turnSwitchPending]) return;
  if (!BubbleShowing(p)) return;
  // Tested before TakeUndo, so that the panel does not show an undo that was never sent.
  if (localRelay.object() == nullptr) {
    platform::Debug::LogWarning("HUD undo: no local relay, the undo is not sent");
    return;
  }
  TakeUndo(gm, p, true);
  relay_senders::Send(relay_senders::senders.hudUndo, localRelay);
}

platform::IEnumerator PlayerHud::UndoRoutine() {
  for (;;) {
    GameManager* gm = Controller();
    // Waits a frame at a time while input is blocked, because UndoFromHud returns without effect
    // in that state even when forced. A missing controller ends the wait, and UndoFromHud then
    // returns at once.
    if (gm == nullptr || !gm->IsInputBlocked(false)) break;
    co_yield nullptr;
  }
  UndoFromHud(true);
  co_yield nullptr;
}

void PlayerHud::PlaySecondPanelAnimation() {
  if (playerTwoPanel != nullptr) Play(playerTwoPanel->GetComponent<platform::Animator>(), board_config::kPanelSecondState);
}

void PlayerHud::RebindAnimators() {
  // The true argument includes inactive objects, so the hidden third panel's animator is rebound
  // as well.
  for (const auto& animator : gameObject()->GetComponentsInChildren<platform::Animator>(true)) animator->Rebind();
}

void PlayerHud::LateUpdate() {
  // The third panel shows while the match has a third player.
  if (playerThreePanel != nullptr) {
    // Built panels are counted whether active or not, so hiding the third one does not change the
    // next frame's answer.
    const bool third = PanelCount() > 2;
    if (playerThreePanel->activeSelf() != third) playerThreePanel->SetActive(third);
  }
  // Each panel names its player, and the panel of the player the match
  // waits for stands out.
  GameManager* gm = Controller();
  int acting = activePanelIndex;
  if (gm != nullptr && gm->Links().match != nullptr) {
    // The snapshot numbers players from 1: player 2 gives panel 1. A value of 0 gives -1, which
    // fails the range check, and the active index is used instead. The result only picks the
    // highlighted face; the active index itself is untouched.
    const int toMove = gm->Links().match->GetSnapshot().CurrentPlayer - 1;
    if (toMove >= 0 && toMove < PanelCount()) acting = toMove;
  }
  for (int p = 0; p < kMaxPanels; ++p) {
    const Ref<platform::GameObject> panel = PanelObject(p);
    if (panel == nullptr) continue;
    if (auto face = panel->GetComponent<platform::Image>())
      face->set_color(p == acting ? kActivePanelColour : board_config::kHudPanelColour);
    const PlayerState* player = gm != nullptr ? PlayerOf(*gm, p) : nullptr;
    const std::string name =
        player != nullptr && !player->displayName.empty() ? player->displayName : "Player " + std::to_string(p + 1);
    if (auto label = panel->transform()->Find(kNameChild)) {
      // The text is written only when it differs, as this runs every frame.
      if (auto text = label->GetComponent<platform::Text>(); text != nullptr && text->text() != name) text->set_text(name);
    }
  }
  for (int p = 0; p < kMaxPanels; ++p) {
    const Ref<platform::GameObject> bubble = BubbleObject(p);
    if (bubble == nullptr) continue;
    // What a tap on the bubble does, while it does it (not while the bubble
    // shows an online match's clock).
    if (auto group = bubble->transform()->parent()) {
      if (auto takeBack = group->Find(kTakeBackChild)) {
        const bool offered = BubbleShowing(p);
        if (takeBack->gameObject()->activeSelf() != offered) takeBack->gameObject()->SetActive(offered);
      }
    }
    const TurnBubble& b = bubbles[static_cast<std::size_t>(p)];
    // Drawn only on a change, so that the count the popup writes stays.
    if (SameLook(b, drawn_[static_cast<std::size_t>(p)])) continue;
    // The copy is updated even if the texts below are not found, so the same look is not tried
    // again until the record changes.
    drawn_[static_cast<std::size_t>(p)] = b;
    if (auto text = bubble->GetComponent<platform::Text>()) {
      text->set_text(b.text);
      // A size of 0 means none was set, so the size given when the panel was built stays.
      if (b.fontSize > 0) text->set_fontSize(b.fontSize);
    }
    if (auto child = bubble->transform()->Find(std::string(board_config::kTurnMarkerChild))) {
      if (auto text = child->GetComponent<platform::Text>()) {
        text->set_text(b.childText);
        if (b.childFontSize > 0) text->set_fontSize(b.childFontSize);
        text->set_color(b.childColour);
      }
    }
  }
}

}  // namespace game
