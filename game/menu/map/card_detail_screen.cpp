/*
 * Builds the detail view of a map node: it reads the node's stage progress from the protected
 * prefs, dresses the icons, badges and labels to match, and starts a stage or closes the view.
 * Setup must run first, because it stores the node key and node data that the play and result
 * steps read back. A tap on a stage goes through OnPlayStage and PlayStageRoutine to either a
 * computer match or the special stage's scene. The settings for that next scene travel in the
 * prefs, which are written before the load starts. A won stage comes back through Setup as
 * resultStage, and HandleStageResult then updates the node and closes the view. Progress values
 * are shared throughout: 0 locked, 1 open, 2 won.
 */
#include "game/menu/map/card_detail_screen.h"

#include <algorithm>
#include <cstdio>

#include "app/pref_names.h"
#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/ai/bridge_config.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/menu/map/item_state_screen.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_names.h"
#include "game/menu/map/map_widgets.h"
#include "game/menu/map/portrait_offsets.h"
#include "game/menu/map/screen_data_asset.h"
#include "game/menu/map/swipe_list_screen.h"
#include "game/panels/panel_fader.h"
#include "game/names/scene_names.h"
#include "game/panels/reward_effects.h"
#include "game/records/setup_entry.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"
#include "platform/core/prefs.h"
#include "platform/render/render.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = map_config;
namespace st = routines::start;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

namespace {

// Copies a view into an owning string, since the config constants are views and the prefs,
// resource and scene calls here are given std::string.
std::string S(std::string_view v) { return std::string(v); }
std::string Upper(const std::string& v) { return classlib::ToUpperInvariant(v); }

// The switch is read from PlayerPrefs, not from ProtectedPrefs like the other settings here. Sound
// counts as on just when the stored text equals kSwitchOn, so another text leaves the emitters in
// this code untouched.
bool SoundOn() { return platform::PlayerPrefs::GetString(S(cfg::kSoundSwitchKey)) == cfg::kSwitchOn; }

// Other stands for a language that is neither of the two with texts here. The label helpers then
// give an empty text, and the special label keeps the value it had.
enum class Language { First, Second, Other };

Language CurrentLanguage() {
  const std::string& language = app::Localization::CurrentLanguage();
  if (language == app::LocalizationConfig::BaseLanguage) return Language::First;
  if (language == app::LocalizationConfig::AlternateLanguage) return Language::Second;
  return Language::Other;
}

// Looks the map up by name on each call, so it follows a map that was rebuilt or removed. The
// result is null when the object or its component is missing, and the callers check for that
// before use.
Ref<SwipeListScreen> FindMapScreen() {
  const Ref<GameObject> o = GameObject::Find(cfg::kMapObjectName);
  return o != nullptr ? o->GetComponent<SwipeListScreen>() : nullptr;
}

Ref<platform::CanvasGroup> GroupOf(std::string_view name) {
  const Ref<GameObject> o = GameObject::Find(name);
  return o != nullptr ? o->GetComponent<platform::CanvasGroup>() : nullptr;
}

Ref<platform::StudioEventEmitter> EmitterOf(std::string_view name) {
  const Ref<GameObject> o = GameObject::Find(name);
  return o != nullptr ? o->GetComponent<platform::StudioEventEmitter>() : nullptr;
}

// A sprite of the whole texture, pivot in the middle.
Ref<platform::Sprite> WholeSprite(const Ref<platform::Texture2D>& t) {
  if (t == nullptr) return nullptr;
  return platform::Sprite::Create(
      t, platform::Rect(0.0f, 0.0f, static_cast<float>(t->width()), static_cast<float>(t->height())), {0.5f, 0.5f});
}

// A sprite of the texture with the rect and pivot of the image's sprite.
void ShowTextureLikeSprite(const Ref<platform::Image>& image, const Ref<platform::Texture2D>& t) {
  // Missing pieces leave the image as it was, so a node without a picture keeps what the scene put
  // there.
  if (image == nullptr || t == nullptr) return;
  const Ref<platform::Sprite> current = image->sprite();
  if (current == nullptr) {
    image->set_overrideSprite(WholeSprite(t));
    return;
  }
  const platform::Rect r = current->rect();
  const platform::Vector2 p = current->pivot();
  // Sprite::pivot is in pixels while Create takes a fraction of the rect, hence the division. A
  // rect 200 wide with its pivot at 50 gives 0.25. A zero width or height falls back to the
  // middle, 0.5, instead of dividing by zero.
  const platform::Vector2 pivot{r.width > 0 ? p.x / r.width : 0.5f, r.height > 0 ? p.y / r.height : 0.5f};
  image->set_overrideSprite(platform::Sprite::Create(t, r, pivot));
}

Ref<platform::Texture2D> LoadTexture(std::string_view path) {
  return platform::Resources::Load<platform::Texture2D>(S(path));
}

// The stored stage-skip option: a developer build may win stages unplayed.
bool StageSkipOn() {
#ifdef TOWERS_DEVELOPER_BUILD
  return app::ProtectedPrefs::GetString(S(app::AppManagerConfig::OptionKey)) == app::AppManagerConfig::OptionOnText;
#else
  // Without the developer define the stored option is not even read, so a value left in the prefs
  // cannot make PlayStageRoutine skip a match.
  return false;
#endif
}

void RequestSave() {
  // The saved-games service does nothing on this platform; only the flag of
  // the request is kept.
  if (platform::Social::localUser().authenticated()) platform::Debug::Log("Saved game requested");
}

// Writes a colour as nine digits, three for each part with leading zeros: (104, 219, 250) becomes
// "104219250" and a part of 5 becomes "005". The fixed width is what lets a reader split the text
// again, so parts must stay within 0 to 255.
std::string ColourText(int r, int g, int b) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d%03d%03d", r, g, b);
  return text;
}

}  // namespace

// Starting with the first language's label gives the special stage a text even when the current
// language is neither of the two known ones.
CardDetailScreen::CardDetailScreen() : specialLabel(cfg::kSpecialLabelFirst) {}

