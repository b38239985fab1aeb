/*
 * Builds in code the screen that lists saved match records, together with the form that adds one.
 * RegisterRecordsScene hands the platform two prefab builders and the scene builder.
 * BuildRecordsScene puts the ListScreen on the camera object and the RecordEntryScreen on the
 * canvas, and both share that one canvas. Creation order is drawing order, so the list comes
 * first, then the backdrop, then the form over both. The upright layout is worked out last,
 * because it looks the finished objects up by name.
 */
#include "game/scenes/records_scene.h"

#include "game/ui/layout.h"
#include "game/ui/theme.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/panels/record_entry_screen.h"
#include "game/panels/record_screens.h"
#include "game/records/card_table.h"
#include "game/names/scene_names.h"
#include "game/scenes/menu_screens_common.h"
#include "game/scenes/screen_canvas.h"
#include "game/scenes/replay_entry.h"
#include "game/menu/menu_config.h"
#include "game/menu/menu_sound.h"
#include <optional>
#include "game/records/setup_entry.h"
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

// Makes a UI object whose place is counted from its parent's anchor. SetParent gets false so that
// the object keeps its local values instead of its world place. With a null parent it stays at the
// top level.
Ref<GameObject> Ui(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Vector2 size) {
  Ref<GameObject> o = GameObject::NewUI(S(name));
  if (parent != nullptr) o->transform()->SetParent(parent->transform(), false);
  const Ref<platform::RectTransform> r = o->GetComponent<platform::RectTransform>();
  r->set_anchoredPosition(at);
  r->set_sizeDelta(size);
  return o;
}

// The image is handed back so that callers can turn off its raycastTarget when it is mere
// decoration. Left on, the picture would take taps meant for the control beneath it.
Ref<platform::Image> Picture(const Ref<GameObject>& o, Color color) {
  Ref<platform::Image> image = o->AddComponent<platform::Image>();
  image->set_color(color);
  return image;
}

// Texts are at least 28 layout units high (24 is the least a person reads
// at 1280 by 720), white on the screen's dark faces unless given a colour.
Ref<platform::Text> Label(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Vector2 size,
                          std::string text = {}, int fontSize = 28,
                          platform::TextAnchor align = platform::TextAnchor::MiddleCenter,
                          Color colour = Color::white()) {
  Ref<platform::Text> label = Ui(parent, name, at, size)->AddComponent<platform::Text>();
  label->set_raycastTarget(false);  // a label never takes a tap meant for what lies under it
  label->set_text(std::move(text));
  label->set_fontSize(fontSize);
  label->set_alignment(align);
  label->set_color(colour);
  return label;
}

// The face doubles as the button's target graphic, so the button's state shows on it. The caption
// is a child that takes no taps, which lets a tap on the words reach the face. An empty caption
// makes no child at all; the card pickers use this because they carry a tag of their own.
Ref<platform::Button> MakeButton(const Ref<GameObject>& parent, std::string_view name, Vector2 at, Vector2 size,
                                 Color color, std::string caption = {}, int fontSize = 30) {
  Ref<GameObject> o = Ui(parent, name, at, size);
  Ref<platform::Image> image = Picture(o, color);
  Ref<platform::Button> button = o->AddComponent<platform::Button>();
  button->set_targetGraphic(image);
  if (!caption.empty()) {
    Ref<platform::Text> text = Label(o, "Caption", {0, 0}, size, std::move(caption), fontSize);
    text->set_fontStyle(platform::FontStyle::Bold);
  }
  ui::theme::StyleButton(button);
  return button;
}

// Callers that cut a sprite from this texture pass a 4 by 4 rectangle, so the size here and those
// rectangles have to change together.
Ref<platform::Texture2D> Swatch(Color color) {
  Ref<platform::Texture2D> t = platform::Texture2D::New(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, color);
  return t;
}

// Spreads colours over twelve steps of the colour wheel and then starts again. Index 3 gives 3/12
// = 0.25, a quarter of the way round, and index 15 gives the same colour.
Color Hue(std::size_t i) {
  const float h = static_cast<float>(i % 12) / 12.0f;
  return Color::HSVToRGB(h, 0.6f, 0.9f);
}

