// The video stop button, the time-stamped log input and the tap burst,
// driven as a person does: a button press, typed and submitted text, and
// taps through the camera held for given times.
#include "game/panels/panel_behaviours.h"

#include <gtest/gtest.h>

#include "game/testing/tap_responder_fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/services/video.h"

namespace game {
namespace {

namespace cfg = panel_behaviours_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;

// The button is given no reference to the player or the panel, so both are created under the names
// from the config.
TEST(VideoStopButtonTest, StopsTheVideoAndFadesItsPanelBackIn) {
  platform::testing::ScopedEngine engine;
  auto player = GameObject::New(std::string(cfg::kVideoPlayerName))->AddComponent<platform::VideoStreamPlayer>();
  player->PlayUrl("https://videos.example/card.mp4");
  auto panel = GameObject::NewUI(std::string(cfg::kVideoPanelName));
  auto group = panel->AddComponent<platform::CanvasGroup>();
  // The panel starts transparent and lets clicks through, so the checks below can pass only
  // through the button's work.
  group->set_alpha(0.0f);
  group->set_blocksRaycasts(false);
  auto buttonObject = GameObject::NewUI("StopButton");
  auto stop = buttonObject->AddComponent<VideoStopButton>();
  auto button = buttonObject->AddComponent<platform::Button>();
  button->onClick().AddListener(stop.get(), &VideoStopButton::StopVideo);
  platform::EventSystem::Click(buttonObject);
  // No frame has run since the click: the video must stop and the panel must take input within the
  // click itself.
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(group->blocksRaycasts());
  // Thirty frames of 0.01 s give the fade 0.3 s in which to finish.
  Engine::RunFrames(30, 0.01f);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-3f);
}

class TimestampedLineInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads `now` afresh on every call, so a test changes the time of day just by
    // assigning to the field.
    TimestampedLineInput::SetClock([this] { return now; });
    auto go = GameObject::NewUI("Console");
    // Kept inactive while the three references are set, so that OnEnable first runs with all of
    // them in place.
    go->SetActive(false);
    log = go->AddComponent<TimestampedLineInput>();
    log->input = GameObject::NewUI("Input")->AddComponent<platform::TMP_InputField>();
    log->output = GameObject::NewUI("Output")->AddComponent<platform::Text>();
    log->scroll = GameObject::NewUI("Scroll")->AddComponent<platform::ScrollRect>();
    go->SetActive(true);
  }
  // The clock is static and outlives the test, while the lambda points into this fixture; it must
  // be dropped before the fixture goes.
  void TearDown() override { TimestampedLineInput::SetClock(nullptr); }
  void Submit(const std::string& typed) {
    log->input->ActivateInputField();
    log->input->SimulateTyping(typed);
    log->input->SimulateSubmit();
  }
  // Declared first and therefore destroyed last, after the reference to the component.
  platform::testing::ScopedEngine engine;
  // All fields are zero, so a test that sets no time gets lines stamped 00:00:00.
  std::tm now{};
  Ref<TimestampedLineInput> log;
};

TEST_F(TimestampedLineInputTest, EachSubmittedLineGetsItsTimeAndTypingGoesOn) {
  // One-digit values show the zero padding: 9, 5 and 7 become 09:05:07.
  now.tm_hour = 9, now.tm_min = 5, now.tm_sec = 7;
  Submit("first");
  now.tm_hour = 23, now.tm_min = 59, now.tm_sec = 0;
  Submit("");  // an empty line still carries its time
  EXPECT_EQ(log->output->text(), "[09:05:07] first\n[23:59:00] \n");
  EXPECT_EQ(log->input->text(), "");
  // Focus comes back through a coroutine, so a frame is run before it is checked.
  Engine::Step();
  EXPECT_TRUE(log->input->isFocused());
  // Zero is the bottom of the scroll range, where the newest line stands.
  EXPECT_EQ(log->scroll->verticalNormalizedPosition(), 0.0f);
  // Once disabled it takes no more lines.
  log->gameObject()->SetActive(false);
  // Raises the event directly, past the input field, so only the component's own listener could
  // still add a line.
  log->input->onSubmit().Invoke("late");
  EXPECT_EQ(log->output->text(), "[09:05:07] first\n[23:59:00] \n");
}

TEST_F(TimestampedLineInputTest, TheLogKeepsOnlyItsNewestLines) {
  for (int i = 0; i < cfg::kMaxLogLines + 5; ++i) Submit("line " + std::to_string(i));
  const std::string text = log->output->text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), cfg::kMaxLogLines);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind("[00:00:00] line 5\n", 0), 0u);
  EXPECT_NE(text.find("line " + std::to_string(cfg::kMaxLogLines + 4) + "\n"), std::string::npos);
}

class TapBurstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    burst = f.target->AddComponent<TapBurstEffect>();
    auto sparks = GameObject::New("Sparks");
    sparks->transform()->SetParent(f.target->transform());
    particles = sparks->AddComponent<platform::ParticleSystem>();
    // The particles must not start by themselves, or isPlaying would prove nothing about the tap.
    particles->main().set_playOnAwake(false);
    particles->Stop();
    // Forgets the audio calls made during set-up, so the counts in the tests start from zero.
    platform::RuntimeManager::ClearCalls();
    Engine::Step(0.01f);
  }
  std::size_t Started(std::string_view path) { return platform::RuntimeManager::Count("start", path); }
  testing::TapResponderFixture f;
  Ref<TapBurstEffect> burst;
  Ref<platform::ParticleSystem> particles;
};

TEST_F(TapBurstTest, AQuickTapHidesTheObjectPlaysItsParticlesAndBothSoundsOnce) {
  f.Press(0.05f);
  EXPECT_FALSE(f.renderer->enabled());
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_EQ(Started(cfg::kTapSound), 1u);
  EXPECT_EQ(Started(cfg::kBurstSound), 1u);
  EXPECT_TRUE(burst->soundPlaying);
  // A second quick tap finds the renderer off.
  f.Press(0.05f);
  EXPECT_EQ(Started(cfg::kTapSound), 1u);
  f.Run(1.0f);  // the burst sound (0.6 s) has ended
  EXPECT_FALSE(burst->soundPlaying);
}

TEST_F(TapBurstTest, AHeldPressALockOrACoveringButtonDoNothing) {
  f.Press(0.12f);  // held past the limit: not a tap
  EXPECT_TRUE(f.renderer->enabled());
  burst->locked = true;
  // At 0.03 s the press is short enough for a tap, so only the lock can hold it back.
  f.Press(0.03f);
  EXPECT_TRUE(f.renderer->enabled());
  burst->locked = false;
  f.CoverWithButton();
  platform::Input::InjectMousePosition(f.Point());
  Engine::Step(0.01f);
  // Without a button really under the pointer the next press would test nothing, hence the assert.
  ASSERT_TRUE(platform::EventSystem::current()->IsPointerOverGameObject());
  f.Press(0.03f);
  EXPECT_TRUE(f.renderer->enabled());
  // Covers all three presses: the long one, the locked one and the covered one.
  EXPECT_EQ(Started(cfg::kTapSound), 0u);
}

TEST_F(TapBurstTest, WithTheSoundOffTheBurstIsSilent) {
  testing::TapResponderFixture::SetSound(false);
  f.Press(0.03f);
  // The sound switch affects the sounds alone: hiding and particles go on as usual.
  EXPECT_FALSE(f.renderer->enabled());
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_FALSE(burst->soundPlaying);
  EXPECT_EQ(platform::RuntimeManager::Count("start"), 0u);
}

}  // namespace
}  // namespace game