void CardDetailScreen::SetSpecialLabelByLanguage() {
  switch (CurrentLanguage()) {
    case Language::First:
      specialLabel = S(cfg::kSpecialLabelFirst);
      break;
    case Language::Second:
      specialLabel = S(cfg::kSpecialLabelSecond);
      break;
    case Language::Other:
      break;
  }
}

// Joins the object's name, a separator and the stage number counted from 0. Progress is therefore
// stored under the object's name: the object needs its final name before Setup runs, and a renamed
// one would start with fresh progress.
std::string CardDetailScreen::StageKey(int stage) const {
  return gameObject()->name() + S(cfg::kStageSeparator) + std::to_string(stage);
}

std::string CardDetailScreen::StageKindLabel(int kind) {
  // Kinds count from 1 and the label tables from 0, so kind 1 reads index 0 and kind 5 reads index
  // 4. Anything outside that range gives an empty label instead of reading past the table.
  if (kind < 1 || kind > 5) return "";
  switch (CurrentLanguage()) {
    case Language::First:
      return S(cfg::kKindLabelsFirst[static_cast<std::size_t>(kind - 1)]);
    case Language::Second:
      return S(cfg::kKindLabelsSecond[static_cast<std::size_t>(kind - 1)]);
    case Language::Other:
      break;
  }
  return "";
}

// The text must already be in upper case, because just the entry's side is converted here. The
// first match wins, and -1 stands for both an unknown name and a missing list.
int CardDetailScreen::FindEntryIndex(const std::string& text) const {
  if (cardList == nullptr) return -1;
  for (std::size_t i = 0; i < cardList->entries.size(); ++i)
    if (Upper(cardList->entries[i].name) == text) return static_cast<int>(i);
  return -1;
}

std::string CardDetailScreen::DisplayNameOf(const std::string& upperName) const {
  std::string name;
  if (cardList == nullptr) return name;
  const Language language = CurrentLanguage();
  // The loop does not stop at a match, so with two entries of the same name the later one supplies
  // the text. FindEntryIndex, in contrast, takes the first. An unknown name leaves the result
  // empty.
  for (const SetupEntry& entry : cardList->entries) {
    if (Upper(entry.name) != upperName) continue;
    if (language == Language::First) name = Upper(entry.englishName);
    if (language == Language::Second) name = Upper(entry.germanName);
  }
  return name;
}

void CardDetailScreen::InitStageStates() {
  for (int i = 0; i < 3; ++i) {
    const std::string key = StageKey(i);
    // Only missing keys are filled, so earlier progress survives. A node seen for the first time
    // gets 1, 0, 0: the first stage open and the other two locked.
    if (!app::ProtectedPrefs::HasKey(key)) app::ProtectedPrefs::SetInt(key, i == 0 ? 1 : 0);
    stageStates[static_cast<std::size_t>(i)] = app::ProtectedPrefs::GetInt(key);
  }
  const Ref<platform::Texture2D> wonEntry = LoadTexture(cfg::kWonEntryTexture);
  const Ref<platform::Texture2D> wonButton = LoadTexture(cfg::kWonButtonTexture);
  // This pass runs after the states were copied, so stageStates keeps the values from before a
  // stage is opened below. With 2, 0, 0 stored, stageStates holds 2, 0, 0 while the prefs become
  // 2, 1, 0. Setup goes by the prefs when it draws icons and groups.
  for (int a = 0; a < 3; ++a) {
    if (app::ProtectedPrefs::GetInt(StageKey(a)) != 2) continue;
    const std::size_t k = static_cast<std::size_t>(a);
    if (k < stageGroups.size() && stageGroups[k] != nullptr) {
      // A won stage's entry and its play button are both switched off, since OnEnable connects the
      // two to the same play handler.
      if (const Ref<platform::Button> b = stageGroups[k]->GetComponent<platform::Button>()) b->set_enabled(false);
      if (const Ref<platform::Image> im = stageGroups[k]->GetComponent<platform::Image>())
        im->set_overrideSprite(WholeSprite(wonEntry));
      // The tick is expected as the group's first child. A group without children, or whose first
      // child has no CanvasGroup, shows the won picture alone.
      if (stageGroups[k]->transform()->childCount() > 0) {
        if (const Ref<platform::CanvasGroup> tick =
                stageGroups[k]->transform()->GetChild(0)->GetComponent<platform::CanvasGroup>())
          tick->set_alpha(1.0f);
      }
    }
    if (k < stageButtons.size() && stageButtons[k] != nullptr) {
      stageButtons[k]->set_enabled(false);
      if (const Ref<platform::Image> im = stageButtons[k]->GetComponent<platform::Image>())
        im->set_overrideSprite(WholeSprite(wonButton));
    }
    // Winning a stage opens the next one, but just when that one is still at 0. Without the test a
    // next stage already won would fall from 2 back to 1. The bound a < 2 keeps the last stage
    // from opening a fourth.
    if (a < 2 && app::ProtectedPrefs::GetInt(StageKey(a + 1)) == 0) app::ProtectedPrefs::SetInt(StageKey(a + 1), 1);
  }
}

void CardDetailScreen::ApplyStageKindMaterials() {
  if (nodeData == nullptr) return;
  for (std::size_t i = 0; i < kindBadges.size() && i < nodeData->stageKinds.size(); ++i) {
    const int kind = nodeData->stageKinds[i];
    if (kind < 1 || kind > 5 || kindBadges[i] == nullptr) continue;
    const Ref<platform::Material> source =
        platform::Resources::Load<platform::Material>(S(cfg::kKindMaterials[static_cast<std::size_t>(kind - 1)]));
    if (source == nullptr) continue;
    if (const Ref<platform::Image> image = kindBadges[i]->GetComponent<platform::Image>()) {
      // Each badge gets its own copy of the material. Update lowers the alpha of the badge's
      // material while the view closes, and on a shared one that would fade other users of the
      // loaded asset as well.
      image->set_material(platform::Material::New(source));
      // The badge's face shows the kind's colour too (drawn without its material).
      image->set_color(source->color());
    }
  }
}

