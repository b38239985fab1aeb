/*
 * Draws the two cards of the coming match, shows the stored pair and plays their videos. Stored
 * settings link the parts: PickRandomCards writes two card names there, and Start reads them back
 * in upper case for ShowChosenCards and PlayCardVideo to match against the entry list. Start must
 * therefore run before the slots are filled, since it also finds the widgets by object name.
 * Playing and closing a video share the videoPlaying flag, the fade of the screen's canvas group
 * and the music volume, which is touched only while the sound switch is on.
 */
#include "game/panels/card_selection_screen.h"

#include <algorithm>
#include <limits>

#include "app/localization/localization.h"
#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/names/board_config.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/panels/title_panels_config.h"
#include "game/names/scene_names.h"
#include "game/records/setup_entry.h"
#include "match/game_match.h"
#include "rules/powers/drawing.h"
#include "platform/audio/emitter.h"
#include "platform/core/debug.h"
#include "platform/core/math.h"
#include "platform/services/video.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = card_selection_config;
namespace vc = video_config;
namespace tc = title_config;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }

bool SoundOn() {
  // The switch is read from the store's backend directly, not through the ProtectedPrefs getters
  // used for the other settings, so whoever writes it must write there too. Any text other than
  // the exact on text counts as off.
  return app::ProtectedPrefs::Store().Backend().GetString(S(tc::kSoundSwitchKey)) == tc::kSoundOnText;
}

float StoredMusicVolume() { return app::ProtectedPrefs::GetFloatOrDefault(S(tc::kMusicVolumeKey), 1.0f); }

// A card-group setting never stored counts as on for groups 1 to 4, as the
// settings' toggles show it (the pair setting has no default).
bool GroupOn(std::size_t k) {
  const std::string key = S(tc::kCardGroupKeys[k]);
  // Indexes 0 to 3 are groups 1 to 4 and default to on; index 4, the pair setting, comes out as
  // off.
  if (!app::ProtectedPrefs::HasKey(key)) return k < 4;
  return app::ProtectedPrefs::GetString(key) == tc::kToggleOnText;
}

void StoreCards(const std::string& first, const std::string& second) {
  app::ProtectedPrefs::SetString(S(config::kCardKeyFirst), first);
  app::ProtectedPrefs::SetString(S(config::kCardKeySecond), second);
}

// Decides whether the enabled groups admit an entry. The flag is tested before the group text, so
// a flagged entry depends on the fourth setting alone: with only group 2 on, a flagged entry
// carrying group 2's text is refused. An unflagged entry whose text matches none of the three
// groups is never drawn.
bool Eligible(const SetupEntry& e) {
  if (e.name == cfg::kReservedName || IsRandomEntry(e)) return false;
  if (e.flagged) return GroupOn(3);
  for (std::size_t k = 0; k < cfg::kGroupTexts.size(); ++k)
    if (e.group == cfg::kGroupTexts[k] && GroupOn(k)) return true;
  return false;
}

// Gives null when no object has the name, so callers test the result; a scene may leave out a
// widget, the player or an emitter.
template <class T>
Ref<T> Named(std::string_view name) {
  const Ref<GameObject> o = GameObject::Find(name);
  return o != nullptr ? o->GetComponent<T>() : nullptr;
}

Ref<platform::VideoStreamPlayer> Player() { return Named<platform::VideoStreamPlayer>(vc::kPlayerObjectName); }

}  // namespace

// The count picks how many names are used from the front of the list and is capped at its length.
// This screen passes 2, so the last two emitters keep their volume; names without an emitter in
// the scene are skipped.
void SetMusicVolume(float volume, std::size_t emitterCount) {
  for (std::size_t i = 0; i < emitterCount && i < vc::kMusicObjectNames.size(); ++i)
    if (const Ref<platform::StudioEventEmitter> e = Named<platform::StudioEventEmitter>(vc::kMusicObjectNames[i]))
      e->EventInstance().setVolume(volume);
}

CardSelectionScreen::CardSelectionScreen() {
  // A function-local static is initialised once, so the routine is registered by the first screen
  // built and not again by later ones. CloseCardVideo starts the routine by this name.
  static const bool registered = [] {
    RegisterCoroutine<CardSelectionScreen>(S(cfg::kStopVideoRoutine), &CardSelectionScreen::StopVideoRoutine);
    return true;
  }();
  (void)registered;
}