// The card entries: the scene's list when it has one, else one made from the
// catalogue, each card with a plain swatch for its small picture.
Ref<SetupEntryList> CardEntries() {
  // A list that is already in the scene wins, so entries with real pictures are not replaced by
  // swatches. An object of that name without the component does not count, and a new list is made.
  if (const Ref<GameObject> o = GameObject::Find(kRecordsEntriesName)) {
    if (const Ref<SetupEntryList> list = o->GetComponent<SetupEntryList>()) return list;
  }
  Ref<SetupEntryList> list = GameObject::New(S(kRecordsEntriesName))->AddComponent<SetupEntryList>();
  for (std::size_t i = 0; i < kCardRows.size(); ++i) {
    SetupEntry e;
    e.name = S(kCardRows[i].name);
    e.itemTexture = Swatch(Hue(i));
    // Both pictures share one texture, so painting on either would change the other.
    e.badgeTexture = e.itemTexture;
    list->entries.push_back(std::move(e));
  }
  return list;
}

const Color kPanel = ui::theme::kPanelBack;
const Color kGrey = ui::theme::kQuietFace;
// Colour tells what a button does: green starts or saves a record, blue leads to a match, red
// deletes and grey moves about or backs out.
const Color kGreen(0.2f, 0.55f, 0.3f, 1.0f);
const Color kBlue(0.2f, 0.42f, 0.7f, 1.0f);
const Color kRed(0.72f, 0.24f, 0.2f, 1.0f);
const Color kSoft(0.8f, 0.84f, 0.9f, 1.0f);

// A row is exactly as large as a list slot, 900 by 160, and its parts are placed from its centre.
// From left to right come the two cards, the score over its marks, the two notes and the delete
// button. Pictures and notes are blank here, and the RecordRow's fields point at them so that they
// can be filled for each record.
Ref<GameObject> BuildRowPrefab() {
  Ref<GameObject> row = GameObject::NewUI("RecordRow");
  row->GetComponent<platform::RectTransform>()->set_sizeDelta({900, 160});
  row->AddComponent<platform::CanvasGroup>();
  ui::theme::StylePanel(Picture(row, Color()), ui::theme::kRowBack);
  Ref<RecordRow> r = row->AddComponent<RecordRow>();
  r->firstImage = Picture(Ui(row, "FirstCard", {-375, 0}, {120, 120}), Color::white());
  r->secondImage = Picture(Ui(row, "SecondCard", {-240, 0}, {120, 120}), Color::white());
  Ref<GameObject> sliderObject = Ui(row, "Score", {-50, 30}, {200, 36});
  r->scoreSlider = sliderObject->AddComponent<platform::Slider>();
  r->scoreSlider->set_targetGraphic(Picture(sliderObject, Color(0.8f, 0.8f, 0.3f, 1.0f)));
  r->scoreSlider->set_minValue(1);
  r->scoreSlider->set_maxValue(5);
  r->scoreSlider->set_wholeNumbers(true);
  // The row only shows a score. The slider that a person can drag is the one in the entry form.
  r->scoreSlider->set_interactable(false);
  // Pushed in rising order, so the sprite for score 1 is at index 0 and the one for score 5 at
  // index 4. The entry form builds its sprites with the same hues, which keeps a score's colour
  // alike on both screens.
  for (int v = 1; v <= 5; ++v)
    r->scoreSprites.push_back(platform::Sprite::Create(Swatch(Hue(static_cast<std::size_t>(v))),
                                                       platform::Rect(0, 0, 4, 4), {0.5f, 0.5f}));
  r->marks = Ui(row, "Marks", {-50, -30}, {200, 36});
  // The marks stand 40 apart from -80 to 80. Each is 32 wide, which leaves 8 between neighbours
  // and keeps the five inside the 200 wide holder.
  for (int m = 0; m < 5; ++m)
    Picture(Ui(r->marks, "Mark" + std::to_string(m + 1), {-80.0f + 40.0f * m, 0}, {32, 32}), Color(0.45f, 0.5f, 0.58f, 1.0f))
        ->set_raycastTarget(false);
  r->markTexture = Swatch(Color(1.0f, 0.85f, 0.1f, 1.0f));
  // The notes run from 78 to 306 (192 plus or minus 114) and the delete button begins at 320. A
  // wider note would run under the button. The "Notes" heading uses the same centre and width and
  // has to move with them.
  r->firstLabel = Label(row, "FirstText", {192, 32}, {228, 50}, {}, 28, platform::TextAnchor::MiddleLeft);
  r->secondLabel = Label(row, "SecondText", {192, -32}, {228, 50}, {}, 28, platform::TextAnchor::MiddleLeft);
  r->deleteButton = MakeButton(row, kRowDeleteName, {380, 0}, {120, 80}, kRed, "Delete", 28);
  return row;
}