void CardDetailScreen::Setup(const Ref<ScreenDataAsset>& data, const std::string& nodeKey, int resultStage,
                             bool fromMap) {
  // The order of the steps below matters. The node key and the stage states must be in the prefs
  // before icons and groups are drawn from them, and a stage result is handled near the end, when
  // the view is filled. A resultStage of -1 means that no match has just been won.
  SetSpecialLabelByLanguage();
  platform::Debug::Log("Node detail set up");
  if (fromMap) {
    mapScreen = FindMapScreen();
    if (mapScreen != nullptr) mapScreen->detailOpen = true;
  }
  if (cardList == nullptr) {
    if (const Ref<SwipeListScreen> map = FindMapScreen()) cardList = map->cardList;
  }
  // PlayStageRoutine and HandleStageResult read this setting back to learn under which key the
  // node's own state is stored, so it has to be written before either can run.
  app::ProtectedPrefs::SetString(S(cfg::kNodeKeySetting), nodeKey);
  stageStates = {};
  InitStageStates();
  nodeData = data;
  if (nodeData == nullptr) return;
  const std::string nameKey = map_names::DisplayForm(nodeData->card);
  const std::string displayName = DisplayNameOf(nameKey);
  // The name text first holds the language-neutral form of the card name, because the lookups
  // below compare against it. The translated name replaces it in the last line of Setup, after the
  // result has been handled.
  if (nameText != nullptr) nameText->set_text(nameKey);
  ApplyStageKindMaterials();
  if (portrait != nullptr) ShowTextureLikeSprite(portrait, nodeData->portraitTexture);
  const std::string shownKey = nameText != nullptr ? nameText->text() : nameKey;
  for (const map_config::PortraitOffset& entry : map_config::kPortraitOffsets) {
    if (shownKey != entry.card) continue;
    if (portrait != nullptr) {
      if (const Ref<platform::RectTransform> r = portrait->GetComponent<platform::RectTransform>())
        r->set_anchoredPosition({static_cast<float>(entry.x), static_cast<float>(entry.y)});
    }
  }
  for (std::size_t l = 0; l < kindBadges.size(); ++l) {
    if (kindBadges[l] == nullptr || l >= nodeData->stageKinds.size()) continue;
    if (const Ref<platform::Text> label = kindBadges[l]->GetComponentInChildren<platform::Text>(true))
      label->set_text(StageKindLabel(nodeData->stageKinds[l]));
  }
  // Within each of the three icon sets the order is open, won, locked, which is the order the
  // stored state picks from further down.
  const std::array<Ref<platform::Texture2D>, 3> first = {LoadTexture(cfg::kFirstIcons[0]), LoadTexture(cfg::kFirstIcons[1]),
                                                         LoadTexture(cfg::kFirstIcons[2])};
  const std::array<Ref<platform::Texture2D>, 3> reward = {LoadTexture(cfg::kRewardIcons[0]),
                                                          LoadTexture(cfg::kRewardIcons[1]),
                                                          LoadTexture(cfg::kRewardIcons[2])};
  const std::array<Ref<platform::Texture2D>, 3> final = {LoadTexture(cfg::kFinalIcons[0]), LoadTexture(cfg::kFinalIcons[1]),
                                                         LoadTexture(cfg::kFinalIcons[2])};
  const int cardIndex = FindEntryIndex(shownKey);
  const int groups = StageCountOnScreen();
  const int icons = static_cast<int>(stageIcons.size());
  for (int l = 0; l < icons; ++l) {
    const Ref<platform::Image>& icon = stageIcons[static_cast<std::size_t>(l)];
    if (icon == nullptr) continue;
    // InitStageStates fills just a missing key, so a first stage stored as 0 is raised to 1 here.
    // The groups are drawn later from the same prefs and therefore show it open.
    if (l == 0 && (!app::ProtectedPrefs::HasKey(StageKey(0)) || app::ProtectedPrefs::GetInt(StageKey(0)) == 0))
      app::ProtectedPrefs::SetInt(StageKey(0), 1);
    const std::string opponent =
        static_cast<std::size_t>(l) < nodeData->stageOpponents.size() ? nodeData->stageOpponents[static_cast<std::size_t>(l)] : "";
    const std::string opponentKey = Upper(map_names::ReplaceAll(opponent, S(cfg::kEnumSeparator), S(cfg::kDisplaySeparator)));
    // Hiding means full transparency while the object stays active. OnStageIconTapped tests the
    // alpha, so a hidden icon also ignores taps.
    auto hide = [&icon] { icon->set_color({1.0f, 1.0f, 1.0f, 0.0f}); };
    // An opponent that the card list does not know gets no icon. The special stage is the
    // exception: its marker is no card name, so it is let through by comparison with the marker.
    if (FindEntryIndex(opponentKey) == -1 && opponent != cfg::kSpecialStageMarker) {
      hide();
      continue;
    }
    const std::array<Ref<platform::Texture2D>, 3>* set = &first;
    bool hidden = false;
    // The reward belongs to the stage before the last, the same one for which HandleStageResult
    // calls AwardCard, so the two tests must change together. With three stages on screen that is
    // stage 1, with two it is stage 0.
    const bool rewardStage = l == groups - 2;
    // The cases are tried in order. Take three stages and three icons: stage 0 shows the first set
    // and stage 2 the final set. Stage 1 shows the reward set when the card's pack is the earnable
    // one and is hidden otherwise. With two icons and no reward at stage 1, that stage counts as
    // the final one.
    if (cardIndex != -1 && rewardStage &&
        Upper(cardList->entries[static_cast<std::size_t>(cardIndex)].pack) == Upper(S(cfg::kEarnablePack))) {
      set = &reward;
    } else if (l == 2 || (l == 1 && icons == 2)) {
      set = &final;
    } else if (l == 1 && icons == 3) {
      hidden = true;
    }
    if (hidden) {
      hide();
      continue;
    }
    const int stored = app::ProtectedPrefs::GetInt(StageKey(l));
    // State 2 takes the won picture, 0 the locked one and other values the open one.
    // OnStageIconTapped later reads the meaning back from the picture's name.
    const Ref<platform::Texture2D>& texture = stored == 2 ? (*set)[1] : stored == 0 ? (*set)[2] : (*set)[0];
    icon->set_overrideSprite(WholeSprite(texture));
  }
  if (!app::ProtectedPrefs::HasKey(S(cfg::kFirstVisitKey)) || app::ProtectedPrefs::GetInt(S(cfg::kFirstVisitKey)) == 0) {
    app::ProtectedPrefs::SetInt(S(cfg::kFirstVisitKey), 1);
    RequestSave();
  }
  for (std::size_t l = 0; l < stageGroups.size(); ++l) {
    if (stageGroups[l] == nullptr) continue;
    // Read from the prefs and not from stageStates, so a stage that InitStageStates has just
    // opened can be played at once.
    const bool open = app::ProtectedPrefs::GetInt(StageKey(static_cast<int>(l))) != 0;
    stageGroups[l]->set_interactable(open);
    // A stage not open yet is drawn faded.
    stageGroups[l]->set_alpha(open ? 1.0f : 0.65f);
  }
  for (std::size_t l = 0; l < stagePictures.size() && l < nodeData->stagePictures.size(); ++l)
    ShowTextureLikeSprite(stagePictures[l], nodeData->stagePictures[l]);
  // A stage whose score group holds a text starts its match at level 0 (the
  // node data keeps that level from then on).
  for (std::size_t k = 0; k < nodeData->stageLevels.size() && k < scoreGroups.size(); ++k) {
    if (scoreGroups[k] == nullptr) continue;
    for (const Ref<platform::Text>& text : scoreGroups[k]->GetComponentsInChildren<platform::Text>(true)) {
      nodeData->stageLevels[k] = 0;
      text->set_text("");
      if (k < scoreGraphics.size() && scoreGraphics[k] != nullptr) scoreGraphics[k]->set_color(platform::Color::clear());
    }
  }
  for (std::size_t j = 0; j < nodeData->stageOpponents.size() && j < opponentLabels.size(); ++j) {
    if (opponentLabels[j] == nullptr) continue;
    const std::string& opponent = nodeData->stageOpponents[j];
    std::string label = DisplayNameOf(
        Upper(map_names::ReplaceAll(opponent, S(cfg::kSecondEnumSeparator), S(cfg::kDisplaySeparator))));
    // The marker counts wherever it occurs in the opponent's text, in upper or lower case. The
    // special stage then takes its language's label in place of a card name.
    if (Upper(opponent).find(Upper(S(cfg::kSpecialStageMarker))) != std::string::npos) label = specialLabel;
    for (const Ref<platform::Text>& text : opponentLabels[j]->GetComponentsInChildren<platform::Text>(true))
      text->set_text(label);
  }
  // The result comes last because it starts CloseRoutine and may show a reward or completion
  // notice over the filled view.
  if (resultStage != -1) HandleStageResult(data, resultStage);
  if (nameText != nullptr) nameText->set_text(displayName);
}