void CardSelectionScreen::Start() {
  // Upper case here matches the upper-cased entry names in the later comparisons, so "hare" in the
  // settings finds "Hare" in the list. PickRandomCards changes the stored names but not these two
  // fields.
  firstCardName = classlib::ToUpperInvariant(app::ProtectedPrefs::GetString(S(config::kCardKeyFirst)));
  secondCardName = classlib::ToUpperInvariant(app::ProtectedPrefs::GetString(S(config::kCardKeySecond)));
  firstPicture = Named<platform::Image>(cfg::kFirstPictureName);
  secondPicture = Named<platform::Image>(cfg::kSecondPictureName);
  firstTitle = Named<platform::Text>(cfg::kFirstTitleName);
  secondTitle = Named<platform::Text>(cfg::kSecondTitleName);
  firstDescription = Named<platform::Text>(cfg::kFirstDescriptionName);
  secondDescription = Named<platform::Text>(cfg::kSecondDescriptionName);
  firstVideoButton = GameObject::Find(cfg::kFirstVideoButtonName);
  secondVideoButton = GameObject::Find(cfg::kSecondVideoButtonName);
}

void CardSelectionScreen::OnEnable() {
  // OnDisable must undo this with the same event, object and method, or the hub would go on
  // calling a disabled screen.
  app::MessageHub::Subscribe(S(vc::kCloseEventName), this, &CardSelectionScreen::OnVideoClosed);
}

void CardSelectionScreen::OnDisable() {
  app::MessageHub::Unsubscribe(S(vc::kCloseEventName), this, &CardSelectionScreen::OnVideoClosed);
}

// Stores a name for both players on every path. With no group on, both get the default card;
// otherwise the pair draw is tried if its setting is on, and the list draw takes over when that
// yields no pair.
void CardSelectionScreen::PickRandomCards() {
  const bool pairMode = app::ProtectedPrefs::GetString(S(tc::kCardGroupKeys[4])) == tc::kToggleOnText;
  std::string joined;
  // Tokens are joined in the order 1, 3, 2, 4, not by index. An empty result also serves as the
  // sign that no group is on.
  for (std::size_t k : {0u, 2u, 1u, 3u})
    if (GroupOn(k)) joined += S(cfg::kGroupTokens[k]);
  if (joined.empty()) {
    platform::Debug::Log(S(cfg::kNoGroupLogLine));
    platform::Debug::Log(S(cfg::kNoGroupLogLine));
    StoreCards(S(cfg::kDefaultCardName), S(cfg::kDefaultCardName));
    return;
  }
  // Drops the last token's final character. The return above guarantees that the string isn't
  // empty, which pop_back requires. The finished filter text is used only in the pair draw's log
  // line; the draw itself works from the eligible indexes.
  joined.pop_back();
  const std::string filter = S(cfg::kFilterOpening) + joined + S(cfg::kFilterClosing);

  // Without a list this stays null and nothing becomes eligible, so the empty check in list mode
  // returns before the pointer is used.
  const std::vector<SetupEntry>* entries = entryList != nullptr ? &entryList->entries : nullptr;
  std::vector<std::size_t> eligible;
  if (entries != nullptr)
    for (std::size_t i = 0; i < entries->size(); ++i)
      if (Eligible((*entries)[i])) eligible.push_back(i);

  if (pairMode) {
    // A pair the pairing table finds balanced among the cards the groups
    // admit (this list's groups, not the rules' own sets); without one the
    // list draw below still gives two cards.
    platform::Debug::Log(S(cfg::kFilterLogPrefix) + filter);
    std::vector<std::string> names;
    for (std::size_t i : eligible) names.push_back((*entries)[i].name);
    const int seed = platform::Random::Range(0, std::numeric_limits<int>::max());
    std::vector<std::string> pair;
    // A failed pair draw must not end the whole draw: the error is logged, the pair stays empty
    // and control falls through to list mode.
    try {
      pair = rules::PickPairAmong(names, rules::PairingData::Builtin(), seed, 0.0, 0.15);
    } catch (const std::exception& error) {
      platform::Debug::LogError(std::string("card selection: the paired draw failed: ") + error.what());
    }
    if (pair.size() >= 2) {
      platform::Debug::Log(S(cfg::kFirstLogPrefix) + pair[0]);
      app::ProtectedPrefs::SetString(S(config::kCardKeyFirst), pair[1]);
      platform::Debug::Log(S(cfg::kSecondLogPrefix) + pair[1]);
      app::ProtectedPrefs::SetString(S(config::kCardKeySecond), pair[0]);
      return;
    }
  }

  // List mode.
  if (eligible.empty()) {
    platform::Debug::LogWarning(S(cfg::kNoEntryLogLine));
    StoreCards(S(cfg::kDefaultCardName), S(cfg::kDefaultCardName));
    return;
  }
  // The first card: uniform draws over all entries until one is eligible, a
  // bounded number of times; then one of the eligible entries directly.
  std::size_t first = entries->size();
  // Retrying over the whole list leaves each eligible entry equally likely. With 2 eligible
  // entries out of 7, a try succeeds 2 times in 7; the limit matters only when eligible entries
  // are very rare in a long list.
  for (int tries = 0; tries < cfg::kMaxFirstDraws && first == entries->size(); ++tries) {
    const auto i = static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(entries->size())));
    if (Eligible((*entries)[i])) first = i;
  }
  if (first == entries->size())
    first = eligible[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(eligible.size())))];
  const SetupEntry& firstEntry = (*entries)[first];
  app::ProtectedPrefs::SetString(S(config::kCardKeyFirst), firstEntry.name);

  // Second cards are the eligible entries minus the first card's exclusions. If Hare, Otter and
  // Owl are eligible and Otter, which excludes Gull, came first, Hare and Owl remain. A first card
  // without exclusions stays in and may be drawn twice.
  std::vector<std::string> candidates;
  const std::vector<std::string>& excluded = firstEntry.excludedPartners;
  for (std::size_t i : eligible) {
    const std::string& name = (*entries)[i].name;
    if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) continue;
    // An entry with exclusions never meets itself, unless it is the shareable card.
    if (!excluded.empty() && name == firstEntry.name && name != cfg::kShareableName) continue;
    candidates.push_back(name);
  }
  // The first card is already stored at this point and is kept; only the second falls back to the
  // default.
  if (candidates.empty()) {
    platform::Debug::LogWarning(S(cfg::kNoSecondLogLine));
    app::ProtectedPrefs::SetString(S(config::kCardKeySecond), S(cfg::kDefaultCardName));
    return;
  }
  app::ProtectedPrefs::SetString(
      S(config::kCardKeySecond),
      candidates[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))]);
}

