// The tap responders through taps on the camera, the sound toggle through a
// click, and the silent setter on the controls of the interface library.
#include "game/panels/tap_responders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classlib/log.h"
#include "game/panels/decorations.h"
#include "game/panels/small_effects.h"
#include "game/testing/tap_responder_fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace game {
namespace {

namespace cfg = tap_responders_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;

// Counts the starts of one sound recorded since the last ClearCalls, so repeated checks in a test
// see a running total and not the latest press alone.
std::size_t Started(std::string_view path) { return platform::RuntimeManager::Count("start", path); }

class TapTargetTest : public ::testing::Test {
 protected:
  // The calls are cleared after the components are added, so the counts cover only what the test
  // does. The step gives the new components a frame before the first press.
  void SetUp() override {
    tapTarget = f.target->AddComponent<TapTarget>();
    idle = f.target->AddComponent<IdleBob>();
    platform::RuntimeManager::ClearCalls();
    Engine::Step(0.01f);
  }
  testing::TapResponderFixture f;
  Ref<TapTarget> tapTarget;
  Ref<IdleBob> idle;
};

TEST_F(TapTargetTest, ATapSendsItUpAndAwayOnceAndThenItIsNotDrawn) {
  f.Press(0.3f);  // any length of press
  EXPECT_TRUE(tapTarget->triggered);
  // The collider and the idle movement are both off as soon as the tap is taken, before the flight
  // has got anywhere.
  EXPECT_FALSE(f.target->GetComponent<platform::BoxCollider>()->enabled());
  EXPECT_FALSE(idle->enabled());
  EXPECT_EQ(Started(cfg::kTapTargetSound), 1u);
  f.Press(0.02f);  // the collider is off: nothing more
  // Brings the clock close to the half second at which the climb ends. The climb eases out and the
  // fall eases in, so the object is slow around its top: for a climb of 3 units, being two frames
  // early costs 3 * 0.04 * 0.04 = 0.0048, inside the tolerance.
  f.Run(0.45f);
  const platform::Vector3 top = f.target->transform()->position();
  EXPECT_NEAR(top.y, 3.0f, 0.01f);
  // The direction is random, so x and z cannot be predicted one by one; only their distance from
  // the axis is fixed, at 1 here and 2 at the end.
  EXPECT_NEAR(std::hypot(top.x, top.z), 1.0f, 0.01f);
  f.Run(1.05f);
  const platform::Vector3 end = f.target->transform()->position();
  EXPECT_NEAR(end.y, -3.0f, 0.01f);
  EXPECT_NEAR(std::hypot(end.x, end.z), 2.0f, 0.01f);
  EXPECT_FALSE(f.renderer->enabled());
  // The second press added no sound, and neither did the second leg of the flight.
  EXPECT_EQ(Started(cfg::kTapTargetSound), 1u);
}

TEST_F(TapTargetTest, ATapThroughTheInterfaceOrOntoAMarkedObjectDoesNothing) {
  auto shield = GameObject::New("Shield");
  // Stands in the line from the camera to the target, so the ray meets it first.
  shield->transform()->set_position({0, 0, -3});
  shield->AddComponent<platform::BoxCollider>()->set_size({1, 1, 1});
  shield->AddComponent<MarkerBehaviour>();
  // The press reaches the shield's collider first; the target never hears it.
  // Sent straight to the target, the release still finds the marked object
  // in its ray and is ignored.
  platform::Input::InjectMousePosition(f.Point());
  // Lets the engine take in the injected pointer position before the release handler builds its
  // ray from it.
  Engine::Step(0.01f);
  // Calls the handler directly, since a real press would go to the shield and would not exercise
  // the marker check.
  tapTarget->OnMouseUp();
  EXPECT_FALSE(tapTarget->triggered);
  // Removed at once, so that in the second half only the covering button can stop the tap.
  platform::Object::DestroyImmediate(shield);
  f.CoverWithButton();
  f.Press(0.02f);
  EXPECT_FALSE(tapTarget->triggered);
}

TEST_F(TapTargetTest, WithTheSoundOffItStillFliesAway) {
  testing::TapResponderFixture::SetSound(false);
  f.Press(0.02f);
  EXPECT_TRUE(tapTarget->triggered);
  EXPECT_FALSE(tapTarget->soundPlaying);
  // Longer than the 0.5 s and 1.0 s legs together, so the renderer must be off by now.
  f.Run(1.6f);
  EXPECT_FALSE(f.renderer->enabled());
  // Counts starts of every sound, not just the target's own: with the switch off nothing at all
  // may start.
  EXPECT_EQ(platform::RuntimeManager::Count("start"), 0u);
}

class TapSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tapSound = f.target->AddComponent<TapSound>();
    platform::RuntimeManager::ClearCalls();
    Engine::Step(0.01f);
  }
  testing::TapResponderFixture f;
  Ref<TapSound> tapSound;
};

