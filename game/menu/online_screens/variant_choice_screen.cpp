/*
 * Gives each device a waiting or a choosing part in the card choice, then takes the screen from
 * the notice through the choice to the hand-over. The part is kept in stored settings, so Start,
 * Update, ShowNotice and the host's checks read the same keys again instead of passing a state
 * around. What the player does goes out through the local relay; the other device's doings come
 * back in through ShowNotice, SaveChoice and StartFlow. The notice must come first, since it sets
 * the two card names that a choice is made from and checked against, and a choice must be accepted
 * before a confirmation is.
 */
#include "game/menu/online_screens/variant_choice_screen.h"

#include <ctime>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include "game/online/network_relay.h"
#include "game/panels/panel_fader.h"
#include "game/records/setup_entry.h"
#include "platform/core/core.h"
#include "platform/system/culture.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = menu_config;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }
std::string Get(std::string_view key) { return app::ProtectedPrefs::GetString(S(key)); }
void Set(std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); }
std::string Upper(const std::string& text) { return platform::CultureInfo::CurrentCulture().ToUpper(text); }
void Log(const std::string& line) { platform::Debug::Log("Variant screen: " + line); }
void Fail(const std::string& line) { platform::Debug::LogError("Variant screen: " + line); }

constexpr int kEaseOutExpo = 18;

int LocalClockSecond() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_sec;
}

// The rect spans the whole texture in pixels, so a 32 by 48 texture gives a rect at 0, 0 of 32 by
// 48. Without a texture the result is a null sprite, which callers pass on as it is.
Ref<platform::Sprite> WholeSprite(const Ref<platform::Texture2D>& texture, platform::Vector2 pivot) {
  if (texture == nullptr) return nullptr;
  return platform::Sprite::Create(
      texture, platform::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())), pivot);
}

void SetActive(const Ref<platform::GameObject>& go, bool active) {
  if (go != nullptr) go->SetActive(active);
}

}  // namespace

VariantChoiceScreen::VariantChoiceScreen() {
  // A function-local static is initialised once, so building further screens does not register the
  // routines again.
  static const bool registered = [] {
    RegisterCoroutine<VariantChoiceScreen>("DelayedEmptyNoticeRoutine", &VariantChoiceScreen::DelayedEmptyNoticeRoutine);
    RegisterCoroutine<VariantChoiceScreen>("AutoConfirmRoutine", &VariantChoiceScreen::AutoConfirmRoutine);
    return true;
  }();
  (void)registered;
}

// Nothing is written to or read from the network state; the screen's messages travel as relay
// calls.
bool VariantChoiceScreen::OnSerialize(platform::NetworkWriter&, bool) { return false; }
void VariantChoiceScreen::OnDeserialize(platform::NetworkReader&, bool) {}

bool VariantChoiceScreen::FriendMatch() const { return Get(cfg::kFriendMatchKey) == cfg::kFriendMatchOn; }
bool VariantChoiceScreen::IsCreator() const { return FriendMatch() && Get(cfg::kFriendRoleKey) == cfg::kCreator; }
bool VariantChoiceScreen::IsJoiner() const { return FriendMatch() && Get(cfg::kFriendRoleKey) == cfg::kJoiner; }

// Searches afresh on each call and caches nothing, so a player object that appears later is found
// by the next call. The result is null until the local player has its connection, and callers have
// to handle that.
Ref<NetworkRelay> VariantChoiceScreen::FindLocalRelay() {
  const std::string role = Get(cfg::kNetworkRoleKey);
  for (const auto& object : platform::GameObject::FindGameObjectsWithTag(cfg::kPlayerTag)) {
    Ref<NetworkRelay> relay = object->GetComponent<NetworkRelay>();
    if (relay == nullptr) continue;
    // On the host every player object has a connection to its client; the
    // host's own is the one over the local connection.
    if (role == cfg::kHostRole && relay->isServer() && relay->connectionToClient() != nullptr &&
        relay->connectionToClient()->isLocal()) return relay;
    if (role == cfg::kClientRole && relay->isClient() && relay->connectionToServer() != nullptr) return relay;
  }
  return nullptr;
}