bool CardSelectionScreen::CanDrawNewCards() const {
  bool anyGroup = false;
  // Stops before index 4, because the pair setting chooses the kind of draw and admits no cards
  // itself.
  for (std::size_t k = 0; k < 4; ++k) anyGroup = anyGroup || GroupOn(k);
  if (!anyGroup) return false;
  // With no list to look through, the group settings alone decide.
  if (entryList == nullptr) return true;
  return std::any_of(entryList->entries.begin(), entryList->entries.end(), Eligible);
}

// Reflects the settings and list as they are at the moment of the call. No other method of this
// class calls it, so a caller that changes either has to call it again.
void CardSelectionScreen::ShowDrawState() {
  const bool can = CanDrawNewCards();
  if (drawButton != nullptr) {
    drawButton->set_interactable(can);
    if (const Ref<platform::CanvasGroup> g = drawButton->GetComponent<platform::CanvasGroup>())
      g->set_alpha(can ? 1.0f : 0.4f);
  }
  if (drawNote != nullptr) drawNote->SetActive(!can);
}

void CardSelectionScreen::ShowIfReady() {
  if (entryList != nullptr) ShowChosenCards();
}

// Fills both slots in one pass. The two checks are independent, so one entry can fill both when
// the players have the same card. Among entries of equal name the first wins, and a name that
// matches nothing leaves its slot as it was.
void CardSelectionScreen::ShowChosenCards() {
  if (entryList == nullptr) return;
  bool firstDone = false, secondDone = false;
  for (const SetupEntry& entry : entryList->entries) {
    const std::string name = classlib::ToUpperInvariant(entry.name);
    if (!firstDone && name == firstCardName) {
      FillSlot(0, entry);
      firstDone = true;
    }
    if (!secondDone && name == secondCardName) {
      FillSlot(1, entry);
      secondDone = true;
    }
    if (firstDone && secondDone) break;
  }
}

void CardSelectionScreen::FillSlot(int slot, const SetupEntry& entry) {
  const Ref<platform::Image>& picture = slot == 0 ? firstPicture : secondPicture;
  const Ref<platform::Text>& title = slot == 0 ? firstTitle : secondTitle;
  const Ref<platform::Text>& description = slot == 0 ? firstDescription : secondDescription;
  const Ref<platform::GameObject>& videoButton = slot == 0 ? firstVideoButton : secondVideoButton;
  if (picture != nullptr && entry.badgeTexture != nullptr) {
    const Ref<platform::Texture2D>& t = entry.badgeTexture;
    // The sprite covers the whole texture, so an 8 by 6 badge gives a rectangle of 8 by 6 with its
    // pivot in the middle.
    picture->set_overrideSprite(platform::Sprite::Create(
        t, platform::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())), {0.5f, 0.5f}));
  }
  if (title != nullptr) title->set_text(S(slot == 0 ? cfg::kFirstTitlePrefix : cfg::kSecondTitlePrefix) + entry.title);
  const std::string& language = app::Localization::CurrentLanguage();
  // The card's rule in the current language (the first before any language
  // is set); the display names are the titles' business.
  std::string text;
  if (language == board_config::kFirstLanguage || language.empty()) {
    text = classlib::ToUpperInvariant(entry.firstLanguageCardText);
  } else if (language == board_config::kSecondLanguage) {
    text = classlib::ToUpperInvariant(entry.secondLanguageCardText);
  }
  if (description != nullptr) {
    description->set_text(text);
    // The first child, when it is a text, repeats the description and has to change with it, or
    // the old words would still show there.
    if (description->transform()->childCount() > 0)
      if (const Ref<platform::Text> child = description->transform()->GetChild(0)->GetComponent<platform::Text>())
        child->set_text(text);
  }
  if (entry.videoAddress.empty() && videoButton != nullptr) videoButton->SetActive(false);
}

