/*
 * Drives the widgets in three ways: by direct calls, by events sent to an object through
 * EventSystem, and by injected screen clicks followed by engine frames. Listeners append to local
 * vectors, and comparing those with literal lists checks how often, in what order and with which
 * values a widget notified. The later tests depend on layout as well: rectangles are placed at
 * known screen positions so that hit points, row centres and drag distances can be worked out by
 * hand.
 */
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/core/device.h"
#include "platform/core/testing.h"
#include "platform/render/draw_list.h"

namespace platform {
namespace {

// GoogleTest builds a new fixture for each test, so the engine member is set up before a test's
// body runs and torn down after it. Widgets made in one test do not rely on those of another.
class UiTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
  template <class T>
  Ref<T> Make(const std::string& name) {
    // The object is given no parent here. A test that needs a canvas or a dialog above the widget
    // sets the parent itself.
    return GameObject::NewUI(name)->AddComponent<T>();
  }
};

TEST_F(UiTest, ToggleNotifiesOnlyOnAChange) {
  auto toggle = Make<Toggle>("t");
  std::vector<bool> seen;
  toggle->onValueChanged().AddListener([&](bool v) { seen.push_back(v); });
  toggle->set_isOn(false);  // no change
  toggle->set_isOn(true);
  toggle->set_isOn(true);  // no change
  // Goes from on to off quietly, which makes the next set_isOn(true) a real change. That is where
  // the second true in seen comes from; the quiet step itself adds no false.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->isOn());
  toggle->set_isOn(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
  // Click flips the toggle just as a user would. It comes after seen has been compared, so its own
  // notice is not part of the expected list.
  EXPECT_TRUE(toggle->Click());
  EXPECT_FALSE(toggle->isOn());
  toggle->set_interactable(false);
  EXPECT_FALSE(toggle->Click());
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
  auto group = Make<ToggleGroup>("group");
  auto a = Make<Toggle>("a");
  auto b = Make<Toggle>("b");
  a->set_group(group);
  b->set_group(group);
  // Both listeners write to one log, so the order between the two toggles can be seen: turning b
  // on first turns a off, which reports a0, and b1 follows.
  std::vector<std::string> seen;
  a->onValueChanged().AddListener([&](bool v) { seen.push_back(std::string("a") + (v ? "1" : "0")); });
  b->onValueChanged().AddListener([&](bool v) { seen.push_back(std::string("b") + (v ? "1" : "0")); });
  a->set_isOn(true);
  b->set_isOn(true);
  EXPECT_FALSE(a->isOn());
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a0", "b1"}));
  b->set_isOn(false);  // the last one on stays on while switching off is not allowed
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(group->GetFirstActiveToggle(), b);
  // With switching off allowed, the same call that was refused above now succeeds and leaves the
  // group with no toggle on.
  group->set_allowSwitchOff(true);
  b->set_isOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiTest, ButtonPressNeedsAnActiveInteractableButton) {
  auto button = Make<Button>("b");
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  EXPECT_TRUE(button->Press());
  // The button's own interactable flag is left alone. A CanvasGroup on the same object is enough
  // to make it refuse the press, and turning the group back on lets the inactive object be tested
  // as a separate reason.
  button->gameObject()->AddComponent<CanvasGroup>()->set_interactable(false);
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_FALSE(button->Press());
  button->GetComponent<CanvasGroup>()->set_interactable(true);
  button->gameObject()->SetActive(false);
  EXPECT_FALSE(button->Press());
  EXPECT_EQ(clicks, 1);
  // The default target graphic is the Image on the same object.
  EXPECT_EQ(button->image(), nullptr);
  // Added after the button and not assigned to it, so image() has to find it on the object later
  // than the button's creation.
  auto image = button->gameObject()->AddComponent<Image>();
  EXPECT_EQ(button->image(), image);
}

TEST_F(UiTest, SliderClampsRoundsAndNotifiesOnChange) {
  auto slider = Make<Slider>("s");
  std::vector<float> seen;
  slider->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
  slider->set_maxValue(100.0f);
  slider->set_value(250.0f);
  EXPECT_FLOAT_EQ(slider->value(), 100.0f);
  // The value is 100 at this point, already whole, so switching rounding on adds no event. The
  // next set rounds 42.4 to 42.
  slider->set_wholeNumbers(true);
  slider->set_value(42.4f);
  slider->set_value(42.3f);  // rounds to the same value: no event
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.42f);
  // The quiet 10 is missing from seen, but it must exceed the new maximum: lowering that to 5 then
  // moves the value from 10 to 5 and reports 5.
  slider->SetValueWithoutNotify(10.0f);
  slider->set_maxValue(5.0f);  // clamps, and says so
  EXPECT_EQ(seen, (std::vector<float>{100.0f, 42.0f, 5.0f}));
}

TEST_F(UiTest, InputFieldEditsThroughFocus) {
  auto field = Make<InputField>("field");
  auto label = GameObject::NewUI("label")->AddComponent<Text>();
  field->set_textComponent(label);
  field->set_characterLimit(5);
  std::vector<std::string> changed, ended, submitted;
  field->onValueChanged().AddListener([&](std::string s) { changed.push_back(s); });
  field->onEndEdit().AddListener([&](std::string s) { ended.push_back(s); });
  field->onSubmit().AddListener([&](std::string s) { submitted.push_back(s); });
  field->SimulateTyping("x");  // not focused: ignored
  EXPECT_EQ(field->text(), "");
  field->ActivateInputField();
  EXPECT_TRUE(field->isFocused());
  // Eleven characters are typed against a limit of five. "héllo" takes six bytes in UTF-8, so a
  // limit counted in bytes would cut it short. The whole string yields one change event, not one
  // for each character.
  field->SimulateTyping("héllo wörld");
  EXPECT_EQ(field->text(), "héllo");  // five characters, not five bytes
  EXPECT_EQ(label->text(), "héllo");
  // Removes one character and reports "héll". The submit after it passes that text to both
  // onSubmit and onEndEdit, once each, and takes the focus away.
  field->SimulateBackspace();
  field->SimulateSubmit();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(changed, (std::vector<std::string>{"héllo", "héll"}));
  EXPECT_EQ(submitted, std::vector<std::string>{"héll"});
  EXPECT_EQ(ended, std::vector<std::string>{"héll"});
  // Setting the text in code needs no focus and still refreshes the label.
  field->set_text("abc");
  EXPECT_EQ(label->text(), "abc");
}

TEST_F(UiTest, DropdownClampsAndRefreshesItsCaption) {
  auto dropdown = Make<Dropdown>("d");
  auto caption = GameObject::NewUI("caption")->AddComponent<Text>();
  dropdown->set_captionText(caption);
  dropdown->AddOptions(std::vector<std::string>{"Easy", "Normal", "Hard"});
  EXPECT_EQ(caption->text(), "Easy");
  std::vector<int> seen;
  dropdown->onValueChanged().AddListener([&](int v) { seen.push_back(v); });
  dropdown->set_value(2);
  EXPECT_EQ(caption->text(), "Hard");
  dropdown->set_value(7);  // clamped to 2: no change
  // The value was 2 and one option is left, so it drops to 0. The caption follows, while seen
  // still holds just the earlier 2.
  dropdown->set_options({Dropdown::OptionData("Only")});
  EXPECT_EQ(dropdown->value(), 0);  // clamped silently
  EXPECT_EQ(caption->text(), "Only");
  EXPECT_EQ(seen, std::vector<int>{2});
}

// A drop-down on an 800x600 overlay canvas, 200x30 with its bottom-left at
// (x, y), and `count` options "Option 0"...
struct DropdownScene {
  Ref<Dropdown> dropdown;
  Ref<Text> caption;
  std::vector<int> heard;
  DropdownScene(int count, float x, float y) {
    Screen::SetResolution(800, 600);
    auto canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto canvasRect = canvas->GetComponent<RectTransform>();
    // An 800x600 canvas centred on (400, 300) has its bottom-left corner at the screen's origin,
    // so canvas and screen coordinates agree.
    canvasRect->set_sizeDelta({800, 600});
    canvasRect->set_position({400, 300, 0});
    auto go = GameObject::NewUI("d");
    go->transform()->SetParent(canvas->transform(), false);
    auto rect = go->GetComponent<RectTransform>();
    // With anchors and pivot all at the bottom-left, anchoredPosition is the screen position of
    // the control's own bottom-left corner. At (100, 400) the control covers x 100 to 300 and y
    // 400 to 430, which is why the tests tap (200, 415).
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({0, 0});
    rect->set_pivot({0, 0});
    rect->set_sizeDelta({200, 30});
    rect->set_anchoredPosition({x, y});
    // The blue of 0.9 matters: DrawnAt tells the marked row from the others, at 0.96, by that
    // channel.
    go->AddComponent<Image>()->set_color(Color{0.5f, 0.7f, 0.9f, 1});
    dropdown = go->AddComponent<Dropdown>();
    auto label = GameObject::NewUI("caption");
    label->transform()->SetParent(go->transform(), false);
    caption = label->AddComponent<Text>();
    // Keeps the caption out of hit tests, so a tap on the middle of the control meets the
    // control's image and not the text over it.
    caption->set_raycastTarget(false);
    dropdown->set_captionText(caption);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back("Option " + std::to_string(i));
    dropdown->AddOptions(texts);
    // The listener captures this, so a scene has to stay where it was constructed; a copy would
    // still report into the first one's heard.
    dropdown->onValueChanged().AddListener([this](int v) { heard.push_back(v); });
  }
  // Runs frames after injecting the click, so callers can check its outcome as soon as this
  // returns.
  static void Tap(Vector2 p) {
    Input::InjectClick(p);
    Engine::RunFrames(3);
  }
  // The screen centre of the open list's row showing `text`; false if none.
  bool RowOf(const std::string& text, Vector2& at) const {
    // A closed drop-down has no list, so the lookup fails and leaves the output point untouched.
    if (dropdown->list() == nullptr) return false;
    for (Transform* row : dropdown->list()->transformRaw()->childrenRaw()) {
      // The text sits on the first child of each row, so the lookup depends on that structure.
      // Rows that are not options, such as the one that turns the page, are found in the same way.
      auto label = row->owner()->transformRaw()->childrenRaw().front()->owner()->GetComponent<Text>();
      if (label->text() != text) continue;
      Vector3 c[4];
      row->owner()->GetComponent<RectTransform>()->GetWorldCorners(c);
      // Corners 0 and 2 are diagonally opposite, so their mean is the centre. A row from (100,
      // 370) to (300, 400) gives (200, 385).
      at = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
      return true;
    }
    return false;
  }
};

// Whether the frame shows an opaque untextured quad covering the point.
bool DrawnAt(const render::DrawList& list, Vector2 p, const Color& color) {
  for (const auto& pass : list.canvases)
    for (const auto& q : pass.quads) {
      // Compares blue alone, and at the first corner alone. The tolerance of 0.01 is well under
      // the 0.06 between the marked and plain rows, so one cannot pass for the other.
      if (q.glyph || q.color[0].a < 1.0f || std::abs(q.color[0].b - color.b) > 0.01f) continue;
      // Takes corner 0 as the lowest and corner 2 as the highest in both axes. The bounds are
      // strict, so a point exactly on an edge does not count.
      if (p.x > q.p[0].x && p.x < q.p[2].x && p.y > q.p[0].y && p.y < q.p[2].y) return true;
    }
  return false;
}

TEST_F(UiTest, ADropdownOpensAListOfRowsAndAClickOnOneChoosesIt) {
  DropdownScene s(5, 100, 400);
  DropdownScene::Tap({200, 415});  // the control's middle
  ASSERT_TRUE(s.dropdown->IsExpanded());
  // Five rows as tall as the control, under it, the current one marked.
  for (int k = 0; k < 5; ++k) {
    Vector2 at;
    ASSERT_TRUE(s.RowOf("Option " + std::to_string(k), at)) << k;
    // The control's bottom edge is at 400 and rows are 30 high, so row 0 is centred at 385 and row
    // 4 at 265.
    EXPECT_FLOAT_EQ(at.y, 400 - 15 - 30 * static_cast<float>(k));
    const auto list = render::CollectDrawList(800, 600);
    EXPECT_TRUE(DrawnAt(list, at, k == 0 ? Color{0.5f, 0.7f, 0.9f, 1} : Color{0.96f, 0.96f, 0.96f, 1})) << k;
  }
  Vector2 third;
  ASSERT_TRUE(s.RowOf("Option 3", third));
  DropdownScene::Tap(third);
  EXPECT_FALSE(s.dropdown->IsExpanded());
  EXPECT_EQ(s.dropdown->value(), 3);
  EXPECT_EQ(s.caption->text(), "Option 3");
  EXPECT_EQ(s.heard, (std::vector<int>{3}));
  // Gives the closed list a frame to go before drawing is collected again; no plain row may then
  // cover the point that was tapped.
  Engine::RunFrames(1);
  EXPECT_FALSE(DrawnAt(render::CollectDrawList(800, 600), third, Color{0.96f, 0.96f, 0.96f, 1}));

  // A click outside closes without a change; the list goes above when there
  // is no room below.
  DropdownScene::Tap({200, 415});
  ASSERT_TRUE(s.dropdown->IsExpanded());
  DropdownScene::Tap({700, 100});
  EXPECT_FALSE(s.dropdown->IsExpanded());
  EXPECT_EQ(s.dropdown->value(), 3);
  EXPECT_EQ(s.heard, (std::vector<int>{3}));
  // The control now spans y 20 to 50, and five rows need 150 below it.
  s.dropdown->GetComponent<RectTransform>()->set_anchoredPosition({100, 20});
  DropdownScene::Tap({200, 35});
  Vector2 first;
  ASSERT_TRUE(s.RowOf("Option 0", first));
  // The list starts at the control's top edge, 50, and Option 0 is the uppermost of five rows:
  // four rows of 30 lie beneath it and half a row leads to its centre, so 185.
  EXPECT_FLOAT_EQ(first.y, 50 + 30 * 4 + 15);
  // Set in code while closed, and quietly: no list, no notice.
  DropdownScene::Tap({700, 500});
  s.dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(s.caption->text(), "Option 1");
  EXPECT_EQ(s.heard, (std::vector<int>{3}));
  EXPECT_TRUE(s.dropdown->list() == nullptr);
}

TEST_F(UiTest, ALongDropdownListPagesSoThatTheLastOptionCanBeChosen) {
  // At 30 each, 58 rows would be 1740 high on a screen of 600, so they cannot all be shown at
  // once.
  DropdownScene s(58, 100, 400);
  DropdownScene::Tap({200, 415});
  ASSERT_TRUE(s.dropdown->IsExpanded());
  Vector2 at;
  EXPECT_FALSE(s.RowOf("Option 57", at));
  Vector2 down;
  ASSERT_TRUE(s.RowOf("\xE2\x96\xBC", down));
  EXPECT_GE(down.y, 0.0f);  // on the screen
  // Each pass looks the option up again and fills the point when it is found. The taps go to one
  // fixed position, so the paging row has to stay there while the pages change. The count of 58
  // just keeps a list that fails to advance from looping forever.
  for (int page = 0; page < 58 && !s.RowOf("Option 57", at); ++page) DropdownScene::Tap(down);
  ASSERT_TRUE(s.RowOf("Option 57", at));
  EXPECT_GE(at.y, 0.0f);
  DropdownScene::Tap(at);
  EXPECT_EQ(s.dropdown->value(), 57);
  EXPECT_EQ(s.caption->text(), "Option 57");

  // Opening another list closes this one.
  DropdownScene::Tap({200, 415});
  ASSERT_TRUE(s.dropdown->IsExpanded());
  auto other = Make<Dropdown>("other");
  other->AddOptions(std::vector<std::string>{"a", "b"});
  // Opened in code, with no tap and no frame run afterwards, so the first list must close within
  // this call.
  other->Show();
  EXPECT_FALSE(s.dropdown->IsExpanded());
  EXPECT_TRUE(other->IsExpanded());
}

TEST_F(UiTest, AlphaMultipliesThroughCanvasGroups) {
  auto root = GameObject::NewUI("root");
  auto outer = root->AddComponent<CanvasGroup>();
  auto child = GameObject::NewUI("child");
  child->transform()->SetParent(root->transform(), false);
  auto image = child->AddComponent<Image>();
  outer->set_alpha(0.5f);
  image->set_color({1, 1, 1, 0.5f});
  image->canvasRenderer()->SetAlpha(0.5f);
  // Three halves multiply: the parent's group, the image's colour and its renderer, 0.5 * 0.5 *
  // 0.5 = 0.125.
  EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.125f);
  auto inner = child->AddComponent<CanvasGroup>();
  // Cuts off the parent's 0.5. The inner group adds no fading of its own, so colour and renderer
  // remain: 0.25.
  inner->set_ignoreParentGroups(true);
  EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.25f);
  image->set_fillAmount(1.5f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(UiTest, RichTextTagsAreLeftOutOfTheShownText) {
  auto text = Make<Text>("t");
  // The last "<" opens no tag and has to survive, so dropping everything from a "<" onwards would
  // fail here.
  text->set_text("<b>Bold</b> and <color=#ff0000>red</color> < 3");
  EXPECT_EQ(text->displayedText(), "Bold and red < 3");
  text->set_supportRichText(false);
  EXPECT_EQ(text->displayedText(), text->text());
}

// Two hit tests at one point in one frame: the second sees what the widgets'
// settings changed in between.
TEST_F(UiTest, AHitTestSeesAWidgetChangeMadeSinceTheLastInTheSameFrame) {
  struct Scene {
    Ref<Canvas> backCanvas, frontCanvas;
    Ref<CanvasGroup> frontGroup;
    Ref<Image> front;
  };
  // One row of the table: the name of the front object under the point is expected to be before,
  // then after once change has run.
  struct Case {
    const char* what;
    std::function<void(Scene&)> setUp;  // before the first test (may be empty)
    std::function<void(Scene&)> change;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"no longer a raycast target", {}, [](Scene& s) { s.front->set_raycastTarget(false); }, "front", "back"},
      {"its group lets rays through", {}, [](Scene& s) { s.frontGroup->set_blocksRaycasts(false); }, "front", "back"},
      {"a group that lets rays through switched off", [](Scene& s) { s.frontGroup->set_blocksRaycasts(false); },
       [](Scene& s) { s.frontGroup->set_enabled(false); }, "back", "front"},
      {"the other canvas sorted above", {}, [](Scene& s) { s.backCanvas->set_sortingOrder(5); }, "front", "back"},
  };
  const auto image = [](const std::string& name, const Ref<Canvas>& canvas) {
    auto go = GameObject::NewUI(name);
    go->transform()->SetParent(canvas->transform(), false);
    go->GetComponent<RectTransform>()->set_sizeDelta({100, 100});
    return go->AddComponent<Image>();
  };
  const auto top = [] {
    // The nearest hit comes first. Both images are 100x100 around (200, 200), so (210, 210) lies
    // inside each and the answer depends on order and settings, not on position.
    const auto hits = EventSystem::current()->RaycastAll({210, 210});
    return hits.empty() ? std::string("nothing") : hits.front().gameObject->name();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the objects of the previous case; its canvases would otherwise still lie under the
    // same point.
    Engine::Reset();
    Scene s;
    s.backCanvas = Make<Canvas>("BackCanvas");
    s.frontCanvas = Make<Canvas>("FrontCanvas");
    for (const auto& canvas : {s.backCanvas, s.frontCanvas}) canvas->GetComponent<RectTransform>()->set_position({200, 200, 0});
    image("back", s.backCanvas);
    s.front = image("front", s.frontCanvas);
    s.frontGroup = s.frontCanvas->gameObject()->AddComponent<CanvasGroup>();
    // Calling an empty std::function throws, so the cases without a preparation step are skipped
    // here.
    if (c.setUp) c.setUp(s);
    EXPECT_EQ(top(), c.before);
    // No frame runs between the two hit tests, so a result kept for the frame would show up as a
    // stale name.
    c.change(s);
    EXPECT_EQ(top(), c.after);
  }
}