// Only the visibility and the clicks change; the object stays active. That matters for a creator
// who waits: its screen is hidden while Update still has to time the pairing.
void VariantChoiceScreen::ShowScreen(bool shown) {
  if (Ref<platform::CanvasGroup> group = gameObject()->GetComponent<platform::CanvasGroup>()) {
    group->set_alpha(shown ? 1.0f : 0.0f);
    group->set_blocksRaycasts(shown);
  }
}

// The result is false only when there is no local relay. EnterChoosingRole treats that as an error
// for a joiner, while the other callers go on without the status.
bool VariantChoiceScreen::SendSharedStatus(bool waiting) {
  Ref<NetworkRelay> relay = FindLocalRelay();
  if (relay == nullptr) {
    Fail("no local relay to send the shared status through");
    return false;
  }
  relay->CallCmdSetSharedStatus(S(waiting ? cfg::kSharedStatusWaiting : cfg::kSharedStatusReady));
  return true;
}

void VariantChoiceScreen::Start() {
  // Everything is switched off first, so that only the role entered below decides what is seen.
  SetActive(waitingPanel, false);
  SetActive(introPanel, false);
  SetActive(choicePanel, false);
  SetActive(joinerWaitObject, false);
  settled = false;
  if (!app::ProtectedPrefs::HasKey(S(cfg::kNetworkRoleKey))) return;
  if (IsCreator()) {
    const int second = clockSecond ? clockSecond() : LocalClockSecond();
    // An odd second makes the creator the chooser, an even one makes it wait: 7 % 2 is 1, so it
    // chooses; 8 % 2 is 0, so it waits. The variant is stored before the role is entered because
    // Update and ShowNotice read it back. settled stays false on purpose here, as Update still has
    // to send the other variant.
    if (second % 2 != 0) {
      Set(cfg::kOwnVariantKey, cfg::kChoosingVariant);
      EnterChoosingRole();
    } else {
      Set(cfg::kOwnVariantKey, cfg::kWaitingVariant);
      EnterWaitingRole();
    }
    return;
  }
  if (IsJoiner()) {
    // The variant may already be stored when the screen starts, and then the joiner enters its
    // role at once. Otherwise the routine shows the wait and reports it, while Update watches for
    // the variant.
    const std::string assigned = Get(cfg::kAssignedVariantKey);
    if (assigned == cfg::kWaitingVariant) {
      settled = true;
      EnterWaitingRole();
    } else if (assigned == cfg::kChoosingVariant) {
      settled = true;
      EnterChoosingRole();
    } else {
      StartCoroutine(JoinerWaitRoutine());
    }
    return;
  }
  if (Get(cfg::kFriendMatchKey) == cfg::kSwitchOff || !FriendMatch()) {
    const std::string role = Get(cfg::kNetworkRoleKey);
    if (role == cfg::kHostRole) EnterWaitingRole();
    else if (role == cfg::kClientRole) EnterChoosingRole();
  }
}

// The waiting device hides the screen until ShowWaitingNotice has two cards to show.
void VariantChoiceScreen::EnterWaitingRole() {
  SetActive(joinerWaitObject, false);
  if (IsJoiner()) SendSharedStatus(false);
  ShowScreen(false);
}

void VariantChoiceScreen::EnterChoosingRole() {
  try {
    ShowScreen(true);
    SetActive(joinerWaitObject, false);
    // The exception is caught below, so a missing relay is logged and does not leave Start or
    // Update. The intro panel then stays off, because it is switched on only after the status was
    // sent.
    if (IsJoiner() && !SendSharedStatus(false)) throw classlib::InvalidOperationError("no local relay");
    SetActive(introPanel, true);
  } catch (const std::exception& error) {
    platform::Debug::LogException(error);
    Fail("entering the choosing role failed");
    Fail(error.what());
  }
}

void VariantChoiceScreen::OnEnable() {
  if (leaveButton != nullptr) leaveButton->onClick().AddListener(this, &VariantChoiceScreen::OnLeaveButton);
  if (chooseFirstButton != nullptr) chooseFirstButton->onClick().AddListener(this, &VariantChoiceScreen::OnChooseFirst);
  if (chooseSecondButton != nullptr) chooseSecondButton->onClick().AddListener(this, &VariantChoiceScreen::OnChooseSecond);
  if (confirmButton != nullptr) confirmButton->onClick().AddListener(this, &VariantChoiceScreen::OnConfirmButton);
}