// Showing the panel, the click sound and the muting come before the videoPlaying check, so a
// repeated tap still does these but starts no second video. A number other than 0 or 1 leaves the
// path empty and plays nothing.
void CardSelectionScreen::PlayCardVideo(int which) {
  if (infoPanel == nullptr) infoPanel = GameObject::Find(cfg::kInfoPanelName);
  if (infoPanel != nullptr)
    if (const Ref<platform::CanvasGroup> g = infoPanel->GetComponent<platform::CanvasGroup>()) g->set_alpha(1.0f);
  GameManager::PlaySoundOneShot(S(tc::kClickSound));
  if (SoundOn()) SetMusicVolume(0.0f, 2);
  if (videoPlaying) return;
  std::string path;
  if (entryList != nullptr && (which == 0 || which == 1)) {
    const std::string& wanted = which == 0 ? firstCardName : secondCardName;
    for (const SetupEntry& entry : entryList->entries) {
      if (classlib::ToUpperInvariant(entry.name) == wanted) {
        path = entry.videoAddress;
        break;
      }
    }
  }
  if (!path.empty()) StartCoroutine(PlayVideoRoutine(path));
}

// The path is taken by value because the routine outlives its caller: after the wait it still
// needs the text, and the caller's local string is gone by then.
platform::IEnumerator CardSelectionScreen::PlayVideoRoutine(std::string path) {
  videoPlaying = true;
  if (const Ref<platform::CanvasGroup> g = Named<platform::CanvasGroup>(cfg::kScreenGroupName)) {
    // Taps are shut out at once, while the screen is still visible during its quarter-second fade.
    g->set_blocksRaycasts(false);
    LeanTween::alphaCanvas(g, 0.0f, 0.25f);
  }
  co_yield platform::WaitForSeconds(0.25f);
  // The length check makes sure there are four characters to compare with the prefix. "clip.mp4"
  // gets the base address in front, a path starting with "http" stays as it is, and so does one of
  // three characters or fewer, such as "abc".
  if (path.size() > 3 && path.compare(0, 4, vc::kWebSchemePrefix) != 0) path = S(vc::kVideoBaseAddress) + path;
  if (const Ref<platform::VideoStreamPlayer> player = Player()) player->PlayUrl(path);
  if (SoundOn()) SetMusicVolume(0.0f, 2);
  co_yield nullptr;
}

void CardSelectionScreen::CloseCardVideo() {
  if (infoPanel == nullptr) infoPanel = GameObject::Find(cfg::kInfoPanelName);
  if (infoPanel != nullptr)
    if (const Ref<platform::CanvasGroup> g = infoPanel->GetComponent<platform::CanvasGroup>()) g->set_alpha(0.0f);
  GameManager::PlaySoundOneShot(S(tc::kClickSound));
  if (SoundOn()) SetMusicVolume(StoredMusicVolume(), 2);
  StartCoroutine(S(cfg::kStopVideoRoutine));
}

// Everything before the wait happens as soon as the routine starts: the flag is cleared, the
// player stops and the screen takes taps again. Only the fade-in runs on afterwards.
platform::IEnumerator CardSelectionScreen::StopVideoRoutine() {
  if (SoundOn()) SetMusicVolume(StoredMusicVolume(), 2);
  videoPlaying = false;
  if (const Ref<platform::VideoStreamPlayer> player = Player()) player->Stop();
  if (const Ref<platform::CanvasGroup> g = Named<platform::CanvasGroup>(cfg::kScreenGroupName)) {
    g->set_blocksRaycasts(true);
    LeanTween::alphaCanvas(g, 1.0f, 0.25f);
  }
  co_yield platform::WaitForSeconds(0.25f);
  co_yield nullptr;
}

// Answers the hub's close event by restoring the volume and freeing the flag for the next video.
// Stopping the player and bringing the screen back are left to StopVideoRoutine.
void CardSelectionScreen::OnVideoClosed() {
  if (SoundOn()) SetMusicVolume(StoredMusicVolume(), 2);
  videoPlaying = false;
}

void CardSelectionScreen::BackToSettings() {
  // Stored before the scene is loaded, so the flag is already there when the title scene starts.
  app::ProtectedPrefs::SetString(S(tc::kReturnToSettingsKey), S(tc::kFlagOnText));
  platform::SceneManager::LoadScene(S(scenes::kTitleSceneName));
}

}  // namespace game