TEST_F(UiTest, InstantiatedWidgetsKeepTheirState) {
  auto toggle = Make<Toggle>("proto");
  toggle->SetIsOnWithoutNotify(true);
  // Instantiating a component gives back the matching component on the copy. A new toggle starts
  // off, so being on can only have come from the prototype.
  auto copy = Object::Instantiate(toggle);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, toggle);
  EXPECT_TRUE(copy->isOn());
}

TEST_F(UiTest, PointerEventsReachTheWidgets) {
  auto button = Make<Button>("b");
  button->gameObject()->AddComponent<Image>();
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  EXPECT_TRUE(EventSystem::Click(button->gameObject()));
  EXPECT_EQ(clicks, 1);

  // A screen point over the button's rectangle hits its image.
  auto rect = button->gameObject()->GetComponent<RectTransform>();
  rect->set_position({200, 100, 0});
  rect->set_sizeDelta({100, 40});
  // The button covers x 150 to 250 and y 80 to 120, so the point is inside but away from the
  // centre.
  auto hits = EventSystem::current()->RaycastAll({210, 110});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].gameObject, button->gameObject());
  button->gameObject()->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
  EXPECT_TRUE(EventSystem::current()->RaycastAll({210, 110}).empty());

  auto slider = Make<Slider>("s");
  auto srect = slider->gameObject()->GetComponent<RectTransform>();
  srect->set_position({100, 50, 0});
  srect->set_sizeDelta({200, 20});  // x from 0 to 200
  slider->set_maxValue(10.0f);
  // The slider covers x 0 to 200, so a press at 150 is three quarters along, and 0.75 of the
  // maximum 10 is 7.5.
  EventSystem::PointerDown(slider->gameObject(), {150, 50});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);

  auto toggle = Make<Toggle>("t");
  EventSystem::Click(toggle->gameObject());
  EXPECT_TRUE(toggle->isOn());
  auto field = Make<InputField>("f");
  EventSystem::Click(field->gameObject());
  EXPECT_TRUE(field->isFocused());
}