void CardDetailScreen::Start() { StartCoroutine(IntroRoutine()); }

void CardDetailScreen::OnEnable() {
  // Listeners are registered under this object and a name built from a prefix and the index, such
  // as "play1" for the second group, so that OnDisable can remove exactly these. The stage number
  // is copied into a constant and captured by value, because the loop counter is gone when the tap
  // comes.
  for (std::size_t l = 0; l < stageGroups.size(); ++l) {
    if (stageGroups[l] == nullptr) continue;
    if (const Ref<platform::Button> b = stageGroups[l]->GetComponent<platform::Button>()) {
      const int stage = static_cast<int>(l);
      b->onClick().AddListener(this, "play" + std::to_string(l), [this, stage] { OnPlayStage(stage); });
    }
  }
  for (std::size_t l = 0; l < stageIcons.size(); ++l) {
    if (stageIcons[l] == nullptr) continue;
    if (const Ref<platform::Button> b = stageIcons[l]->GetComponent<platform::Button>()) {
      const int stage = static_cast<int>(l);
      b->onClick().AddListener(this, "icon" + std::to_string(l), [this, stage] { OnStageIconTapped(stage); });
    }
  }
  // A stage's play button starts it as its entry does.
  for (std::size_t l = 0; l < stageButtons.size(); ++l) {
    if (stageButtons[l] == nullptr) continue;
    const int stage = static_cast<int>(l);
    stageButtons[l]->onClick().AddListener(this, "playButton" + std::to_string(l), [this, stage] { OnPlayStage(stage); });
  }
  if (const Ref<platform::Transform> close = transform()->Find(cfg::kCloseButtonName)) {
    if (const Ref<platform::Button> b = close->GetComponent<platform::Button>())
      b->onClick().AddListener(this, &CardDetailScreen::Close);
  }
}

void CardDetailScreen::OnDisable() {
  // Repeats the names used in OnEnable. A prefix changed in one place alone would leave a listener
  // behind that still points to this object, and the next enable would add to it.
  for (std::size_t l = 0; l < stageGroups.size(); ++l) {
    if (stageGroups[l] == nullptr) continue;
    if (const Ref<platform::Button> b = stageGroups[l]->GetComponent<platform::Button>())
      b->onClick().RemoveListener(this, "play" + std::to_string(l));
  }
  for (std::size_t l = 0; l < stageIcons.size(); ++l) {
    if (stageIcons[l] == nullptr) continue;
    if (const Ref<platform::Button> b = stageIcons[l]->GetComponent<platform::Button>())
      b->onClick().RemoveListener(this, "icon" + std::to_string(l));
  }
  for (std::size_t l = 0; l < stageButtons.size(); ++l)
    if (stageButtons[l] != nullptr) stageButtons[l]->onClick().RemoveListener(this, "playButton" + std::to_string(l));
  if (const Ref<platform::Transform> close = transform()->Find(cfg::kCloseButtonName)) {
    if (const Ref<platform::Button> b = close->GetComponent<platform::Button>())
      b->onClick().RemoveListener(this, &CardDetailScreen::Close);
  }
}

