#include "game/scenes/records_scene.h"

#include <algorithm>
#include <string>

#include "game/panels/record_entry_screen.h"
#include "game/panels/record_screens.h"
#include "game/records/card_table.h"
#include "game/scenes/scene_names.h"
#include "game/menu/match_setup/setup_entry.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game::scenes {

namespace rs = record_screens_config;
namespace re = record_entry_config;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

std::string S(std::string_view v) { return std::string(v); }

Ref<GameObject> Ui(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Vector2 size) {
  Ref<GameObject> o = GameObject::NewUI(S(name));
  if (parent != nullptr) o->transform()->SetParent(parent->transform(), false);
  const Ref<platform::RectTransform> r = o->GetComponent<platform::RectTransform>();
  r->set_anchoredPosition(at);
  r->set_sizeDelta(size);
  return o;
}

Ref<platform::Image> Picture(const Ref<GameObject>& o, Color color) {
  Ref<platform::Image> image = o->AddComponent<platform::Image>();
  image->set_color(color);
  return image;
}

Ref<platform::Text> Label(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Vector2 size,
                          std::string text = {}) {
  Ref<platform::Text> label = Ui(parent, name, at, size)->AddComponent<platform::Text>();
  label->set_raycastTarget(false);  // a label never takes a tap meant for what lies under it
  label->set_text(std::move(text));
  return label;
}

Ref<platform::Button> MakeButton(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Vector2 size,
                                 Color color, std::string caption = {}) {
  Ref<GameObject> o = Ui(parent, name, at, size);
  Ref<platform::Image> image = Picture(o, color);
  Ref<platform::Button> button = o->AddComponent<platform::Button>();
  button->set_targetGraphic(image);
  if (!caption.empty()) Label(o, "Caption", {0, 0}, size, std::move(caption));
  return button;
}

Ref<platform::Texture2D> Swatch(Color color) {
  Ref<platform::Texture2D> t = platform::Texture2D::New(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, color);
  return t;
}

Color Hue(std::size_t i) {
  const float h = static_cast<float>(i % 12) / 12.0f;
  return Color::HSVToRGB(h, 0.6f, 0.9f);
}

// The card entries: the scene's list when it has one, else one made from the
// catalogue, each card with a plain swatch for its small picture.
Ref<SetupEntryList> CardEntries() {
  if (const Ref<GameObject> o = GameObject::Find(kRecordsEntriesName)) {
    if (const Ref<SetupEntryList> list = o->GetComponent<SetupEntryList>()) return list;
  }
  Ref<SetupEntryList> list = GameObject::New(S(kRecordsEntriesName))->AddComponent<SetupEntryList>();
  for (std::size_t i = 0; i < kCardRows.size(); ++i) {
    SetupEntry e;
    e.name = S(kCardRows[i].name);
    e.itemTexture = Swatch(Hue(i));
    e.badgeTexture = e.itemTexture;
    list->entries.push_back(std::move(e));
  }
  return list;
}

Ref<GameObject> BuildRowPrefab() {
  Ref<GameObject> row = GameObject::NewUI("RecordRow");
  row->GetComponent<platform::RectTransform>()->set_sizeDelta({900, 160});
  row->AddComponent<platform::CanvasGroup>();
  Picture(row, Color(0.15f, 0.2f, 0.3f, 1.0f));
  Ref<RecordRow> r = row->AddComponent<RecordRow>();
  r->firstImage = Picture(Ui(row, "FirstCard", {-380, 0}, {120, 120}), Color::white());
  r->secondImage = Picture(Ui(row, "SecondCard", {-240, 0}, {120, 120}), Color::white());
  Ref<GameObject> sliderObject = Ui(row, "Score", {-40, 30}, {220, 40});
  r->scoreSlider = sliderObject->AddComponent<platform::Slider>();
  r->scoreSlider->set_targetGraphic(Picture(sliderObject, Color(0.8f, 0.8f, 0.3f, 1.0f)));
  r->scoreSlider->set_minValue(1);
  r->scoreSlider->set_maxValue(5);
  r->scoreSlider->set_wholeNumbers(true);
  r->scoreSlider->set_interactable(false);
  for (int v = 1; v <= 5; ++v)
    r->scoreSprites.push_back(platform::Sprite::Create(Swatch(Hue(static_cast<std::size_t>(v))),
                                                       platform::Rect(0, 0, 4, 4), {0.5f, 0.5f}));
  r->marks = Ui(row, "Marks", {-40, -30}, {220, 40});
  for (int m = 0; m < 5; ++m)
    Picture(Ui(r->marks, "Mark" + std::to_string(m + 1), {-80.0f + 40.0f * m, 0}, {32, 32}), Color::white())
        ->set_raycastTarget(false);
  r->markTexture = Swatch(Color(1.0f, 0.85f, 0.1f, 1.0f));
  r->firstLabel = Label(row, "FirstText", {200, 30}, {260, 50});
  r->secondLabel = Label(row, "SecondText", {200, -30}, {260, 50});
  r->deleteButton = MakeButton(row, kRowDeleteName, {400, 0}, {80, 80}, Color(0.8f, 0.2f, 0.2f, 1.0f), "X");
  return row;
}