// The dark picture fills the whole screen and keeps taking taps, so nothing under the question can
// be pressed while it is open. The question, hint and buttons are children of the overlay and not
// of the panel; they show over the panel because they are made after it.
Ref<GameObject> BuildOverlayPrefab() {
  Ref<GameObject> overlay = GameObject::NewUI("DeleteConfirm");
  Stretch(overlay);
  overlay->AddComponent<platform::CanvasGroup>();
  Picture(overlay, Color(0.0f, 0.0f, 0.0f, 0.7f));
  Ref<DeleteConfirmOverlay> o = overlay->AddComponent<DeleteConfirmOverlay>();
  Ref<GameObject> panel = Ui(overlay, "ConfirmPanel", {0, 20}, {820, 400});
  Ref<platform::Image> panelFace = Picture(panel, kPanel);
  ui::theme::StylePanel(panelFace, kPanel);
  panelFace->set_raycastTarget(false);
  Label(overlay, rs::kQuestionName, {0, 110}, {760, 90}, S(rs::kDeleteQuestion), 40);
  Label(overlay, "Hint", {0, 40}, {760, 50}, "This cannot be undone.", 28, platform::TextAnchor::MiddleCenter, kSoft);
  o->confirmButton = MakeButton(overlay, kOverlayConfirmName, {170, -70}, {280, 100}, kRed, "Delete");
  o->cancelButton = MakeButton(overlay, kOverlayCancelName, {-170, -70}, {280, 100}, kGrey, "Keep");
  return overlay;
}