platform::IEnumerator CardDetailScreen::IntroRoutine() {
  SetSpecialLabelByLanguage();
  if (introCover != nullptr) introCover->set_alpha(1.0f);
  co_yield WaitForSeconds(0.1f);
  if (const Ref<platform::CanvasGroup> backdrop = GroupOf(cfg::kDetailBackdropName))
    LeanTween::alphaCanvas(backdrop, 1.0f, 0.25f);
  mapScreen = FindMapScreen();
  for (const Ref<GameObject>& label : opponentLabels) {
    if (label == nullptr) continue;
    // Covers label texts that still carry the separator when the intro runs. Labels without it
    // come out unchanged.
    for (const Ref<platform::Text>& text : label->GetComponentsInChildren<platform::Text>(true))
      text->set_text(map_names::ReplaceAll(text->text(), S(cfg::kSecondEnumSeparator), S(cfg::kDisplaySeparator)));
  }
  // Without a cover there is nothing to fade, and the routine ends after one more frame.
  if (introCover == nullptr) {
    co_yield nullptr;
    co_return;
  }
  introCover->set_alpha(1.0f);
  LeanTween::alphaCanvas(introCover, 0.0f, 1.0f).setEaseOutQuad();
  co_yield WaitForSeconds(1.0f);
  // The cover stops catching taps only when its one-second fade is over, so a stage cannot be
  // tapped through it halfway. It is tested for null again because it may have been destroyed
  // during the wait.
  if (introCover != nullptr) introCover->set_blocksRaycasts(false);
  co_yield nullptr;
}

// ---- play, results, close ----

void CardDetailScreen::OnPlayStage(int stage) {
  // A stage starts only while no background search is running. During a search the tap brings up a
  // notice and the click sound instead.
  if (!app::prefs::IsOn(app::ProtectedPrefs::GetString(S(cfg::kBackgroundSearchKey)), app::prefs::kTrue)) {
    StartCoroutine(PlayStageRoutine(stage));
    return;
  }
  // The notice is found again by the name it is given below, so repeated taps do not stack copies.
  // A changed name must be changed for Update too, which looks for the same one.
  if (GameObject::Find(cfg::kSearchNoticeName) == nullptr) {
    const Ref<platform::Canvas> canvas = platform::Object::FindObjectOfType<platform::Canvas>();
    const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kSearchNoticePrefab));
    if (prefab != nullptr) {
      const Ref<GameObject> notice = Instantiate(prefab, canvas != nullptr ? canvas->transform() : nullptr, false);
      notice->set_name(S(cfg::kSearchNoticeName));
      if (const Ref<platform::RectTransform> r = notice->GetComponent<platform::RectTransform>()) {
        // Relative to its anchors the notice is pulled in by 2080 at the left and right and by
        // 1029 at the bottom and top. Update writes the same numbers every frame, so a new
        // position has to be set in both places.
        r->set_offsetMin({2080.0f, 1029.0f});
        r->set_offsetMax({-2080.0f, -1029.0f});
      }
      notice->transform()->set_localScale({0.75f, 0.75f, 0.75f});
    }
  }
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
}

platform::IEnumerator CardDetailScreen::PlayStageRoutine(int stage) {
  // Stages count from 0, so a node with three accepts 0 to 2. The opponent is then read by this
  // index without a further test, while a missing level or kind counts as 0.
  if (nodeData == nullptr || stage < 0 || stage >= nodeData->StageCount()) co_return;
  const std::size_t k = static_cast<std::size_t>(stage);
  const int level = k < nodeData->stageLevels.size() ? nodeData->stageLevels[k] : 0;
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  const std::string playerCard = nodeData->card;
  const std::string opponentCard = nodeData->stageOpponents[k];
  const std::string kindText = std::to_string(k < nodeData->stageKinds.size() ? nodeData->stageKinds[k] : 0);
  // The prefs outlive this scene, so the stage being played is still known by its key after the
  // view is gone.
  app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey), StageKey(stage));
  if (!StageSkipOn()) {
    // The special stage has no opponent card and loads a scene of its own right away with a few
    // settings. Other stages go through StartStageMatch, which returns at once and leaves the
    // loading to coroutines on this object.
    if (opponentCard != cfg::kSpecialStageMarker) {
      StartStageMatch(map_names::MatchForm(playerCard), map_names::MatchForm(opponentCard), kindText, level);
    } else {
      app::ProtectedPrefs::SetString(S(cfg::kGameModeKey), S(cfg::kMapMode));
      app::ProtectedPrefs::SetString(S(cfg::kLoadingCoverKey), S(cfg::kLoadingCoverShown));
      app::ProtectedPrefs::SetString(S(cfg::kSingleCardKey), map_names::MatchForm(playerCard));
      app::ProtectedPrefs::SetString(S(cfg::kKindKey), kindText);
      app::ProtectedPrefs::SetInt(S(cfg::kLevelKey), level);
      platform::SceneManager::LoadScene(S(cfg::kSpecialStageSceneName));
    }
    co_yield nullptr;
    co_return;
  }
  // The stored state is tested before the next line sets it to 2. In the other order a stage won
  // for the first time would look like an old win and no stage result would be recorded.
  if (app::ProtectedPrefs::GetInt(StageKey(stage)) != 2) app::ProtectedPrefs::SetInt(S(cfg::kStageResultKey), 1);
  app::ProtectedPrefs::SetInt(StageKey(stage), 2);
  // The setting holds the name of another key, the node's own, and the 2 is written under that
  // name.
  app::ProtectedPrefs::SetInt(app::ProtectedPrefs::GetString(S(cfg::kNodeKeySetting)), 2);
  mapScreen = FindMapScreen();
  if (mapScreen != nullptr) mapScreen->detailOpen = false;
  platform::SceneManager::LoadScene(S(scenes::kMapSceneName));
}