Ref<GameObject> BuildOverlayPrefab() {
  Ref<GameObject> overlay = GameObject::NewUI("DeleteConfirm");
  overlay->GetComponent<platform::RectTransform>()->set_sizeDelta({1920, 1080});
  overlay->AddComponent<platform::CanvasGroup>();
  Picture(overlay, Color(0.0f, 0.0f, 0.0f, 0.6f));
  Ref<DeleteConfirmOverlay> o = overlay->AddComponent<DeleteConfirmOverlay>();
  Label(overlay, rs::kQuestionName, {0, 120}, {800, 80}, S(rs::kDeleteQuestion));
  o->confirmButton = MakeButton(overlay, kOverlayConfirmName, {160, -60}, {240, 100}, Color(0.8f, 0.2f, 0.2f, 1.0f),
                                "Delete");
  o->cancelButton = MakeButton(overlay, kOverlayCancelName, {-160, -60}, {240, 100}, Color(0.4f, 0.4f, 0.4f, 1.0f),
                               "Keep");
  return overlay;
}

void BuildEntryForm(const Ref<GameObject>& canvas, const Ref<SetupEntryList>& entries) {
  Ref<GameObject> prompt = Ui(canvas, re::kPromptName, {560, 120}, {360, 160});
  prompt->AddComponent<platform::CanvasGroup>();
  MakeButton(prompt, re::kOpenFormName, {0, 0}, {320, 120}, Color(0.2f, 0.6f, 0.3f, 1.0f), "New record");
  // Under the backdrop, as the rest of the list screen.
  Ref<platform::Button> back =
      MakeButton(canvas, kEntryBackName, {820, -440}, {200, 90}, Color(0.4f, 0.4f, 0.4f, 1.0f), "Menu");

  Ref<GameObject> backdrop = Ui(canvas, re::kBackdropName, {0, 0}, {1920, 1080});
  Picture(backdrop, Color(0.0f, 0.0f, 0.0f, 0.7f));
  Ref<platform::CanvasGroup> dim = backdrop->AddComponent<platform::CanvasGroup>();
  dim->set_alpha(0.0f);
  dim->set_blocksRaycasts(false);

  Ref<GameObject> holder = Ui(canvas, re::kFormContainerName, {0, 0}, {1920, 1080});
  Ref<GameObject> form = Ui(holder, re::kFormName, {0, re::kFormHiddenY}, {1200, 860});
  Picture(form, Color(0.25f, 0.25f, 0.3f, 1.0f));
  const Color pick(0.9f, 0.9f, 0.9f, 1.0f);
  MakeButton(form, re::kFirstPickName, {-300, 220}, {200, 200}, pick);
  MakeButton(form, re::kSecondPickName, {300, 220}, {200, 200}, pick);
  Picture(Ui(form, re::kFirstCardImageName, {-480, -100}, {90, 90}), pick)->set_raycastTarget(false);
  Picture(Ui(form, re::kSecondCardImageName, {480, -100}, {90, 90}), pick)->set_raycastTarget(false);
  const std::array<Vector2, 4> side = {Vector2{-300, 360}, Vector2{300, 360}, Vector2{-480, -20}, Vector2{480, -20}};
  for (std::size_t i = 0; i < side.size(); ++i)
    Picture(Ui(form, re::kIndicatorNames[i], side[i], {60, 40}), Color(0.5f, 0.5f, 0.5f, 1.0f))->set_raycastTarget(false);
  for (std::size_t m = 0; m < re::kMarkNames.size(); ++m)
    MakeButton(form, re::kMarkNames[m], {-200.0f + 100.0f * static_cast<float>(m), 30}, {80, 80},
               Color(0.6f, 0.6f, 0.6f, 1.0f));
  Ref<GameObject> sliderObject = Ui(form, re::kScoreSliderName, {0, -100}, {500, 40});
  Ref<platform::Slider> slider = sliderObject->AddComponent<platform::Slider>();
  slider->set_targetGraphic(Picture(sliderObject, Color(0.8f, 0.8f, 0.3f, 1.0f)));
  slider->set_minValue(1);
  slider->set_maxValue(5);
  slider->set_wholeNumbers(true);
  slider->SetValueWithoutNotify(3);
  for (std::string_view name : {re::kFirstInputName, re::kSecondInputName}) {
    Ref<GameObject> field = Ui(form, name, {name == re::kFirstInputName ? -300.0f : 300.0f, -210}, {440, 70});
    Ref<platform::InputField> input = field->AddComponent<platform::InputField>();
    input->set_targetGraphic(Picture(field, Color::white()));
    input->set_textComponent(Label(field, "Text", {0, 0}, {420, 60}));
  }
  Ref<platform::Button> submit = MakeButton(form, re::kSubmitName, {220, -330}, {260, 90},
                                            Color(0.2f, 0.6f, 0.3f, 1.0f), "Save");
  submit->set_interactable(false);
  MakeButton(form, re::kCloseFormName, {-220, -330}, {260, 90}, Color(0.4f, 0.4f, 0.4f, 1.0f), "Close");
  Label(form, re::kNoticeName, {0, -400}, {1100, 50});

  Ref<RecordEntryScreen> screen = canvas->AddComponent<RecordEntryScreen>();
  screen->cardList = entries;
  screen->firstSideTexture = Swatch(Color(0.2f, 0.5f, 1.0f, 1.0f));
  screen->secondSideTexture = Swatch(Color(1.0f, 0.5f, 0.2f, 1.0f));
  screen->setMarkTexture = Swatch(Color(1.0f, 0.85f, 0.1f, 1.0f));
  screen->emptyMarkTexture = Swatch(Color(0.6f, 0.6f, 0.6f, 1.0f));
  for (int v = 1; v <= 5; ++v)
    screen->scoreSprites.push_back(platform::Sprite::Create(Swatch(Hue(static_cast<std::size_t>(v))),
                                                            platform::Rect(0, 0, 4, 4), {0.5f, 0.5f}));
  slider->onValueChanged().AddListener(screen.get(), "OnScoreChanged", [s = screen.get()](float) { s->OnScoreChanged(); });
  back->onClick().AddListener(screen.get(), &RecordEntryScreen::BackToMenu);
}

}  // namespace