TEST_F(UiTest, ScrollRectDragsAndCoasts) {
  auto scroll = Make<ScrollRect>("scroll");
  auto content = GameObject::NewUI("content")->GetComponent<RectTransform>();
  scroll->set_content(content);
  scroll->set_horizontal(false);
  PointerEventData drag;
  drag.delta = {5, 20};
  // Sets the frame time to 0.1 s before the drag, so a drag of 20 in that frame amounts to 200
  // pixels a second.
  Engine::Step(0.1f);
  scroll->OnBeginDrag(drag);
  scroll->OnDrag(drag);
  EXPECT_EQ(content->anchoredPosition(), (Vector2{0, 20}));  // vertical only
  scroll->OnEndDrag(drag);
  // One step at that speed adds 200 * 0.1 = 20 to the 20 already dragged, giving 40.
  Engine::Step(0.1f);  // coasting at 200 px/s
  EXPECT_NEAR(content->anchoredPosition().y, 40.0f, 1e-3f);
  Engine::RunFrames(100, 0.1f);
  const float rest = content->anchoredPosition().y;
  Engine::Step(0.1f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, rest);  // slowed to a stop
  // Without inertia the release leaves no speed behind, so the same drag moves the content by its
  // own 20 and the step after it adds nothing.
  scroll->set_inertia(false);
  scroll->OnBeginDrag(drag);
  scroll->OnDrag(drag);
  scroll->OnEndDrag(drag);
  Engine::Step(0.1f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, rest + 20.0f);
  scroll->set_verticalNormalizedPosition(0.0f);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.0f);
}

