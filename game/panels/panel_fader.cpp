/*
 * Shows the card pair panel, fills its two slots and slides it away again, mostly by driving the
 * one CanvasGroup on its own object. Start decides from stored settings whether the panel is
 * visible at once; otherwise a caller uses ShowPanel and PlayAppear. Both visible paths go through
 * MarkChosenCards, which looks up the two stored card names in the list and hands each match to
 * Fill. StartDismiss runs the exit as a coroutine, and `isHidden` turns true only at its end, so a
 * reader of that flag can wait for the panel to be gone.
 */
#include "game/panels/panel_fader.h"

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/names/board_config.h"
#include "game/controller/game_manager.h"
#include "game/names/network_config.h"
#include "game/controller/presentation_config.h"
#include "game/model/presentation_state.h"
#include "game/records/setup_entry.h"
#include "match/game_match.h"
#include "platform/audio/audio.h"
#include "platform/core/prefs.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = panel_fader_config;
using platform::LeanTween;
using platform::Ref;
using platform::WaitForSeconds;

namespace {

std::string S(std::string_view v) { return std::string(v); }

// Picks the name by the current language; a language that is neither of the two gives an empty
// string, which then clears the label.
std::string DisplayName(const SetupEntry& entry) {
  const std::string& language = app::Localization::CurrentLanguage();
  std::string name;
  if (language == board_config::kFirstLanguage) {
    name = entry.englishName;
  } else if (language == board_config::kSecondLanguage) {
    name = entry.germanName;
  }
  return classlib::ToUpperInvariant(name);
}

// Writes one entry into one slot. Each target may be null and is then skipped, and an entry
// without a texture leaves the previous picture standing.
void Fill(const SetupEntry& entry, const Ref<platform::Image>& image, const Ref<platform::Text>& textLabel,
          const Ref<platform::Text>& nameLabel, std::string_view prefix) {
  if (image != nullptr && entry.badgeTexture != nullptr) {
    const Ref<platform::Texture2D>& t = entry.badgeTexture;
    // The sprite covers the whole texture, with its pivot in the centre.
    image->set_overrideSprite(platform::Sprite::Create(
        t, platform::Rect(0.0f, 0.0f, static_cast<float>(t->width()), static_cast<float>(t->height())),
        {0.5f, 0.5f}));
  }
  if (textLabel != nullptr) textLabel->set_text(S(prefix) + entry.cardText);
  if (nameLabel != nullptr) {
    const std::string name = DisplayName(entry);
    nameLabel->set_text(name);
    // The label's first child may carry a second text, such as a shadow, which has to show the
    // same name.
    if (nameLabel->transform()->childCount() > 0) {
      if (const Ref<platform::Text> second = nameLabel->transform()->GetChild(0)->GetComponent<platform::Text>())
        second->set_text(name);
    }
  }
}

}  // namespace

Ref<platform::CanvasGroup> PanelFader::Group() const { return GetComponent<platform::CanvasGroup>(); }

void PanelFader::Start() {
  // A setting that was never stored reads as empty, matches none of the modes and so leaves the
  // panel hidden.
  const std::string mode = app::ProtectedPrefs::GetStringOrDefault(S(cfg::kGameModeKey), "");
  const bool modeShows = mode == cfg::kPlayMode || mode == cfg::kStageMode || mode == cfg::kOnlineMode;
  const bool covered = app::ProtectedPrefs::GetStringOrDefault(S(cfg::kLoadingCoverKey), "") == cfg::kLoadingCoverShown;
  const Ref<platform::CanvasGroup> group = Group();
  if (showOnStart && modeShows && covered) {
    if (badge != nullptr) {
      if (const Ref<platform::CanvasGroup> b = badge->GetComponent<platform::CanvasGroup>()) b->set_alpha(1.0f);
    }
    if (group != nullptr) {
      group->set_alpha(1.0f);
      group->set_interactable(true);
      group->set_blocksRaycasts(true);
    }
    MarkChosenCards();
    if (autoDismiss) StartDismiss();
    // The dismissal started above waits at least half a second before it sets this flag, so
    // clearing it here cannot undo its result.
    isHidden = false;
    return;
  }
  if (group != nullptr) {
    group->set_alpha(0.0f);
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
  }
  // A panel that would slide away by itself but was never shown has nothing
  // to slide: it counts as gone at once, so that nothing waits for it.
  isHidden = autoDismiss;
}

void PanelFader::ShowPanel() {
  if (const Ref<platform::CanvasGroup> group = Group()) {
    group->set_alpha(0.001f);
    group->set_interactable(true);
    group->set_blocksRaycasts(true);
  }
}