// Clears the listeners that OnEnable adds. Without this, each disabling and enabling would add
// another set, and one press would run its handler several times.
void VariantChoiceScreen::OnDisable() {
  for (const Ref<platform::Button>& b : {leaveButton, chooseFirstButton, chooseSecondButton, confirmButton})
    if (b != nullptr) b->onClick().RemoveAllListeners();
}

// Runs until settled is true. For a creator it times the pairing and sends the joiner's variant;
// for a joiner it polls the stored setting. In a public match neither branch applies.
void VariantChoiceScreen::Update() {
  if (settled) return;
  if (IsCreator()) {
    const auto players = platform::GameObject::FindGameObjectsWithTag(cfg::kPlayerTag);
    // The time must be unbroken: if a player drops out after 4 s, the timer stops, and the count
    // starts from zero when both are there again.
    if (players.size() != 2) {
      pairTimerRunning = false;
      return;
    }
    const float now = platform::Time::realtimeSinceStartup();
    if (!pairTimerRunning) {
      pairTimerRunning = true;
      pairSince = now;
      return;
    }
    // The comparison is strict. With a pairing time of 5 s and a start at 10.0, a frame at 15.0
    // still returns and the first later one goes on.
    if (now - pairSince <= cfg::kPairingSeconds) return;
    Ref<NetworkRelay> relay = FindLocalRelay();
    // Returning before settled is set lets the next frame try again. Once a relay is found,
    // settled is set ahead of the call, so the variant is sent once.
    if (relay == nullptr) return;
    settled = true;
    const std::string own = Get(cfg::kOwnVariantKey);
    // The joiner gets the opposite of the creator's own variant, so that one device waits and the
    // other chooses.
    if (own == cfg::kWaitingVariant) relay->CallCmdSetAssignedVariant(S(cfg::kChoosingVariant));
    else if (own == cfg::kChoosingVariant) relay->CallCmdSetAssignedVariant(S(cfg::kWaitingVariant));
    return;
  }
  if (IsJoiner()) {
    const std::string assigned = Get(cfg::kAssignedVariantKey);
    if (assigned == cfg::kWaitingVariant) {
      settled = true;
      EnterWaitingRole();
    } else if (assigned == cfg::kChoosingVariant) {
      settled = true;
      EnterChoosingRole();
    }
  }
}

// Looks for the relay once a frame until it appears or the time limit passes. A timeout ends only
// this routine: settled is untouched, so Update keeps watching for the variant.
platform::IEnumerator VariantChoiceScreen::JoinerWaitRoutine() {
  ShowScreen(true);
  SetActive(joinerWaitObject, true);
  Ref<NetworkRelay> relay;
  const float started = platform::Time::realtimeSinceStartup();
  while ((relay = FindLocalRelay()) == nullptr) {
    if (platform::Time::realtimeSinceStartup() - started > cfg::kRelayWaitSeconds) {
      Fail("no connection to the other device; the joining device stops waiting");
      co_return;
    }
    co_yield nullptr;
  }
  relay->CallCmdSetSharedStatus(S(cfg::kSharedStatusWaiting));
  co_yield nullptr;
}

// Returns the first entry with a matching name, or null. The pointer leads into the entry list
// itself, so it must not be kept across a change to that list.
const SetupEntry* VariantChoiceScreen::FindEntry(const std::string& card, bool drawn) const {
  if (entries == nullptr) return nullptr;
  // The relay carries catalogue names; the entry list keeps its own case.
  const std::string wanted = drawn ? S(cfg::kRandomEntryName) : Upper(card);
  for (const SetupEntry& entry : entries->entries)
    if (Upper(entry.name) == wanted) return &entry;
  return nullptr;
}