// On a canvas scaled to two thirds (a 1920x1080 layout on a 1280x720
// screen), a finger's 20 pixels are 30 of the content's units: the content
// stays under the finger.
TEST_F(UiTest, ScrollRectContentFollowsTheFingerOnAScaledCanvas) {
  auto canvas = GameObject::NewUI("canvas");
  canvas->transform()->set_localScale({2.0f / 3.0f, 2.0f / 3.0f, 1.0f});
  auto scroll = Make<ScrollRect>("scroll");
  auto content = GameObject::NewUI("content")->GetComponent<RectTransform>();
  // Just the content is put under the scaled canvas, the ScrollRect is not, so the scale has to be
  // taken from where the content sits. 20 / (2/3) = 30.
  content->SetParent(canvas->transform(), false);
  scroll->set_content(content);
  scroll->set_inertia(false);
  PointerEventData drag;
  drag.delta = {0, 20};
  scroll->OnBeginDrag(drag);
  scroll->OnDrag(drag);
  EXPECT_NEAR(content->anchoredPosition().y, 30.0f, 1e-3f);
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  Vector3 before[4];
  // Moves the content back to get corners to compare with. The 30 units differ by 30 * 2/3 = 20 on
  // the screen, the distance the finger moved.
  content->set_anchoredPosition({0, 0});
  content->GetWorldCorners(before);
  EXPECT_NEAR(corners[0].y - before[0].y, 20.0f, 1e-3f);  // moved as far as the finger on the screen
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(UiTest, AButtonMayDestroyItselfFromItsOwnClick) {
  // A dialog's close button destroys the dialog, itself included, while the
  // click is still being delivered: the other listeners still hear it.
  auto dialog = GameObject::NewUI("dialog");
  auto button = Make<Button>("close");
  button->transform()->SetParent(dialog->transform(), false);
  button->gameObject()->AddComponent<Image>();
  auto rect = button->gameObject()->GetComponent<RectTransform>();
  rect->set_position({50, 50, 0});
  rect->set_sizeDelta({40, 40});
  std::vector<std::string> heard;
  // The dialog is captured by value, so the listener holds its own reference. The button and its
  // event may be gone once DestroyImmediate returns, yet "after" is still heard, because Invoke
  // walks a list that it keeps alive itself.
  button->onClick().AddListener([&, dialog] {
    heard.push_back("close");
    Object::DestroyImmediate(dialog);
  });
  button->onClick().AddListener([&] { heard.push_back("after"); });
  EXPECT_TRUE(EventSystem::Click(button->gameObject()));
  // Neither reference was reassigned: a Ref to a destroyed object compares equal to null.
  EXPECT_TRUE(dialog == nullptr);
  EXPECT_TRUE(button == nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"close", "after"}));

  // The same through an injected tap during a frame, with a deferred destroy.
  auto again = Make<Button>("again");
  again->gameObject()->AddComponent<Image>();
  auto againRect = again->gameObject()->GetComponent<RectTransform>();
  againRect->set_position({50, 50, 0});
  againRect->set_sizeDelta({40, 40});
  int clicks = 0;
  // Destroy defers the removal, unlike the call above, so the object still exists while its
  // listener runs. The frames after the tap must both deliver one click and leave the reference
  // null.
  again->onClick().AddListener([&, self = again] {
    ++clicks;
    Object::Destroy(self->gameObject());
  });
  Input::InjectClick({50, 50});
  Engine::RunFrames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(again == nullptr);
}

}  // namespace
}  // namespace platform
