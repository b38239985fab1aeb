#include "game/scenes/card_selection_scene.h"

#include <string>

#include "game/records/setup_entry.h"
#include "game/panels/card_selection_screen.h"
#include "game/scenes/match_setup_scene.h"
#include "game/scenes/menu_screens_common.h"
#include "game/names/scene_names.h"
#include "game/ui/layout.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game::scenes {

namespace cfg = card_selection_config;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

// Shows the stored cards once the screen has found its objects (the frame
// after the scene's start callbacks).
class ShowChosenCardsOnce : public platform::MonoBehaviour {
 public:
  Ref<CardSelectionScreen> screen;
  void Update() override {
    if (screen != nullptr) {
      // Nothing stored yet: a first draw gives the pair to show.
      if (screen->firstCardName.empty() && screen->secondCardName.empty()) {
        screen->PickRandomCards();
        screen->Start();
      }
      screen->ShowIfReady();
      screen->ShowDrawState();
    }
    set_enabled(false);
  }
};

const Color kFace{0.15f, 0.15f, 0.22f, 0.95f};
const Color kButtonFace{0.75f, 0.78f, 0.85f, 1.0f};

// One player's slot: the card's picture, its title and rule text, and its
// video button (hidden until the card has a video).
void BuildSlot(const Ref<GameObject>& canvas, bool first) {
  const float x = first ? -470.0f : 470.0f;
  Ref<GameObject> face = UiObject(first ? "FirstCardSlot" : "SecondCardSlot", canvas, {x, 40}, {860, 760});
  face->AddComponent<platform::Image>()->set_color(kFace);
  UiLabel(first ? cfg::kFirstTitleName : cfg::kSecondTitleName, face, {0, 320}, {800, 70}, "", kCaptionSize);
  Ref<GameObject> picture = UiObject(first ? cfg::kFirstPictureName : cfg::kSecondPictureName, face, {0, 80}, {240, 360});
  auto image = picture->AddComponent<platform::Image>();
  image->set_raycastTarget(false);
  Ref<platform::Text> text =
      UiLabel(first ? cfg::kFirstDescriptionName : cfg::kSecondDescriptionName, face, {0, -200}, {780, 150}, "",
              kSmallTextSize);
  Ref<platform::Button> video = UiButton(first ? cfg::kFirstVideoButtonName : cfg::kSecondVideoButtonName, face,
                                         {0, -320}, {360, 90}, "Watch the card", kSmallTextSize);
  video->gameObject()->SetActive(false);
}

void BuildCardSelectionScene() {
  AddMenuCamera();
  AddMusicEmitters();
  Ref<GameObject> canvas = AddCanvas("CardSelectionCanvas");
  Ref<GameObject> group = UiObject(cfg::kScreenGroupName, canvas, {0, 0}, {1920, 1080});
  group->AddComponent<platform::CanvasGroup>();
  UiLabel("CardSelectionHeading", canvas, {0, 480}, {1200, 80}, "The cards of the coming match", kCaptionSize);
  BuildSlot(canvas, true);
  BuildSlot(canvas, false);

  // The video information panel, over the slots while a video plays.
  Ref<GameObject> info = UiObject(cfg::kInfoPanelName, canvas, {0, 0}, {1200, 700});
  info->AddComponent<platform::Image>()->set_color(kFace);
  UiLabel("VideoInfoText", info, {0, 80}, {1100, 120}, "The card's video plays here.", kCaptionSize);
  Ref<platform::Button> close = UiButton(kVideoCloseButtonName, info, {0, -240}, {360, 100}, "Close video");
  info->SetActive(false);

  Ref<GameObject> holder = GameObject::New("CardSelection");
  Ref<CardSelectionScreen> screen = holder->AddComponent<CardSelectionScreen>();
  screen->entryList = SetupEntries();
  screen->infoPanel = info;
  holder->AddComponent<ShowChosenCardsOnce>()->screen = screen;

  Ref<platform::Button> draw = UiButton(kDrawCardsButtonName, canvas, {-230, -440}, {420, 100}, "Draw new cards");
  // Faded while no card group is on, with the note above it saying why.
  draw->gameObject()->AddComponent<platform::CanvasGroup>();
  screen->drawButton = draw;
  screen->drawNote = UiLabel(std::string(cfg::kNoGroupNoteName), canvas, {0, -365}, {1400, 50},
                             std::string(cfg::kNoGroupNote), kSmallTextSize)
                         ->gameObject();
  screen->drawNote->SetActive(false);
  draw->onClick().AddListener([screen] {
    if (screen == nullptr) return;
    screen->PickRandomCards();
    screen->firstCardName.clear();
    screen->secondCardName.clear();
    screen->Start();  // reads the stored pair again
    screen->ShowIfReady();
  });
  Ref<platform::Button> back = UiButton(kCardSelectionBackButtonName, canvas, {230, -440}, {420, 100}, "Back");
  back->onClick().AddListener([screen] {
    if (screen != nullptr) screen->BackToSettings();
  });
  for (int which : {0, 1}) {
    const Ref<GameObject> button = GameObject::Find(which == 0 ? cfg::kFirstVideoButtonName : cfg::kSecondVideoButtonName);
    if (button == nullptr) continue;
    button->GetComponent<platform::Button>()->onClick().AddListener([screen, which] {
      if (screen != nullptr) screen->PlayCardVideo(which);
    });
  }
  close->onClick().AddListener([screen] {
    if (screen != nullptr) screen->CloseCardVideo();
  });
  // Held upright (a canvas 1080 units wide) the two cards stand one above
  // the other under the heading, the two buttons side by side at the foot;
  // the video panel fits the width.
  const auto layout = ui::OrientedLayoutOf(canvas);
  layout->PlaceUpright(GameObject::Find("CardSelectionHeading"), {{0.5f, 0.5f}, {0, 880}, {1000, 80}});
  layout->PlaceUpright(GameObject::Find("FirstCardSlot"), {{0.5f, 0.5f}, {0, 430}, {1000, 760}});
  layout->PlaceUpright(GameObject::Find("SecondCardSlot"), {{0.5f, 0.5f}, {0, -360}, {1000, 760}});
  layout->PlaceUpright(draw->gameObject(), {{0.5f, 0.5f}, {-230, -850}, {420, 100}});
  layout->PlaceUpright(back->gameObject(), {{0.5f, 0.5f}, {230, -850}, {420, 100}});
  layout->ScaleUpright(info, 0.85f);
  layout->Apply();
}

}  // namespace

void RegisterCardSelectionScene() {
  platform::SceneManager::RegisterScene(std::string(kCardSelectionSceneName), [] { BuildCardSelectionScene(); });
}

}  // namespace game::scenes