void VariantChoiceScreen::ShowNotice(const std::string& first, const std::string& second, bool firstDrawn,
                                     bool secondDrawn) {
  if (IsCreator()) {
    SetActive(joinerWaitObject, false);
    const std::string own = Get(cfg::kOwnVariantKey);
    if (own == cfg::kWaitingVariant) ShowWaitingNotice(first, second, firstDrawn, secondDrawn);
    else if (own == cfg::kChoosingVariant) ShowChoosingNotice(first, second, firstDrawn, secondDrawn);
    return;
  }
  if (IsJoiner()) {
    // The notice can arrive before Update has seen the assigned variant. Settling here keeps
    // Update from entering the role afterwards, which would hide the waiting pictures or open the
    // intro over the choice.
    settled = true;
    SetActive(joinerWaitObject, false);
    SendSharedStatus(false);
    const std::string assigned = Get(cfg::kAssignedVariantKey);
    if (assigned == cfg::kWaitingVariant) ShowWaitingNotice(first, second, firstDrawn, secondDrawn);
    else if (assigned == cfg::kChoosingVariant) ShowChoosingNotice(first, second, firstDrawn, secondDrawn);
    return;
  }
  const std::string role = Get(cfg::kNetworkRoleKey);
  if (role == cfg::kClientRole) ShowChoosingNotice(first, second, firstDrawn, secondDrawn);
  else if (role == cfg::kHostRole) ShowWaitingNotice(first, second, firstDrawn, secondDrawn);
}

void VariantChoiceScreen::ShowChoosingNotice(const std::string& first, const std::string& second, bool firstDrawn,
                                             bool secondDrawn) {
  // The panels change before the cards are looked up, so a notice with unknown cards still opens
  // the choice panel but plays no sound. The screen itself was made visible by EnterChoosingRole.
  SetActive(introPanel, false);
  SetActive(choicePanel, true);
  if (!ShowChoiceNotice(first, second, firstDrawn, secondDrawn)) return;
  // The notice sound is heard whatever the sound switch holds.
  menu_sound::PlayOneShotAlways(cfg::kNoticeSound);
}

void VariantChoiceScreen::ShowWaitingNotice(const std::string& first, const std::string& second, bool firstDrawn,
                                            bool secondDrawn) {
  // The names are kept before anything can fail, because HostAcceptsChoice compares against them
  // even when a picture is missing.
  firstCard = first;
  secondCard = second;
  const SetupEntry* a = FindEntry(first, firstDrawn);
  const SetupEntry* b = FindEntry(second, secondDrawn);
  // It is both pictures or none: if one entry or image is missing, the screen is not shown and the
  // waiting panel stays off.
  if (a == nullptr || b == nullptr || waitFirstPicture == nullptr || waitSecondPicture == nullptr) {
    Fail("no card entry or picture for the notice of " + first + " and " + second);
    return;
  }
  waitFirstPicture->set_overrideSprite(WholeSprite(a->itemTexture, platform::Vector2(0.5f, 0.5f)));
  waitSecondPicture->set_overrideSprite(WholeSprite(b->itemTexture, platform::Vector2(0.5f, 0.5f)));
  SetActive(joinerWaitObject, false);
  if (Get(cfg::kFriendRoleKey) == cfg::kJoiner) SendSharedStatus(false);
  ShowScreen(true);
  SetActive(waitingPanel, true);
}

bool VariantChoiceScreen::ShowChoiceNotice(const std::string& first, const std::string& second, bool firstDrawn,
                                           bool secondDrawn) {
  firstCard = first;
  secondCard = second;
  const std::string& language = app::Localization::CurrentLanguage();
  // Each card is filled separately and before the check below, so a card that was found gets its
  // texts even if the other was not.
  auto fill = [&](const SetupEntry* entry, const Ref<platform::Text>& cardText, const Ref<platform::Text>& title,
                  const Ref<platform::Image>& badge) {
    if (entry == nullptr) return;
    if (cardText != nullptr) cardText->set_text(entry->cardText);
    // Titles exist for two languages only; with another one the label keeps the text it had.
    if (title != nullptr && (language == cfg::kEnglishLanguage || language == cfg::kGermanLanguage)) {
      const std::string shown = Upper(language == cfg::kEnglishLanguage ? entry->englishName : entry->germanName);
      title->set_text(shown);
      // The title's first child may hold a second label, which must carry the same text as the
      // title.
      if (title->transform()->childCount() > 0)
        if (auto copy = title->transform()->GetChild(0)->gameObject()->GetComponent<platform::Text>()) copy->set_text(shown);
    }
    if (badge != nullptr) badge->set_overrideSprite(WholeSprite(entry->badgeTexture, platform::Vector2(0.5f, 0.5f)));
  };
  const SetupEntry* a = FindEntry(first, firstDrawn);
  const SetupEntry* b = FindEntry(second, secondDrawn);
  fill(a, firstCardText, firstTitle, firstBadge);
  fill(b, secondCardText, secondTitle, secondBadge);
  if (a == nullptr || b == nullptr || choiceFirstPicture == nullptr || choiceSecondPicture == nullptr) {
    Fail("no card entry or picture for the notice of " + first + " and " + second);
    return false;
  }
  choiceFirstPicture->set_overrideSprite(WholeSprite(a->itemTexture, platform::Vector2(0.5f, 0.5f)));
  choiceSecondPicture->set_overrideSprite(WholeSprite(b->itemTexture, platform::Vector2(0.5f, 0.5f)));
  return true;
}