// Adds the prompt and the menu button first, then the backdrop, then the form, so that the open
// form dims and covers everything made before it. The form's parts are not handed to the
// RecordEntryScreen as references, so the names taken from record_entry_config have to stay as
// they are.
void BuildEntryForm(const Ref<GameObject>& canvas, const Ref<SetupEntryList>& entries) {
  Ref<GameObject> prompt = Ui(canvas, re::kPromptName, {600, 170}, {560, 300});
  prompt->AddComponent<platform::CanvasGroup>();
  Label(prompt, "PromptText", {0, 85}, {560, 110}, "Rate the cards of your last match", 30);
  MakeButton(prompt, re::kOpenFormName, {0, -60}, {360, 120}, kGreen, "New record", 34);
  // Under the backdrop, as the rest of the list screen.
  Ref<platform::Button> back = MakeButton(canvas, kEntryBackName, {790, -440}, {240, 90}, kGrey, "Menu");

  Ref<GameObject> backdrop = Ui(canvas, re::kBackdropName, {0, 0}, {1920, 1080});
  Stretch(backdrop);
  Picture(backdrop, Color(0.0f, 0.0f, 0.0f, 0.7f));
  Ref<platform::CanvasGroup> dim = backdrop->AddComponent<platform::CanvasGroup>();
  // Alpha alone is not enough: an invisible picture the size of the screen would still take every
  // tap meant for the list, so its raycasts are switched off as well.
  dim->set_alpha(0.0f);
  dim->set_blocksRaycasts(false);

  // The holder has no picture of its own, so it takes no taps although it covers the screen. The
  // form starts at kFormHiddenY inside it.
  Ref<GameObject> holder = Ui(canvas, re::kFormContainerName, {0, 0}, {1920, 1080});
  Stretch(holder);
  Ref<GameObject> form = Ui(holder, re::kFormName, {0, re::kFormHiddenY}, {1200, 900});
  // The backdrop under the form takes the taps that miss its controls.
  Ref<platform::Image> formFace = Picture(form, Color());
  ui::theme::StylePanel(formFace, ui::theme::kPanelBack);
  formFace->set_raycastTarget(false);
  // Parked above the screen the form is hidden: the entry screen shows it
  // as it slides in and hides it again once it has slid out.
  Ref<platform::CanvasGroup> formGroup = form->AddComponent<platform::CanvasGroup>();
  formGroup->set_alpha(0.0f);
  formGroup->set_blocksRaycasts(false);
  Label(form, "FormTitle", {0, 400}, {1000, 64}, "New record", 44)->set_fontStyle(platform::FontStyle::Bold);
  Label(form, "PickHint", {0, 340}, {560, 44}, "Tap the first card", 28, platform::TextAnchor::MiddleCenter, kSoft);
  const Color pick(0.9f, 0.9f, 0.9f, 1.0f);
  const std::array<std::string_view, 2> sides = {"Player 1", "Player 2"};
  // The pick buttons stand 300 to either side of the middle. Each tag covers the lowest 60 units
  // of its 200 high button, from -100 to -40, and takes no taps, so the whole button stays usable.
  for (std::size_t i = 0; i < 2; ++i) {
    Ref<platform::Button> b = MakeButton(form, i == 0 ? re::kFirstPickName : re::kSecondPickName,
                                         {i == 0 ? -300.0f : 300.0f, 190}, {200, 200}, pick);
    Ref<GameObject> tag = Ui(b->gameObject(), "SideTag", {0, -70}, {200, 60});
    Picture(tag, Color(0.1f, 0.12f, 0.18f, 0.85f))->set_raycastTarget(false);
    Label(tag, "Caption", {0, 0}, {200, 60}, S(sides[i]), 28);
  }
  Picture(Ui(form, re::kFirstCardImageName, {-520, -80}, {90, 90}), pick)->set_raycastTarget(false);
  Picture(Ui(form, re::kSecondCardImageName, {520, -80}, {90, 90}), pick)->set_raycastTarget(false);
  // The first two places lie just above the pick buttons, the last two above the small card
  // pictures at the form's edges. The order has to match kIndicatorNames, which needs at least
  // four names.
  const std::array<Vector2, 4> side = {Vector2{-300, 310}, Vector2{300, 310}, Vector2{-520, 0}, Vector2{520, 0}};
  for (std::size_t i = 0; i < side.size(); ++i)
    Picture(Ui(form, re::kIndicatorNames[i], side[i], {60, 24}), Color(0.5f, 0.5f, 0.5f, 1.0f))->set_raycastTarget(false);
  Label(form, "RatingLabel", {-330, 40}, {200, 50}, "Rating", 28, platform::TextAnchor::MiddleRight);
  // With five marks the centres run from -160 to 160 in steps of 80. At 70 wide that leaves 10
  // between two buttons.
  for (std::size_t m = 0; m < re::kMarkNames.size(); ++m)
    MakeButton(form, re::kMarkNames[m], {-160.0f + 80.0f * static_cast<float>(m), 40}, {70, 70},
               Color(0.6f, 0.6f, 0.6f, 1.0f), std::to_string(m + 1));
  Label(form, "ScoreLabel", {-330, -80}, {200, 50}, "Score", 28, platform::TextAnchor::MiddleRight);
  Ref<GameObject> sliderObject = Ui(form, re::kScoreSliderName, {40, -80}, {400, 40});
  Ref<platform::Slider> slider = sliderObject->AddComponent<platform::Slider>();
  slider->set_targetGraphic(Picture(sliderObject, Color(0.8f, 0.8f, 0.3f, 1.0f)));
  slider->set_minValue(1);
  slider->set_maxValue(5);
  slider->set_wholeNumbers(true);
  // The form opens on the middle score. It is set without a notification, so building the form
  // does not count as a person's choice.
  slider->SetValueWithoutNotify(3);
  for (std::string_view name : {re::kFirstInputName, re::kSecondInputName}) {
    // The name decides the side, so the two input names have to differ; if they were equal, both
    // fields would land on the left.
    const bool first = name == re::kFirstInputName;
    const float x = first ? -300.0f : 300.0f;
    Label(form, first ? "PlayerOneNoteLabel" : "PlayerTwoNoteLabel", {x, -150}, {440, 44},
          first ? "Player 1's note" : "Player 2's note", 28, platform::TextAnchor::MiddleLeft, kSoft);
    Ref<GameObject> field = Ui(form, name, {x, -212}, {440, 70});
    Ref<platform::InputField> input = field->AddComponent<platform::InputField>();
    input->set_targetGraphic(Picture(field, Color::white()));
    // Label writes in white by default, which could not be read on the field's white face, so the
    // typed text gets a dark colour.
    input->set_textComponent(Label(field, "Text", {0, 0}, {420, 60}, {}, 30, platform::TextAnchor::MiddleLeft,
                                   Color(0.1f, 0.1f, 0.12f, 1.0f)));
  }
  Ref<platform::Button> submit = MakeButton(form, re::kSubmitName, {220, -325}, {260, 90}, kGreen, "Save");
  // Usable once a card is picked and a rating chosen; faded until then.
  submit->set_interactable(false);
  submit->gameObject()->AddComponent<platform::CanvasGroup>()->set_alpha(0.4f);
  MakeButton(form, re::kCloseFormName, {-220, -325}, {260, 90}, kGrey, "Close");
  // The notice fits between the buttons and the form's lower edge: the buttons end at -370, the
  // notice spans -375 to -441, and the form ends at -450. A taller notice would touch one of them.
  Label(form, re::kNoticeName, {0, -408}, {1120, 66}, {}, 26, platform::TextAnchor::MiddleCenter,
        Color(1.0f, 0.8f, 0.45f, 1.0f));

  Ref<RecordEntryScreen> screen = canvas->AddComponent<RecordEntryScreen>();
  screen->cardList = entries;
  screen->firstSideTexture = Swatch(Color(0.2f, 0.5f, 1.0f, 1.0f));
  screen->secondSideTexture = Swatch(Color(1.0f, 0.5f, 0.2f, 1.0f));
  // The same yellow as the marks in a list row, so a set mark looks alike on both screens.
  screen->setMarkTexture = Swatch(Color(1.0f, 0.85f, 0.1f, 1.0f));
  screen->emptyMarkTexture = Swatch(Color(0.6f, 0.6f, 0.6f, 1.0f));
  for (int v = 1; v <= 5; ++v)
    screen->scoreSprites.push_back(platform::Sprite::Create(Swatch(Hue(static_cast<std::size_t>(v))),
                                                            platform::Rect(0, 0, 4, 4), {0.5f, 0.5f}));
  // The slider passes its new value, but OnScoreChanged takes no argument, so the lambda drops it.
  slider->onValueChanged().AddListener(screen.get(), "OnScoreChanged", [s = screen.get()](float) { s->OnScoreChanged(); });
  back->onClick().AddListener(screen.get(), &RecordEntryScreen::BackToMenu);
}