void CardDetailScreen::StartStageMatch(const std::string& playerCard, const std::string& opponentCard,
                                       const std::string& kindText, int level) {
  auto store = [](std::string_view key, const std::string& value) { app::ProtectedPrefs::SetString(S(key), value); };
  // Player numbers start at 1 and sit between tag and suffix. Here 1 is the local person and 2 the
  // computer.
  auto playerKey = [](int n, std::string_view suffix) { return S(config::kPlayerTag) + std::to_string(n) + S(suffix); };
  // The match set-up defaults of a computer match: the local person against
  // the computer at the stage's level.
  store(st::kPlayerCountKey, "2");
  platform::ILocalUser& user = platform::Social::localUser();
  // A signed-in player appears under the account's name, others under the default one.
  store(playerKey(1, st::kPlayerNameSuffix), user.authenticated() ? user.userName() : S(cfg::kDefaultPlayerName));
  store(playerKey(2, st::kPlayerNameSuffix), map_names::DisplayForm(opponentCard));
  store(playerKey(1, st::kPlayerColourSuffix), ColourText(104, 219, 250));
  store(playerKey(2, st::kPlayerColourSuffix), ColourText(255, 174, 136));
  store(app::prefs::kAnalysisModeFlagKey, S(cfg::kFalseText));
  store(playerKey(1, config::card_actions::kComputerModeKeySuffix), S(cfg::kPersonType));
  // The match recognises a computer player by the name of its level; the
  // stage's kind names the opponent for the records.
  const std::size_t strength = static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(bridge::kModes.size()) - 1));
  store(playerKey(2, config::card_actions::kComputerModeKeySuffix), S(bridge::kModes[strength]));
  store(cfg::kKindKey, S(cfg::kComputerTypePrefix) + kindText);
  // The level is stored as the node gives it, not as limited above for the computer's mode name.
  app::ProtectedPrefs::SetInt(S(cfg::kLevelKey), level);
  // Card names arrive in the form for display and are stored in upper case with the enum separator
  // put back.
  store(config::kCardKeyFirst, Upper(map_names::ReplaceAll(playerCard, S(cfg::kDisplaySeparator), S(cfg::kEnumSeparator))));
  store(config::kCardKeySecond, Upper(map_names::ReplaceAll(opponentCard, S(cfg::kDisplaySeparator), S(cfg::kEnumSeparator))));
  store(config::kPlayModeKey, S(config::kOfflinePlayMode));
  // A match with a computer seat plays it only with the seat switch on. Of
  // the game-mode flags the local-match and the map flag are on; the match
  // reads the map flag.
  store(st::kRandomSeatKey, S(cfg::kTrueText));
  // Writing the flags that are off matters as much as those that are on, because it clears what an
  // earlier choice of mode left in the prefs.
  for (std::string_view flag : cfg::kModeFlagKeys) {
    const bool on = flag == app::prefs::kLocalMatchModeFlagKey || flag == app::prefs::kMapModeFlagKey;
    store(flag, S(on ? cfg::kTrueText : cfg::kFalseText));
  }
  store(cfg::kRecordsModeFlagKey, S(cfg::kFalseText));
  platform::Debug::Log("Stage match: " + playerCard + " against " + opponentCard + " at level " + std::to_string(level));
  store(cfg::kMatchStartKey, S(cfg::kMatchStartValue));
  // Both coroutines run side by side once the settings above are complete: one covers the screen
  // and starts the match music, the other is started through its name in the config. Settings
  // added later belong before these lines.
  StartCoroutine(StageStartTransitionRoutine());
  StartCoroutine(S(cfg::kLoadMatchRoutineName));
}

platform::IEnumerator CardDetailScreen::StageStartTransitionRoutine() {
  const Ref<platform::CanvasGroup> canvasGroup = GroupOf(cfg::kCanvasObjectName);
  // Input is blocked before the first wait, so a second tap cannot start another match while the
  // cover appears.
  if (canvasGroup != nullptr) canvasGroup->set_blocksRaycasts(false);
  if (loadingPanel == nullptr) {
    if (const Ref<GameObject> o = GameObject::Find(cfg::kLoadingPanelName)) loadingPanel = o->GetComponent<PanelFader>();
  }
  if (loadingPanel != nullptr) loadingPanel->ShowPanel();
  co_yield WaitForSeconds(0.25f);
  // The canvas disappears after the loading panel has had a quarter of a second to show, which
  // avoids an empty screen between the two.
  if (canvasGroup != nullptr) canvasGroup->set_alpha(0.0f);
  app::ProtectedPrefs::SetString(S(cfg::kLoadingCoverKey), S(cfg::kLoadingCoverShown));
  if (loadingPanel != nullptr) loadingPanel->PlayAppear();
  if (SoundOn()) {
    if (const Ref<platform::StudioEventEmitter> e = EmitterOf(cfg::kMatchMusicName)) {
      e->SetParameter(S(cfg::kMatchStartParameter), 1.0f);
      // Without a stored volume the music plays at full strength, 1.0.
      e->EventInstance().setVolume(app::ProtectedPrefs::GetFloatOrDefault(S(cfg::kMusicVolumeKey), 1.0f));
    }
    if (const Ref<platform::StudioEventEmitter> e = EmitterOf(cfg::kSecondMatchMusicName))
      e->SetParameter(S(cfg::kMatchStartParameter), 1.0f);
    platform::Debug::Log("Match music: start");
  }
  co_yield WaitForSeconds(2.0f);
}

platform::IEnumerator CardDetailScreen::LoadMatchSceneRoutine() {
  platform::Debug::Log("Map flag: " + app::ProtectedPrefs::GetString(S(app::prefs::kMapModeFlagKey)));
  app::ProtectedPrefs::SetString(S(cfg::kGameModeKey), S(cfg::kMapMode));
  app::ProtectedPrefs::SetString(S(cfg::kLoadingCoverKey), S(cfg::kLoadingCoverShown));
  const std::shared_ptr<platform::AsyncOperation> load =
      platform::SceneManager::LoadSceneAsync(S(scenes::kMatchSceneName));
  if (load == nullptr) co_return;
  // The scene is loaded but kept from taking over, so the transition, which lasts about 2.25 s,
  // can finish first. While activation is held back the load does not report itself done, so the
  // loop below must release it by time.
  load->set_allowSceneActivation(false);
  // The hold counts the frames after the one that started the load: that
  // frame's time passed before the tap.
  float elapsed = 0.0f;
  co_yield nullptr;
  while (!load->isDone()) {
    elapsed += platform::Time::deltaTime();
    // The hold ends on the first frame whose sum is above 4 s. With frames of 0.5 s, the eighth
    // reaches exactly 4.0 and still waits; the ninth, at 4.5, lets the scene in. The loop then
    // goes on until the load is done.
    if (elapsed > 4.0f) load->set_allowSceneActivation(true);
    co_yield nullptr;
  }
  co_yield nullptr;
}