// A value of 1 picks the first card and any other value the second. The player may call this
// repeatedly before confirming, and each call sends the pair again.
void VariantChoiceScreen::Choose(int which) {
  menu_sound::PlayOneShot(cfg::kSelectSound);
  chosenCard = which == 1 ? firstCard : secondCard;
  const std::string other = which == 1 ? secondCard : firstCard;
  Ref<NetworkRelay> relay = FindLocalRelay();
  if (relay == nullptr) {
    Fail("no local relay to send the choice through");
    return;
  }
  // The chosen card goes last, since the second place is the second player's. With A and B in the
  // notice, picking A sends B, A and picking B sends A, B.
  relay->CallCmdSaveVariantChoice(other, chosenCard);
  Ref<platform::Sprite> chosen = WholeSprite(chosenMarkTexture, platform::Vector2(1, 1));
  Ref<platform::Sprite> unchosen = WholeSprite(otherMarkTexture, platform::Vector2(1, 1));
  if (firstMark != nullptr) firstMark->set_overrideSprite(which == 1 ? chosen : unchosen);
  if (secondMark != nullptr) secondMark->set_overrideSprite(which == 1 ? unchosen : chosen);
  // Confirming becomes possible only after a choice was sent; without a relay the method has
  // returned before this.
  if (confirmButton != nullptr) confirmButton->set_interactable(true);
}

void VariantChoiceScreen::OnConfirmButton() {
  menu_sound::PlayOneShot(cfg::kClickSound);
  // The button is locked before the call goes out, so a second press cannot send another
  // confirmation. Choosing a card again unlocks it.
  if (confirmButton != nullptr) confirmButton->set_interactable(false);
  Ref<NetworkRelay> relay = FindLocalRelay();
  if (relay == nullptr) {
    Fail("no local relay to send the confirmation through");
    return;
  }
  relay->CallCmdStartVariantFlow();
}

// Stores the pair as the relay delivers it, with the chooser's card already in second place.
void VariantChoiceScreen::SaveChoice(const std::string& first, const std::string& second) {
  Set(cfg::kFirstCardKey, first);
  Set(cfg::kSecondCardKey, second);
}

void VariantChoiceScreen::StartFlow() { StartCoroutine(FlowRoutine()); }

// Takes about 3 s: after 1 s the panel slides and the card panel opens, and 2 s later the start
// request is written. The second wait is as long as the slide, so the request does not come while
// the panel is still moving.
platform::IEnumerator VariantChoiceScreen::FlowRoutine() {
  co_yield platform::WaitForSeconds(1.0f);
  if (slidePanel != nullptr) platform::LeanTween::moveLocalX(slidePanel, -1275, 2).setEase(kEaseOutExpo);
  if (Ref<platform::CanvasGroup> group = gameObject()->GetComponent<platform::CanvasGroup>()) group->set_alpha(0);
  if (nextPanel != nullptr) nextPanel->ShowPanel();
  Set(cfg::kCardPanelStateKey, cfg::kCardPanelOpen);
  if (nextPanel != nullptr) nextPanel->PlayAppear();
  if (menu_sound::SoundOn()) {
    if (auto menu = menu_sound::Emitter(cfg::kMenuMusicName)) {
      menu->SetParameter(S(cfg::kMusicStageParameter), 1.0f);
      menu_sound::ApplyMusicVolume(*menu);
    }
    Log("menu music at its match stage");
  }
  co_yield platform::WaitForSeconds(2.0f);
  Set(cfg::kStartRequestKey, cfg::kStartRequested);
  co_yield nullptr;
}

void VariantChoiceScreen::OnLeaveButton() {
  menu_sound::PlayOneShot(cfg::kClickSound);
  // Leaving is only requested here through a stored setting; the screen does not close or
  // disconnect anything itself.
  Set(cfg::kLeaveRequestKey, cfg::kLeaveRequested);
}