// Shows the empty list's note while the list shows no record and no notice
// (a damaged file's notice says more).
class EmptyRecordsNote : public platform::MonoBehaviour {
 public:
  // Both fields are filled right after the component is added; while either is null, LateUpdate
  // does nothing.
  Ref<ListScreen> list;
  Ref<platform::CanvasGroup> group;
  // Looks at the list anew every frame, so the list need not report when rows come or go. Running
  // after the frame's Update calls lets it see rows that those calls added.
  void LateUpdate() override {
    if (list == nullptr || group == nullptr) return;
    // A missing label counts as no notice, so the note can still show.
    const bool notice = list->noticeLabel != nullptr && !list->noticeLabel->text().empty();
    // No row under any slot: nothing was read, or all was cleared.
    bool rows = false;
    for (const Ref<GameObject>& slot : list->slots)
      if (slot != nullptr && slot->transform()->childCount() > 0) rows = true;
    const float alpha = !rows && !notice ? 1.0f : 0.0f;
    // Written only when the value differs, so a list that does not change leaves the canvas alone.
    if (group->alpha() != alpha) group->set_alpha(alpha);
    // The note lies over parts of the top three slots. Even when invisible it must not take the
    // taps meant for a row's delete button.
    group->set_blocksRaycasts(false);
  }
};