void CardDetailScreen::HandleStageResult(const Ref<ScreenDataAsset>& data, int stage) {
  if (data == nullptr) return;
  const std::string cardName = data->card;
  const std::string nodeKey = app::ProtectedPrefs::GetString(S(cfg::kNodeKeySetting));
  // Stages count from 0, so with three stages the result 2 completes the node. Earlier stages take
  // the other branch.
  if (data->StageCount() == stage + 1) {
    platform::Debug::Log("Node done: " + cardName);
    GameManager::PlaySoundOneShot(S(cfg::kNodeCompleteSound));
    const std::string& ownName = gameObject()->name();
    // Cuts as many characters as the suffix has, without comparing them: a name of 12 characters
    // with a suffix of 6 keeps its first 6. A name shorter than the suffix gives an empty one.
    const std::string nodeName = ownName.size() >= cfg::kDetailSuffix.size()
                                     ? ownName.substr(0, ownName.size() - cfg::kDetailSuffix.size())
                                     : std::string();
    const Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasObjectName);
    if (const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kCompletionEffectPrefab))) {
      const Ref<GameObject> effect = Instantiate(prefab, canvas != nullptr ? canvas->transform() : nullptr, false);
      // The animation runs as a coroutine of the effect itself. Started on this screen it would
      // stop when CloseRoutine destroys the object.
      if (const Ref<MoveToTargetElement> mover = effect->GetComponent<MoveToTargetElement>())
        mover->StartCoroutine(mover->AnimateRoutine(mover, GameObject::Find(nodeName)));
    }
    if (!nodeKey.empty()) app::ProtectedPrefs::SetInt(nodeKey, 2);
    // The node's object on the map is found by its key without the suffix. An empty or too short
    // key gives no name, and the map node is then left alone.
    const std::string keyNode =
        nodeKey.size() >= cfg::kNodeKeySuffix.size() ? nodeKey.substr(0, nodeKey.size() - cfg::kNodeKeySuffix.size()) : "";
    if (const Ref<GameObject> o = keyNode.empty() ? nullptr : GameObject::Find(keyNode)) {
      if (const Ref<ItemStateScreen> node = o->GetComponent<ItemStateScreen>()) {
        node->state = 2;
        node->DeferCompletedMark();
        node->OpenSuccessors();
      }
    }
    mapScreen = FindMapScreen();
    if (mapScreen != nullptr) mapScreen->detailOpen = false;
    platform::Debug::Log("Node card completed: " + cardName);
    // The marker is written before the check below, so the card just completed already counts. In
    // the other order the last node would not complete the map.
    app::ProtectedPrefs::SetString(map_names::CompletedMarkerKey(cardName), S(cfg::kTrueText));
    RequestSave();
    bool all = true;
    if (cardList != nullptr) {
      for (const SetupEntry& entry : cardList->entries) {
        // Only entries with both flags set belong to the check; the rest do not hold up the
        // achievement.
        if (!entry.completionFlagA || !entry.completionFlagB) continue;
        all = all && app::ProtectedPrefs::GetString(map_names::CompletedMarkerKey(entry.name)) == cfg::kTrueText;
      }
    }
    if (all) {
      platform::Debug::Log("Every map node is done");
      app::ProtectedPrefs::SetString(S(cfg::kCompletionAchievement), S(cfg::kTrueText));
      RequestSave();
      platform::Social::ReportProgress(S(cfg::kCompletionAchievement), 100.0, [](bool) {});
    }
  } else {
    platform::Debug::Log("Stage won: " + cardName + " " + std::to_string(stage));
    // This is the stage for which Setup shows the reward icon, and AwardCard decides whether the
    // card can be earned at all.
    if (stage == StageCountOnScreen() - 2) AwardCard(data);
    // The card name is lowered before the comparison, so the constant must be written in lower
    // case.
    if (classlib::ToLowerInvariant(cardName) == cfg::kSpecialAchievementCard) {
      platform::Debug::Log("Special card node");
      app::ProtectedPrefs::SetString(S(cfg::kSpecialAchievement), S(cfg::kTrueText));
      RequestSave();
      platform::Social::ReportProgress(S(cfg::kSpecialAchievement), 100.0, [](bool) {});
    }
  }
  // Both branches close the view. CloseRoutine waits a quarter of a second before it destroys the
  // object, so the lines below and the end of Setup still work on a living one.
  StartCoroutine(CloseRoutine());
  RequestSave();
  const std::string last = app::ProtectedPrefs::GetString(S(cfg::kLastNodeKey));
  if (const Ref<GameObject> o = last.empty() ? nullptr : GameObject::Find(last)) {
    if (const Ref<ItemStateScreen> node = o->GetComponent<ItemStateScreen>()) node->ApplyAchievedLook();
  }
}

void CardDetailScreen::AwardCard(const Ref<ScreenDataAsset>& data) {
  if (data == nullptr || cardList == nullptr) return;
  const std::string card = Upper(map_names::MatchForm(data->card));
  bool earnable = false;
  for (const SetupEntry& entry : cardList->entries) {
    // Pack and name must match in the same entry. Both sides are brought to the same form and case
    // first, so different separators or spelling in capitals do not hide a match.
    earnable = earnable || (Upper(map_names::MatchForm(entry.pack)) == Upper(S(cfg::kEarnablePack)) &&
                            Upper(map_names::MatchForm(entry.name)) == card);
  }
  if (!earnable) return;
  platform::Debug::Log("Card earned: " + data->card);
  app::ProtectedPrefs::SetString(map_names::EarnedMarkerKey(data->card), S(cfg::kTrueText));
  ShowRewardNotice(map_names::DisplayForm(data->card));
  GameManager::PlaySoundOneShot(S(cfg::kRewardSound));
}

void CardDetailScreen::ShowRewardNotice(const std::string& cardName) {
  mapScreen = FindMapScreen();
  if (mapScreen != nullptr) mapScreen->detailOpen = false;
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kRewardNoticePrefab));
  if (prefab == nullptr) return;
  // The notice hangs on this screen's parent, not on the screen, so it stays when CloseRoutine
  // destroys the view moments later.
  const Ref<GameObject> notice = Instantiate(prefab, transform()->parent(), false);
  if (const Ref<LanguageScaledLabel> label = notice->GetComponentInChildren<LanguageScaledLabel>()) label->ShowCardNotice(cardName);
}