platform::IEnumerator VariantChoiceScreen::DelayedEmptyNoticeRoutine() {
  co_yield platform::WaitForSeconds(4.0f);
  ShowNotice("", "", false, false);
}

platform::IEnumerator VariantChoiceScreen::AutoConfirmRoutine() {
  co_yield platform::WaitForSeconds(2.0f);
  // Goes through the button's own handler, so the lock on the button and the host's checks apply
  // as for a real press.
  OnConfirmButton();
}

// ---- the host's checks ----

// The seats are the match's (NetworkRelay::SeatOfConnection): the device
// that sets the cards up holds the first, the chooser the second, whichever
// device hosts.
int VariantChoiceScreen::ChooserSeat() const {
  if (!FriendMatch()) return 1;  // the host waits, the client chooses
  const std::string hostVariant = IsCreator() ? Get(cfg::kOwnVariantKey) : IsJoiner() ? Get(cfg::kAssignedVariantKey) : "";
  // Either variant gives seat 1, because seats follow the roles and not the devices. The stored
  // variant only tells whether the roles are known yet; until then the result is -1.
  return hostVariant == cfg::kWaitingVariant || hostVariant == cfg::kChoosingVariant ? 1 : -1;
}

bool VariantChoiceScreen::HostAcceptsNotice(int seat) const {
  const int chooser = ChooserSeat();
  // With the chooser at seat 1 only seat 0 may send the notice. The unknown case needs its own
  // test, since 1 - (-1) would give seat 2.
  if (chooser < 0 || seat != 1 - chooser) {
    Fail("a card notice from seat " + std::to_string(seat) + " refused: " +
         (chooser < 0 ? std::string("no seat has its variant yet") : "seat " + std::to_string(1 - chooser) + " sets the cards up"));
    return false;
  }
  return true;
}

// There are two seats, 0 and 1, so when the host is the joiner the creator has the other one: host
// seat 1 gives 1 - 1 = 0. A public match has no creator and gives -1.
int VariantChoiceScreen::CreatorSeat() const {
  if (ChooserSeat() < 0) return -1;
  const int host = NetworkRelay::HostSeat();
  if (IsCreator()) return host;
  if (IsJoiner()) return 1 - host;
  return -1;
}

bool VariantChoiceScreen::HostAcceptsChoice(int seat, const std::string& first, const std::string& second) {
  const int chooser = ChooserSeat();
  if (chooser < 0 || seat != chooser) {
    Fail("a choice from seat " + std::to_string(seat) + " refused: seat " + std::to_string(chooser) + " chooses");
    return false;
  }
  // The two cards may come in either order, because the order says which one was chosen. The test
  // for an empty name refuses choices made before a notice has set the cards.
  const bool noticeCards = !firstCard.empty() && ((first == firstCard && second == secondCard) ||
                                                  (first == secondCard && second == firstCard));
  if (!noticeCards) {
    Fail("a choice of " + first + " and " + second + " refused: the notice named " + firstCard + " and " + secondCard);
    return false;
  }
  // HostAcceptsFlow needs this flag. A later refused choice does not clear it, so a confirmation
  // then still stands on the choice accepted before.
  hostChoiceAccepted_ = true;
  return true;
}

bool VariantChoiceScreen::HostAcceptsFlow(int seat) {
  const int chooser = ChooserSeat();
  if (chooser < 0 || seat != chooser) {
    Fail("a confirmation from seat " + std::to_string(seat) + " refused: seat " + std::to_string(chooser) + " chooses");
    return false;
  }
  // Coming from the right seat is not enough: without an accepted choice the hand-over would start
  // with no stored pair.
  if (!hostChoiceAccepted_) {
    Fail("a confirmation before any choice refused");
    return false;
  }
  return true;
}

// In a public match CreatorSeat is -1, so an assigned variant is refused from either seat.
bool VariantChoiceScreen::HostAcceptsAssignedVariant(int seat) const {
  const int creator = CreatorSeat();
  if (creator < 0 || seat != creator) {
    Fail("an assigned variant from seat " + std::to_string(seat) + " refused: the creator sits at seat " +
         std::to_string(creator));
    return false;
  }
  return true;
}

}  // namespace game
