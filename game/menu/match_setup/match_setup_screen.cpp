// The set-up screen's state and start-up: language texts, the search field,
// the card-group toggles, the music, the local two-player profile, the
// look-ups and the opening zoom; the screen-level handlers.
#include "game/menu/match_setup/match_setup_screen.h"

#include "game/controller/game_manager.h"
#include "game/menu/match_setup/match_setup_internal.h"
#include "game/records/setup_entry.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"
#include "app/message_hub.h"

namespace game {

using namespace match_setup;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;

namespace match_setup {

// The rectangle covers the whole texture: one of 256 by 128 gives a rectangle of 256 by 128.
// Without a texture the result is null, so callers must allow for that.
Ref<platform::Sprite> WholeSprite(const Ref<platform::Texture2D>& texture, platform::Vector2 pivot) {
  if (texture == nullptr) return nullptr;
  return platform::Sprite::Create(
      texture, platform::Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
      pivot);
}

Ref<platform::Sprite> ResourceSprite(std::string_view path) {
  return WholeSprite(platform::Resources::Load<platform::Texture2D>(S(path)));
}

void PlaySound(std::string_view path) { GameManager::PlaySoundOneShot(S(path)); }

// Only the card name is lowered; prefix, separator and suffix are joined as they stand. Names that
// differ just in letter case therefore share one key.
std::string MarkKey(const std::string& cardName, bool markA) {
  std::string name = cardName;
  // The next search starts behind the text just put in. If the replacement itself held the search
  // text, searching again from the same place would never end.
  for (std::size_t at = name.find(cfg::kMarkSearch); at != std::string::npos;
       at = name.find(cfg::kMarkSearch, at + cfg::kMarkReplace.size())) {
    name.replace(at, cfg::kMarkSearch.size(), cfg::kMarkReplace);
  }
  return S(cfg::kMarkPrefix) + classlib::ToLowerInvariant(name) + S(cfg::kMarkSeparator) +
         S(markA ? cfg::kMarkASuffix : cfg::kMarkBSuffix);
}

}  // namespace match_setup

namespace {

// Fills a reference only while it is null, so one set beforehand is kept. If no object has the
// name, the reference stays null, which is why Start tests members before using them.
template <class T>
void LookUp(Ref<T>& member, std::string_view name) {
  if (member != nullptr) return;
  if (const Ref<GameObject> object = GameObject::Find(name)) member = object->GetComponent<T>();
}

void LookUpObject(Ref<GameObject>& member, std::string_view name) {
  if (member == nullptr) member = GameObject::Find(name);
}

void SetTexts(MatchSetupScreen& s, const cfg::ScreenTexts& t) {
  s.cardTextSeparator = S(t.cardTextSeparator);
  s.backToOnlineCaption = S(t.backToOnlineCaption);
  s.playCaption = S(t.playCaption);
  s.readyCaption = S(t.readyCaption);
  s.chooseRivalCardCaption = S(t.chooseRivalCardCaption);
  s.noticeText = S(t.noticeText);
  s.toPlayerTwoCaption = S(t.toPlayerTwoCaption);
  s.buttonTextAlt = S(t.buttonTextAlt);
  s.buttonText = S(t.buttonText);
  s.searchPlaceholder = S(t.searchPlaceholder);
  s.chooseOwnCardCaption = S(t.chooseOwnCardCaption);
  s.promptDefault = S(t.promptDefault);
}

}  // namespace

MatchSetupScreen::MatchSetupScreen() {
  // ApplyLanguageTexts changes nothing for a language that is neither English nor German, so
  // without this line such a screen would have empty captions.
  SetTexts(*this, cfg::kEnglishTexts);
  // A local static is initialised once per process, so the first screen registers the routines and
  // later ones do not register them again.
  static const bool registered = [] {
    RegisterCoroutine<MatchSetupScreen>(S(cfg::kShowPortraitRoutine), &MatchSetupScreen::ShowPortraitRoutine);
    RegisterCoroutine<MatchSetupScreen>(S(cfg::kPlayCardVideoRoutine), &MatchSetupScreen::PlayCardVideoRoutine);
    RegisterCoroutine<MatchSetupScreen>(S(cfg::kCloseVideoRoutine), &MatchSetupScreen::CloseVideoRoutine);
    RegisterCoroutine<MatchSetupScreen>(S(cfg::kLoadMatchSceneRoutine), &MatchSetupScreen::LoadMatchSceneRoutine);
    return true;
  }();
  (void)registered;
}

void MatchSetupScreen::ApplyLanguageTexts() {
  if (LanguageIsEnglish()) {
    SetTexts(*this, cfg::kEnglishTexts);
  } else if (LanguageIsGerman()) {
    SetTexts(*this, cfg::kGermanTexts);
  }
}

// The order matters. The language texts come first because the search hint and the video captions
// are taken from them; the lists are emptied and the references looked up before BuildList, and
// BuildList runs before PrepareChoices.
void MatchSetupScreen::Start() {
  ApplyLanguageTexts();
  // 2. The search field shows its hint; the listener comes after, so the
  // hint does not filter.
  Ref<platform::InputField> field;
  LookUp(field, cfg::kSearchField);
  if (field != nullptr) {
    field->onValueChanged().RemoveAllListeners();
    field->set_text(searchPlaceholder);
    field->onValueChanged().AddListener(this, &MatchSetupScreen::FilterListBySearch);
  }
  // 3. The card-group toggles, only when all eight are there.
  const GameObjectRef toggles[8] = {basicGroupToggle, basicGroupToggleAlt, gentleGroupToggle, gentleGroupToggleAlt,
                                    advancedGroupToggle, advancedGroupToggleAlt, flaggedToggle, flaggedToggleAlt};
  // The loops below use each object's Toggle without a further test, so a single missing object or
  // component makes Start leave all eight alone.
  bool allThere = true;
  for (const GameObjectRef& t : toggles) allThere = allThere && t != nullptr && t->GetComponent<platform::Toggle>();
  if (allThere) {
    // With the handlers still attached, putting in the stored states could run them as if a player
    // had moved the switches.
    UnwireGroupToggles();
    // The keys follow the order of the toggle pairs, not the numbering of GroupSwitchOn. Key k
    // belongs to toggles 2k and 2k + 1: k = 1, the gentle group, sets toggles 2 and 3, its
    // switches for page one and page two.
    const std::string_view keys[4] = {cfg::kBasicGroupKey, cfg::kGentleGroupKey, cfg::kAdvancedGroupKey, cfg::kFlaggedKey};
    for (int k = 0; k < 4; ++k) {
      // A key never stored counts as on, but a stored text other than the on text counts as off:
      // "maybe" turns the pair off.
      const bool on = !app::ProtectedPrefs::HasKey(S(keys[k])) || Stored(keys[k]) == cfg::kGroupOnText;
      toggles[2 * k]->GetComponent<platform::Toggle>()->set_isOn(on);
      toggles[2 * k + 1]->GetComponent<platform::Toggle>()->set_isOn(on);
    }
    WireGroupToggles();
    for (const GameObjectRef& t : toggles) t->SetActive(false);
  }
  // 4. The panel stays hidden until the opening fade.
  if (screenGroup != nullptr) {
    screenGroup->set_alpha(0.0f);
    screenGroup->set_blocksRaycasts(false);
  }
  // 5. The card marks.
  for (const Ref<platform::Selectable>& mark : {playerOneMarkA, playerOneMarkB, playerTwoMarkA, playerTwoMarkB}) {
    if (mark != nullptr) mark->set_interactable(true);
  }
  for (const Ref<platform::Selectable>& mark : {playerOneMarkA, playerTwoMarkA})
    if (mark != nullptr && mark->image() != nullptr) mark->image()->set_sprite(markAOffPicture);
  for (const Ref<platform::Selectable>& mark : {playerOneMarkB, playerTwoMarkB})
    if (mark != nullptr && mark->image() != nullptr) mark->image()->set_sprite(markBOffPicture);
  // 6. The menu music.
  if (SoundOn()) {
    const std::string_view name = ModeIs(cfg::kOnlineMode) ? cfg::kOnlineMusic : cfg::kMenuMusic;
    if (const Ref<platform::StudioEventEmitter> emitter = EmitterNamed(name)) {
      emitter->SetParameter(S(cfg::kMusicLayerParameter), 1.0f);
      emitter->EventInstance().setVolume(MusicVolume());
    } else {
      platform::Debug::LogWarning("set-up screen: no music emitter " + S(name));
    }
    platform::Debug::Log("set-up screen: menu music set up");
  }
  // 7. and 8.
  playerOneBlockedNames.clear();
  playerTwoBlockedNames.clear();
  itemObjects.clear();
  itemNames.clear();
  LookUp(searchField, cfg::kSearchField);
  // 9. The local two-player profile.
  Store(cfg::kPlayerCountKey, cfg::kLocalPlayerCount);
  // A match set up here is no map stage (the map's own screens mark theirs).
  if (!ModeIs(cfg::kCardDetailMode)) Store(cfg::kMapStageKey, cfg::kMapStageOff);
  // Player numbers in these keys start at 1, as in Player1.name, while choosingPlayer counts from
  // 0. Names left by an earlier screen are overwritten with the defaults.
  Store(PlayerKey(1, cfg::kNameSuffix), cfg::kFirstPlayerDefaultName);
  Store(PlayerKey(2, cfg::kNameSuffix), cfg::kSecondPlayerDefaultName);
  Store(PlayerKey(1, cfg::kColourSuffix), cfg::kFirstPlayerColour);
  Store(PlayerKey(2, cfg::kColourSuffix), cfg::kSecondPlayerColour);
  Store(cfg::kAnalysisFlagKey, cfg::kAnalysisOff);
  Store(cfg::kFirstPlayerTypeKey, cfg::kHumanPlayerText);
  Store(PlayerKey(1, cfg::kCardOptionSuffix), cfg::kCardOptionCard);
  Store(cfg::kSecondPlayerTypeKey, cfg::kHumanPlayerText);
  Store(PlayerKey(2, cfg::kCardOptionSuffix), cfg::kCardOptionCard);
  // 10.
  LookUpObject(gridRoot, cfg::kGridRoot);
  LookUp(playerOneNameLabel, cfg::kPlayerOneNameLabel);
  LookUp(playerOneTextLabel, cfg::kPlayerOneTextLabel);
  LookUp(playerOnePreviewImage, cfg::kPlayerOnePreview);
  LookUp(playerOneCardImage, cfg::kPlayerOneCard);
  LookUp(playerTwoCardImage, cfg::kPlayerTwoCard);
  LookUp(playerOneVideoButton, cfg::kPlayerOneVideoButton);
  LookUp(playerTwoVideoButton, cfg::kPlayerTwoVideoButton);
  // 11. and 12.
  for (const Ref<platform::Button>& b : {playerOneVideoButton, playerTwoVideoButton}) {
    if (b == nullptr) continue;
    if (const Ref<platform::Text> label = FirstChildText(b->gameObject())) label->set_text(buttonText);
  }
  if (ModeIs(cfg::kOnlineMode)) {
    for (const Ref<platform::Button>& b : {playerOneVideoButton, playerTwoVideoButton}) {
      if (b == nullptr) continue;
      // The button is switched off as well as made transparent, while its object is left active.
      b->set_enabled(false);
      SetAlpha(b, 0.0f);
    }
  } else if (ModeIs(cfg::kCardDetailMode)) {
    platform::Debug::Log("set-up screen: card-detail mode, no video for page two");
    if (playerTwoVideoButton != nullptr) {
      playerTwoVideoButton->set_enabled(false);
      SetAlpha(playerTwoVideoButton, 0.0f);
    }
  }
  // 13.
  if (playerOneBadgeImage == nullptr) {
    // The picture sits on the badge object's first child, not on the object itself. The count is
    // tested first because GetChild(0) needs a child to return.
    if (const GameObjectRef o = GameObject::Find(cfg::kPlayerOneBadge); o != nullptr && o->transform()->childCount() > 0)
      playerOneBadgeImage = o->transform()->GetChild(0)->GetComponent<platform::Image>();
  }
  if (playerTwoBadgeImage == nullptr) {
    if (const GameObjectRef o = GameObject::Find(cfg::kPlayerTwoBadge); o != nullptr && o->transform()->childCount() > 0)
      playerTwoBadgeImage = o->transform()->GetChild(0)->GetComponent<platform::Image>();
  }
  LookUp(playerTwoNameLabel, cfg::kPlayerTwoNameLabel);
  LookUp(playerTwoTextLabel, cfg::kPlayerTwoTextLabel);
  LookUp(playerTwoPreviewImage, cfg::kPlayerTwoPreview);
  LookUpObject(introPanel, cfg::kIntroPanel);
  LookUpObject(confirmButton, cfg::kConfirmButton);
  LookUpObject(pageSwitchButton, cfg::kPageSwitchButton);
  LookUpObject(menuModeObjectA, cfg::kMenuModeObjectA);
  LookUpObject(menuModeObjectB, cfg::kMenuModeObjectB);
  // 14. The opening zoom.
  if (fadeGroup != nullptr) {
    fadeGroup->set_alpha(1.0f);
    LeanTween::alphaCanvas(fadeGroup, 0.0f, 1.0f);
  }
  if (introPanel != nullptr) {
    // The panel shrinks from five times its size to one within a second. The easing is slow at
    // both ends and half done at half time, so after 0.5 seconds the scale is 5 - 4 * 0.5 = 3.
    introPanel->transform()->set_localScale({5.0f, 5.0f, 5.0f});
    if (const Ref<platform::RectTransform> rect = introPanel->GetComponent<platform::RectTransform>())
      LeanTween::scale(rect, platform::Vector3::one(), 1.0f).setEaseInOutQuad();
  }
  // 15.
  if (entryList == nullptr) {
    if (const GameObjectRef o = GameObject::Find(kSetupEntriesObjectName)) entryList = o->GetComponent<SetupEntryList>();
  }
  // Start-up ends here without entries, after the steps that do not need them. EntryCount then
  // gives 0 and EntryAt gives null.
  if (entryList == nullptr) {
    platform::Debug::LogError("set-up screen: no card entries; the list stays empty");
    return;
  }
  BuildList();
  PrepareChoices();
}

// OnDisable has to name the same event and method, or the hub would keep a handler of a disabled
// screen.
void MatchSetupScreen::OnEnable() {
  app::MessageHub::Subscribe(S(cfg::kVideoFinishedEvent), this, &MatchSetupScreen::OnVideoFinished);
}

void MatchSetupScreen::OnDisable() {
  app::MessageHub::Unsubscribe(S(cfg::kVideoFinishedEvent), this, &MatchSetupScreen::OnVideoFinished);
}

// Gives the menu music its volume back; it does not start an emitter. The second emitter is looked
// for only when the first is found. With the sound off the volumes stay untouched, yet videoOpen
// is still cleared.
void MatchSetupScreen::OnVideoFinished() {
  if (SoundOn()) {
    if (const Ref<platform::StudioEventEmitter> menu = EmitterNamed(cfg::kMenuMusic)) {
      menu->EventInstance().setVolume(MusicVolume());
      if (const Ref<platform::StudioEventEmitter> second = EmitterNamed(cfg::kSecondMusic))
        second->EventInstance().setVolume(MusicVolume());
    }
  }
  videoOpen = false;
}

void MatchSetupScreen::GoBack() {
  platform::SceneManager::LoadScene(S(ModeIs(cfg::kCardDetailMode) ? cfg::kCardDetailScene : cfg::kMenuScene));
}

void MatchSetupScreen::ShowAchievements() {
  platform::Debug::Log("set-up screen: achievements");
  if (platform::Social::localUser().authenticated()) platform::Social::ShowAchievementsUI();
}

// False reports that nothing was written, and OnDeserialize reads nothing. The two must stay in
// step: a value written here would have to be read there in the same order.
bool MatchSetupScreen::OnSerialize(platform::NetworkWriter&, bool) { return false; }
void MatchSetupScreen::OnDeserialize(platform::NetworkReader&, bool) {}

// --- helpers ---

int MatchSetupScreen::EntryCount() const {
  return entryList != nullptr ? static_cast<int>(entryList->entries.size()) : 0;
}

// Valid indices run from 0 to EntryCount() - 1: with 10 entries, 9 is the last, and -1 or 10 gives
// null. The pointer leads into the list's own vector, so do not keep it across changes to the
// vector's size.
const SetupEntry* MatchSetupScreen::EntryAt(int index) const {
  if (entryList == nullptr || index < 0 || index >= EntryCount()) return nullptr;
  return &entryList->entries[static_cast<std::size_t>(index)];
}

SetupEntry* MatchSetupScreen::EntryAt(int index) {
  if (entryList == nullptr || index < 0 || index >= EntryCount()) return nullptr;
  return &entryList->entries[static_cast<std::size_t>(index)];
}

// A language other than these two gives an empty string, so callers cannot count on a name.
std::string MatchSetupScreen::DisplayText(const SetupEntry& entry) const {
  if (LanguageIsEnglish()) return entry.englishName;
  if (LanguageIsGerman()) return entry.germanName;
  return {};
}

// The second text brings its lead-in along only when there is one, so a card without it ends
// without a loose separator. The separator is a language text, so the result depends on the texts
// last applied.
std::string MatchSetupScreen::CardTextOf(const SetupEntry& entry) const {
  std::string text = entry.cardText;
  if (!entry.secondText.empty())
    text += S(cfg::kExtraTextPrefix) + cardTextSeparator + S(cfg::kExtraTextInfix) + entry.secondText;
  return text;
}

// Searches the scene by name and not through itemObjects: index 7 looks for the prefix followed by
// 7.
MatchSetupScreen::GameObjectRef MatchSetupScreen::ItemObject(int index) const {
  if (index < 0) return nullptr;
  return GameObject::Find(S(cfg::kListItemPrefix) + std::to_string(index));
}

// The group must be 0 to 3, since it indexes the array directly. The order differs from the one in
// Start: 1 is the advanced group here and the gentle group there.
bool MatchSetupScreen::GroupSwitchOn(int group) const {
  static constexpr std::string_view keys[4] = {cfg::kBasicGroupKey, cfg::kAdvancedGroupKey, cfg::kGentleGroupKey, cfg::kFlaggedKey};
  // A switch never stored is on, as its toggle shows it.
  return !app::ProtectedPrefs::HasKey(S(keys[group])) || Stored(keys[group]) == cfg::kGroupOnText;
}

// For a flagged entry the flagged switch decides alone, whatever its group; the other entries go
// by their group's switch. A flagged basic card is refused while the flagged switch is off, even
// with the basic switch on.
bool MatchSetupScreen::PassesStrictGroupTest(const SetupEntry& e) const {
  const bool flaggedOn = GroupSwitchOn(3);
  if (e.flagged && !flaggedOn) return false;
  if (e.flagged && flaggedOn) return true;
  return (e.group == cfg::kBasicGroupName && GroupSwitchOn(0)) || (e.group == cfg::kAdvancedGroupName && GroupSwitchOn(1)) ||
         (e.group == cfg::kGentleGroupName && GroupSwitchOn(2));
}

// Differs from the strict test only while the flagged switch is off: a flagged basic or advanced
// entry can then still pass through its group's switch, whereas a flagged gentle one is refused.
bool MatchSetupScreen::PassesGroupTest(const SetupEntry& e) const {
  const bool flaggedOn = GroupSwitchOn(3);
  if (e.flagged && flaggedOn) return true;
  if (e.group == cfg::kBasicGroupName && GroupSwitchOn(0)) return true;
  if (e.group == cfg::kAdvancedGroupName && GroupSwitchOn(1)) return true;
  return e.group == cfg::kGentleGroupName && GroupSwitchOn(2) && !(e.flagged && !flaggedOn);
}

void MatchSetupScreen::PlayClick() const { PlaySound(cfg::kClickSound); }

void MatchSetupScreen::SetCaption(const GameObjectRef& button, const std::string& text) {
  if (const Ref<platform::Text> label = FirstChildText(button)) label->set_text(text);
}

void MatchSetupScreen::SetButtonInteractable(const GameObjectRef& button, bool interactable) {
  if (button == nullptr) return;
  if (const Ref<platform::Button> b = button->GetComponent<platform::Button>()) b->set_interactable(interactable);
}

// Names without an emitter are skipped. Whether the sound is on is not asked here, so the caller
// must settle that and pass a fitting volume.
void MatchSetupScreen::SetEmitterVolumes(std::initializer_list<std::string_view> names, float volume) {
  for (std::string_view name : names) {
    if (const Ref<platform::StudioEventEmitter> e = EmitterNamed(name)) e->EventInstance().setVolume(volume);
  }
}

}  // namespace game