void CardDetailScreen::OnStageIconTapped(int stage) {
  const Ref<platform::CanvasGroup> own = GetComponent<platform::CanvasGroup>();
  // CloseRoutine turns off the group's raycasts, so taps that arrive while the view fades out are
  // dropped here.
  if (own == nullptr || !own->blocksRaycasts()) return;
  if (stage < 0 || static_cast<std::size_t>(stage) >= stageIcons.size() || stageIcons[static_cast<std::size_t>(stage)] == nullptr)
    return;
  const Ref<platform::Image>& icon = stageIcons[static_cast<std::size_t>(stage)];
  const Ref<platform::Texture> texture = icon->mainTexture();
  const std::string name = texture != nullptr ? texture->name() : std::string();
  // The kind of notice is read from the texture's name, so renaming an icon file changes what a
  // tap explains. Marker two is tested before marker one and wins if a name holds both; 0 means
  // neither was found.
  const int kind = name.find(cfg::kNoticeMarkerTwo) != std::string::npos   ? 2
                   : name.find(cfg::kNoticeMarkerOne) != std::string::npos ? 1
                                                                            : 0;
  // Setup hides an icon by an alpha of 0, and just a fully visible one answers. Pictures whose
  // name carries the "none" marker have nothing to explain.
  if (icon->color().a != 1.0f || name.find(cfg::kNoticeMarkerNone) != std::string::npos) return;
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kStageNoticePrefab));
  const Ref<GameObject> canvas = GameObject::Find(cfg::kCanvasObjectName);
  if (prefab == nullptr) return;
  const Ref<GameObject> notice = Instantiate(prefab, canvas != nullptr ? canvas->transform() : nullptr, false);
  if (const Ref<NoticeTextFormatter> f = notice->GetComponent<NoticeTextFormatter>())
    f->Format(kind, nameText != nullptr ? nameText->text() : std::string());
}

void CardDetailScreen::Close() {
  if (const Ref<platform::CanvasGroup> hud = GroupOf(cfg::kMapHudName)) {
    // The map's controls vanish at once and stay blocked until CloseRoutine fades them back in,
    // after the map has resumed.
    hud->set_alpha(0.0f);
    hud->set_blocksRaycasts(false);
  }
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  if (SoundOn()) {
    if (const Ref<platform::StudioEventEmitter> e = EmitterOf(cfg::kMapMusicName)) {
      e->SetParameter(S(cfg::kMapParameter), 0.0f);
      if (const Ref<platform::StudioEventEmitter> second = EmitterOf(cfg::kSecondMapMusicName)) second->Stop();
      platform::Debug::Log("Map music: detail off");
    }
  }
  if (GameObject::Find(cfg::kMapObjectName) != nullptr) {
    mapScreen = FindMapScreen();
    if (mapScreen != nullptr) mapScreen->detailOpen = false;
  }
  for (const Ref<platform::Behaviour>& b : closeDisabled)
    if (b != nullptr) b->set_enabled(false);
  StartCoroutine(CloseRoutine());
}

platform::IEnumerator CardDetailScreen::CloseRoutine() {
  app::ProtectedPrefs::SetString(S(cfg::kOpenNodeKey), "");
  const Ref<platform::CanvasGroup> own = GetComponent<platform::CanvasGroup>();
  if (own != nullptr) LeanTween::alphaCanvas(own, 0.0f, 0.25f);
  for (std::string_view name : {cfg::kDetailBackdropName, cfg::kSecondBackdropName})
    if (const Ref<platform::CanvasGroup> g = GroupOf(name)) LeanTween::alphaCanvas(g, 0.0f, 0.25f);
  if (const Ref<platform::CanvasGroup> hud = GroupOf(cfg::kMapHudName)) hud->set_blocksRaycasts(false);
  // From here on Update fades the badges' materials too, alongside the canvas fade started above.
  closing = true;
  if (own != nullptr) own->set_blocksRaycasts(false);
  co_yield WaitForSeconds(0.25f);
  if (mapScreen == nullptr) mapScreen = FindMapScreen();
  // Waits until the map has finished resuming before the view goes. The inner routine belongs to
  // the map, while this one waits on the screen, so the screen must live until then.
  if (mapScreen != nullptr) co_yield mapScreen->StartCoroutine(mapScreen->ResumeMapRoutine());
  // Destruction takes effect at the end of the frame, so the lines up to the next yield still run.
  // Work placed after that yield would not.
  Destroy(gameObject());
  if (const Ref<platform::CanvasGroup> hud = GroupOf(cfg::kMapHudName)) {
    LeanTween::alphaCanvas(hud, 1.0f, 0.25f);
    hud->set_blocksRaycasts(true);
  }
  co_yield nullptr;
}

void CardDetailScreen::Update() {
  // The search notice is put back to its place and size every frame, so other layout changes to it
  // do not last.
  if (const Ref<GameObject> notice = GameObject::Find(cfg::kSearchNoticeName)) {
    if (const Ref<platform::RectTransform> r = notice->GetComponent<platform::RectTransform>()) {
      r->set_offsetMin({2080.0f, 1029.0f});
      r->set_offsetMax({-2080.0f, -1029.0f});
    }
    notice->transform()->set_localScale({0.75f, 0.75f, 0.75f});
  }
  if (!closing) return;
  // Four units a second take the alpha from 1 to 0 in 0.25 s, the same time as the canvas fade. At
  // 60 frames a second that is about 0.067 a frame, or 15 frames. If one duration changes, the
  // other has to follow.
  const float step = 4.0f * platform::Time::deltaTime();
  for (const Ref<GameObject>& badge : kindBadges) {
    if (badge == nullptr) continue;
    const Ref<platform::Image> image = badge->GetComponent<platform::Image>();
    const Ref<platform::Material> m = image != nullptr ? image->material() : nullptr;
    if (m == nullptr) continue;
    platform::Color c = m->GetColor(S(cfg::kColorProperty));
    c.a -= step;
    m->SetColor(S(cfg::kColorProperty), c);
  }
}

}  // namespace game