// Held upright the canvas is 1080 units wide: the list with its headings
// on top, its page row under it, then the new record's prompt and the
// buttons that leave; the entry form and the confirmation shrink to fit.
void LayOutRecordsUpright(const Ref<GameObject>& canvas) {
  // Gives the list screen's parts a second place for an upright screen. They keep the size they
  // were built with; the form alone is scaled instead.
  const auto layout = ui::OrientedLayoutOf(canvas);
  auto place = [&](std::string_view path, Vector2 at) {
    const Ref<platform::Transform> t = canvas->transform()->Find(S(path));
    // A missing part is skipped and not an error: the button to watch the last match exists only
    // when a log can be watched.
    if (t == nullptr) return;
    const Vector2 size = t->gameObject()->GetComponent<platform::RectTransform>()->sizeDelta();
    layout->PlaceUpright(t->gameObject(), {{0.5f, 0.5f}, at, size});
  };
  place("RecordsTitle", {0, 880});
  place(kRecordsHeadingsName, {0, 800});
  place("RecordSlots", {0, 410});
  place(kListNoticeName, {0, 700});
  place(kRecordsEmptyName, {0, 520});
  // The page row is drawn together to fit: its left end is -330 - 110 = -440 and its right end 320
  // + 130 = 450, inside the 540 on either side of the middle. The same row is wider on a level
  // screen.
  place(kPreviousPageName, {-330, -10});
  place(kPageLabelName, {-140, -10});
  place(kNextPageName, {50, -10});
  place(kClearAllName, {320, -10});
  place(S(re::kPromptName), {0, -300});
  place(kPlayRecordsName, {0, -560});
  place(kWatchLastMatchName, {0, -680});
  place(kListBackName, {-140, -800});
  place(kEntryBackName, {140, -800});
  // The form sits inside its holder, so it takes two lookups. It is scaled and not placed, because
  // its position changes as it slides. At 0.86 its 1200 units become 1032, which fits the 1080
  // wide canvas.
  if (const Ref<platform::Transform> form = canvas->transform()->Find(S(re::kFormContainerName)))
    if (const Ref<platform::Transform> inner = form->Find(S(re::kFormName))) layout->ScaleUpright(inner->gameObject(), 0.86f);
  layout->Apply();
}

}  // namespace

// Only names and builders are handed over here. This has to run before the scene or either prefab
// is asked for by name.
void RegisterRecordsScene() {
  platform::Resources::RegisterPrefab(S(rs::kRowPrefab), [] { return BuildRowPrefab(); });
  platform::Resources::RegisterPrefab(S(rs::kOverlayPrefab), [] { return BuildOverlayPrefab(); });
  platform::SceneManager::RegisterScene(S(kRecordsSceneName), [] { BuildRecordsScene(); });
}