void PanelFader::MarkChosenCards() {
  // Stored names and entry names are both upper-cased, so "tinker" finds "Tinker".
  firstCard = classlib::ToUpperInvariant(app::ProtectedPrefs::GetStringOrDefault(S(config::kCardKeyFirst), ""));
  secondCard = classlib::ToUpperInvariant(app::ProtectedPrefs::GetStringOrDefault(S(config::kCardKeySecond), ""));
  if (cardList == nullptr) return;
  bool firstFound = false;
  bool secondFound = false;
  // The two slots are matched independently, because both players may have chosen the same card.
  // For each slot the first matching entry wins, and a name without a match leaves its slot as it
  // was.
  for (const SetupEntry& entry : cardList->entries) {
    const std::string name = classlib::ToUpperInvariant(entry.name);
    if (!firstFound && name == firstCard) {
      Fill(entry, firstImage, firstTextLabel, firstNameLabel, cfg::kFirstTextPrefix);
      firstFound = true;
    }
    if (!secondFound && name == secondCard) {
      Fill(entry, secondImage, secondTextLabel, secondNameLabel, cfg::kSecondTextPrefix);
      secondFound = true;
    }
    if (firstFound && secondFound) break;
  }
}

void PanelFader::PlayAppear() {
  GameManager::PlaySoundOneShot(S(cfg::kAppearSound));  // when the sound switch is on
  MarkChosenCards();
  const Ref<platform::CanvasGroup> group = Group();
  if (group != nullptr) {
    group->set_interactable(true);
    group->set_blocksRaycasts(true);
  }
  // Entries may be null and are passed over.
  for (const Ref<platform::GameObject>& object : hideOnAppear)
    if (object != nullptr) object->SetActive(false);
  if (group != nullptr) LeanTween::alphaCanvas(group, 1.0f, 0.5f);
  StartCoroutine(AppearRoutine());
}

// Counted from PlayAppear: the panel fades in until 0.5 s, the badge grows and glows until 1.0 s,
// then shrinks and dims until 1.5 s. The waits repeat the tween lengths, so a change to one needs
// the same change to the other.
platform::IEnumerator PanelFader::AppearRoutine() {
  co_yield WaitForSeconds(0.5f);
  for (const Ref<platform::ParticleSystem>& p : particles)
    if (p != nullptr) p->Play();
  if (badge != nullptr) {
    if (const Ref<platform::CanvasGroup> b = badge->GetComponent<platform::CanvasGroup>()) b->set_alpha(1.0f);
    if (const Ref<platform::RectTransform> r = badge->GetComponent<platform::RectTransform>())
      LeanTween::scale(r, platform::Vector3::one(), 0.5f).setEaseOutBack();
  }
  LeanTween::value(gameObject(), [this](float v) { SetGlow(v); }, 0.5f, 1.0f, 0.5f);
  co_yield WaitForSeconds(0.5f);
  LeanTween::value(gameObject(), [this](float v) { SetGlow(v); }, 1.0f, 0.5f, 0.5f);
  if (badge != nullptr) {
    if (const Ref<platform::RectTransform> r = badge->GetComponent<platform::RectTransform>())
      LeanTween::scale(r, {0.5f, 0.5f, 0.5f}, 0.5f).setEaseInBack();
  }
  co_yield nullptr;
}

// Called for each step of the glow tweens; the value goes into all four channels, alpha included.
void PanelFader::SetGlow(float v) {
  if (badge == nullptr) return;
  if (const Ref<platform::Material> m = badge->material()) m->SetColor(S(cfg::kGlowProperty), {v, v, v, v});
}

void PanelFader::StartDismiss() { StartCoroutine(DismissRoutine()); }

// Once any wait for the script is over, the slide runs from 0.5 s to 2.0 s and the fade from 1.5 s
// to 2.0 s, so both end together just before `isHidden` is set.
platform::IEnumerator PanelFader::DismissRoutine() {
  if (board_config::ScriptModeOn(app::ProtectedPrefs::GetStringOrDefault(S(board_config::kScriptModeKey), ""))) {
    // Waits (for as long as the panel lives) for the controller and then for
    // its scripted sequence to begin.
    Ref<GameManager> gm;
    // The controller may appear later than the panel, so it is looked up by name again each frame
    // until found.
    while (gm == nullptr) {
      if (const Ref<platform::GameObject> o =
              platform::GameObject::Find(S(match::GameMatch::kControllerObjectName)))
        gm = o->GetComponent<GameManager>();
      if (gm == nullptr) co_yield nullptr;
    }
    // Begun: its fast-forward runs or has handed over (a short one may end
    // between two looks).
    while (gm != nullptr && !gm->Presentation().sequenceFastForwarding && !gm->Presentation().sequenceHandedOver) co_yield nullptr;
  }
  co_yield WaitForSeconds(0.5f);  // the half second either way
  if (const Ref<platform::RectTransform> rect = GetComponent<platform::RectTransform>())
    LeanTween::moveY(rect, 3000.0f, 1.5f).setEaseInQuad();
  co_yield WaitForSeconds(1.0f);
  const Ref<platform::CanvasGroup> group = Group();
  if (group != nullptr) {
    LeanTween::alphaCanvas(group, 0.0f, 0.5f);
    // Input is released as the fade begins, so the vanishing panel no longer catches clicks meant
    // for what lies behind it.
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
  }
  co_yield WaitForSeconds(0.5f);
  // Makes the end value exact, whatever the last tween step left.
  if (group != nullptr) group->set_alpha(0.0f);
  isHidden = true;
}

}  // namespace game