void RegisterRecordsScene() {
  platform::Resources::RegisterPrefab(S(rs::kRowPrefab), [] { return BuildRowPrefab(); });
  platform::Resources::RegisterPrefab(S(rs::kOverlayPrefab), [] { return BuildOverlayPrefab(); });
  platform::SceneManager::RegisterScene(S(kRecordsSceneName), [] { BuildRecordsScene(); });
}

void BuildRecordsScene() {
  const float w = platform::Screen::width() > 0 ? static_cast<float>(platform::Screen::width()) : 1920.0f;
  const float h = platform::Screen::height() > 0 ? static_cast<float>(platform::Screen::height()) : 1080.0f;
  const Ref<SetupEntryList> entries = CardEntries();

  Ref<GameObject> cameraObject = GameObject::New(S(kRecordsCameraName));
  cameraObject->set_tag("MainCamera");
  cameraObject->AddComponent<platform::Camera>()->set_backgroundColor(Color(0.08f, 0.1f, 0.14f, 1.0f));

  Ref<GameObject> canvas = GameObject::NewUI(S(kRecordsCanvasName));
  canvas->AddComponent<platform::Canvas>();
  const Ref<platform::RectTransform> root = canvas->GetComponent<platform::RectTransform>();
  // The layout is made for 1920 x 1080 and scaled to fit the screen, so
  // every button stays on it and under a finger at any size.
  const float fit = std::min(w / 1920.0f, h / 1080.0f);
  root->set_sizeDelta({1920.0f, 1080.0f});
  root->set_position({w / 2, h / 2, 0});
  root->set_localScale({fit, fit, 1.0f});

  // The list: four slots first (no group of their own, so hiding a page
  // never hides the rows of another), then the page row and the actions.
  Ref<ListScreen> list = cameraObject->AddComponent<ListScreen>();
  Ref<GameObject> slotParent = Ui(canvas, "RecordSlots", {-380, 60}, {900, 720});
  for (int s = 0; s < 4; ++s)
    list->slots[static_cast<std::size_t>(s)] =
        Ui(slotParent, S(kSlotNamePrefix) + std::to_string(s), {0, 270.0f - 180.0f * static_cast<float>(s)}, {900, 160});
  const Color grey(0.4f, 0.4f, 0.4f, 1.0f);
  list->previousButton = MakeButton(canvas, kPreviousPageName, {-700, -400}, {140, 90}, grey, "<");
  list->pageLabel = Label(canvas, kPageLabelName, {-500, -400}, {200, 90});
  list->nextButton = MakeButton(canvas, kNextPageName, {-300, -400}, {140, 90}, grey, ">");
  MakeButton(canvas, kClearAllName, {-40, -400}, {240, 90}, Color(0.7f, 0.25f, 0.2f, 1.0f), "Clear all")
      ->onClick()
      .AddListener(list.get(), &ListScreen::AskClearAll);
  MakeButton(canvas, kPlayRecordsName, {560, -200}, {320, 110}, Color(0.2f, 0.45f, 0.7f, 1.0f), "Play")
      ->onClick()
      .AddListener(list.get(), &ListScreen::PlayRecordsMode);
  MakeButton(canvas, kListBackName, {580, -440}, {200, 90}, grey, "Back")
      ->onClick()
      .AddListener(list.get(), &ListScreen::BackToMenu);
  list->noticeLabel = Label(canvas, kListNoticeName, {-380, 470}, {1000, 60});
  // Listeners were added while the screen was enabled without its buttons.
  list->OnEnable();

  BuildEntryForm(canvas, entries);
}

}  // namespace game::scenes