void BuildRecordsScene() {
  const Ref<SetupEntryList> entries = CardEntries();

  Ref<GameObject> cameraObject = GameObject::New(S(kRecordsCameraName));
  cameraObject->set_tag("MainCamera");
  cameraObject->AddComponent<platform::Camera>()->set_backgroundColor(Color(0.08f, 0.1f, 0.14f, 1.0f));

  // Laid out for 1920 x 1080 and scaled with the screen, so every button
  // stays on it and under a finger at any size.
  Ref<GameObject> canvas = GameObject::NewUI(S(kRecordsCanvasName));
  canvas->AddComponent<platform::Canvas>();
  ScaleWithScreen(canvas);

  Ref<platform::Text> title = Label(canvas, "RecordsTitle", {-380, 480}, {900, 70}, "Records", ui::theme::kHeadingSize,
                                    platform::TextAnchor::MiddleLeft);
  title->set_fontStyle(platform::FontStyle::Bold);
  // The headings of the list's columns, over the columns of its rows.
  Ref<GameObject> headings = Ui(canvas, kRecordsHeadingsName, {-380, 405}, {900, 60});
  ui::theme::StylePanel(Picture(headings, Color()), ui::theme::kInsetBack);
  headings->GetComponent<platform::Image>()->set_raycastTarget(false);
  // The heading row has the same centre and width as the slots, so offsets inside it match offsets
  // inside a row. -310 is about midway between the two cards at -375 and -240, while -50 and 192
  // are the row's own score and note positions.
  Label(headings, "CardsHeading", {-310, 0}, {260, 60}, "Cards", ui::theme::kSmallSize);
  Label(headings, "RatingHeading", {-50, 0}, {220, 60}, "Rating", ui::theme::kSmallSize);
  Label(headings, "NotesHeading", {192, 0}, {228, 60}, "Notes", ui::theme::kSmallSize, platform::TextAnchor::MiddleLeft);
  // These lookups are not checked for null, so the names have to stay equal to those of the three
  // labels above.
  for (const char* name : {"CardsHeading", "RatingHeading", "NotesHeading"})
    headings->transform()->Find(name)->GetComponent<platform::Text>()->set_color(ui::theme::kTextMuted);
  // The list: four slots first (no group of their own, so hiding a page
  // never hides the rows of another), then the page row and the actions.
  Ref<ListScreen> list = cameraObject->AddComponent<ListScreen>();
  Ref<GameObject> slotParent = Ui(canvas, "RecordSlots", {-380, 20}, {900, 720});
  // The slots' centres are 270, 90, -90 and -270. With rows 160 high this leaves 20 between them
  // and 10 at the top and bottom of the 720 high parent.
  for (int s = 0; s < 4; ++s)
    list->slots[static_cast<std::size_t>(s)] =
        Ui(slotParent, S(kSlotNamePrefix) + std::to_string(s), {0, 270.0f - 180.0f * static_cast<float>(s)}, {900, 160});
  // The page buttons are stored in the ListScreen and get no listener here, unlike the buttons
  // further down. That is why OnEnable is called again once they are set.
  list->previousButton = MakeButton(canvas, kPreviousPageName, {-740, -430}, {220, 90}, kGrey, "Previous");
  list->pageLabel = Label(canvas, kPageLabelName, {-550, -430}, {140, 90}, {}, 34);
  list->nextButton = MakeButton(canvas, kNextPageName, {-360, -430}, {220, 90}, kGrey, "Next");
  // Each page button fades while there is no page to turn to.
  for (const Ref<platform::Button>& b : {list->previousButton, list->nextButton})
    b->gameObject()->AddComponent<platform::CanvasGroup>();
  MakeButton(canvas, kClearAllName, {-60, -430}, {260, 90}, kRed, "Clear all")
      ->onClick()
      .AddListener(list.get(), &ListScreen::AskClearAll);
  MakeButton(canvas, kPlayRecordsName, {600, -190}, {360, 110}, kBlue, "Play a match", 34)
      ->onClick()
      .AddListener(list.get(), &ListScreen::PlayRecordsMode);
  // The newest match that holds moves can be watched again; without one the
  // button is not there.
  if (const std::optional<std::string> last = LastRecordedMatch(platform::DataFolder::path())) {
    MakeButton(canvas, kWatchLastMatchName, {600, -310}, {360, 100}, kBlue, "Watch the last match", 30)
        ->onClick()
        .AddListener([record = *last] {
          // The record's name is captured as a copy, because the optional it came from is gone by
          // the time the button is tapped.
          menu_sound::PlayOneShot(menu_config::kClickSound);
          // The log is read again at the tap. If it has been removed or no longer names its
          // players, this returns false and the person stays on the list.
          if (PrepareWatching(platform::DataFolder::path(), record))
            platform::SceneManager::LoadScene(S(kMatchSceneName));
        });
  }
  MakeButton(canvas, kListBackName, {520, -440}, {240, 90}, kGrey, "Back")
      ->onClick()
      .AddListener(list.get(), &ListScreen::BackToMenu);
  // Starts empty, and EmptyRecordsNote takes an empty text to mean that there is no notice.
  list->noticeLabel = Label(canvas, kListNoticeName, {-380, 300}, {900, 80}, {}, 30, platform::TextAnchor::MiddleCenter,
                            Color(1.0f, 0.8f, 0.45f, 1.0f));
  // Where the list has no row yet: what the screen is for and how a record is made.
  Ref<GameObject> empty = Ui(canvas, kRecordsEmptyName, {-380, 120}, {900, 330});
  ui::theme::StylePanel(Picture(empty, Color()), ui::theme::kPanelBack);
  empty->GetComponent<platform::Image>()->set_raycastTarget(false);
  Label(empty, "EmptyHeading", {0, 95}, {820, 70}, S(kRecordsEmptyHeading), ui::theme::kHeadingSize - 8)
      ->set_fontStyle(platform::FontStyle::Bold);
  Label(empty, "EmptyText", {0, -45}, {820, 180}, S(kRecordsEmptyText), ui::theme::kBodySize,
        platform::TextAnchor::MiddleCenter, ui::theme::kTextMuted);
  auto emptyState = empty->AddComponent<EmptyRecordsNote>();
  emptyState->list = list;
  emptyState->group = empty->AddComponent<platform::CanvasGroup>();
  // Listeners were added while the screen was enabled without its buttons.
  list->OnEnable();

  // Called after the list is complete, so that the backdrop and the form are drawn over all of it.
  BuildEntryForm(canvas, entries);
  // Has to come last: it also places the prompt, the menu button and the form, which
  // BuildEntryForm has just made.
  LayOutRecordsUpright(canvas);
}

}  // namespace game::scenes