TEST_F(TapSoundTest, AShortTapPlaysOneSoundAtATimeAndAHeldPressNone) {
  // The counts are running totals. 0.12 s is over the 0.1 s limit and plays nothing, 0.05 s plays
  // the first sound, and 0.02 s is short enough but comes while that sound is still playing, so
  // the total stays at 1.
  const struct { float hold; std::size_t sounds; } table[] = {{0.12f, 0}, {0.05f, 1}, {0.02f, 1}};
  for (const auto& row : table) {
    f.Press(row.hold);
    EXPECT_EQ(Started(cfg::kTapSound), row.sounds) << row.hold;
  }
  EXPECT_TRUE(tapSound->soundPlaying);
  f.Run(0.35f);  // the tap sound lasts 0.3 s
  // The flag falls once the sound is over, and that is what lets the next tap play.
  EXPECT_FALSE(tapSound->soundPlaying);
  f.Press(0.02f);
  EXPECT_EQ(Started(cfg::kTapSound), 2u);
  testing::TapResponderFixture::SetSound(false);
  // Waits out the second sound first; otherwise the flag, and not the sound switch, could be what
  // keeps the last tap silent.
  f.Run(0.35f);
  f.Press(0.02f);
  EXPECT_EQ(Started(cfg::kTapSound), 2u);
}

TEST(SoundToggleButtonTest, AClickClicksAndShowsTheSpriteOfTheNewState) {
  platform::testing::ScopedEngine engine;
  testing::TapResponderFixture::SetSound(true);
  auto go = GameObject::NewUI("SoundToggle");
  auto toggle = go->AddComponent<platform::Toggle>();
  auto button = go->AddComponent<SoundToggleButton>();
  // The button finds its icon by this name among the toggle's children, so the name and the parent
  // both matter.
  auto icon = GameObject::NewUI(std::string(cfg::kToggleIconName));
  icon->transform()->SetParent(go->transform());
  auto image = icon->AddComponent<platform::Image>();
  auto texture = platform::Texture2D::New(2, 2);
  button->onSprite = platform::Sprite::Create(texture, {0, 0, 2, 2}, {0.5f, 0.5f});
  // A different rectangle of the same texture, which gives a sprite distinct from the one for on.
  button->offSprite = platform::Sprite::Create(texture, {0, 0, 1, 1}, {0.5f, 0.5f});
  toggle->onValueChanged().AddListener(button.get(), &SoundToggleButton::OnValueChanged);
  // Starts from off without raising the event, so the first click is the first change the button
  // hears and turns the toggle on.
  toggle->SetIsOnWithoutNotify(false);
  platform::RuntimeManager::ClearCalls();
  platform::EventSystem::Click(go);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(image->sprite(), button->onSprite);
  EXPECT_EQ(Started(cfg::kClickSound), 1u);
  platform::EventSystem::Click(go);
  // The second click goes back to off, which shows that the sprite follows the state in both
  // directions.
  EXPECT_EQ(image->sprite(), button->offSprite);
}

TEST(UiSilentSetterTest, ValuesChangeWithoutTheirEventUnlessAskedAndABadDropdownIndexIsRefused) {
  platform::testing::ScopedEngine engine;
  int toggleEvents = 0, sliderEvents = 0, dropdownEvents = 0;
  auto toggle = GameObject::NewUI("T")->AddComponent<platform::Toggle>();
  // Each control gets a listener that does nothing but count, so a silent change and a notified
  // one can be told apart.
  toggle->onValueChanged().AddListener(nullptr, "count", [&](bool) { ++toggleEvents; });
  auto slider = GameObject::NewUI("S")->AddComponent<platform::Slider>();
  slider->onValueChanged().AddListener(nullptr, "count", [&](float) { ++sliderEvents; });
  auto dropdown = GameObject::NewUI("D")->AddComponent<platform::Dropdown>();
  dropdown->AddOptions(std::vector<std::string>{"one", "two", "three"});
  dropdown->onValueChanged().AddListener(nullptr, "count", [&](int) { ++dropdownEvents; });

  // Inverting the current state makes this a real change whatever the toggle starts as; setting
  // the same value would prove nothing about the event.
  UiSilentSetter::SetToggle(toggle, !toggle->isOn(), false);
  UiSilentSetter::SetSlider(slider, 0.5f, false);
  EXPECT_EQ(toggleEvents + sliderEvents, 0);
  UiSilentSetter::SetToggle(toggle, !toggle->isOn(), true);
  // Differs from the 0.5 set before, because a slider given the value it already has raises no
  // event.
  UiSilentSetter::SetSlider(slider, 0.75f, true);
  EXPECT_EQ(toggleEvents, 1);
  EXPECT_EQ(sliderEvents, 1);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);

  EXPECT_TRUE(UiSilentSetter::SetDropdown(dropdown, 2));
  EXPECT_EQ(dropdown->value(), 2);
  // Capturing begins after the accepted index, so the log holds only what the refusals write.
  classlib::LogCapture log;
  // One past the last of the three options and one before the first, the two nearest bad indices.
  for (const int bad : {3, -1}) EXPECT_FALSE(UiSilentSetter::SetDropdown(dropdown, bad));
  EXPECT_EQ(dropdown->value(), 2);
  // Stays at zero for the accepted index too: the dropdown setter has no notifying form.
  EXPECT_EQ(dropdownEvents, 0);
  // One line for each refused index.
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace game
