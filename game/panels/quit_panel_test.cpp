// The quit panel pressed as a person does (quit, cancel, both quickly, while
// paused), the bubbles' blink and the notification facade.
#include "game/panels/quit_panel.h"

#include <gtest/gtest.h>

#include "classlib/log.h"
#include "game/board/animated_popup.h"
#include "platform/audio/audio.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

namespace cfg = quit_panel_config;
namespace ncfg = notification_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;

// The panel as the application manager makes it: under the canvas, above
// the screen, then dropped in with its message; a quit and a cancel button.
class QuitPanelFixture : public ::testing::Test {
 protected:
  // The panel component goes on after its group and message text exist, and before the two
  // buttons, because Button() binds each click to the panel. The object starts at y 800, so the
  // drop test has a distance to measure down to 0.
  void SetUp() override {
    auto canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<platform::Canvas>();
    auto go = GameObject::NewUI("QuitPanel");
    go->transform()->SetParent(canvas->transform(), false);
    go->transform()->set_localPosition({0, 800, -200});
    group = go->AddComponent<platform::CanvasGroup>();
    auto message = GameObject::NewUI(std::string(cfg::kMessageChildName));
    message->transform()->SetParent(go->transform(), false);
    text = message->AddComponent<platform::Text>();
    panel = go->AddComponent<QuitPanel>();
    quit = Button(go, "Quit", &QuitPanel::Quit);
    cancel = Button(go, "Cancel", &QuitPanel::Cancel);
    panel->PopInChild("Leave the game now?");
  }
  // Precondition: panel is already assigned, since the listener is bound to panel.get() when the
  // button is made.
  Ref<GameObject> Button(const Ref<GameObject>& parent, const char* name, void (QuitPanel::*action)()) {
    auto b = GameObject::NewUI(name);
    b->transform()->SetParent(parent->transform(), false);
    b->AddComponent<platform::Image>();
    b->AddComponent<platform::Button>()->onClick().AddListener(panel.get(), action);
    return b;
  }
  void Run(float seconds) {
    // The 0.005 of slack absorbs float rounding, so a whole number of steps never gains an extra
    // one. Run(0.5f) makes 25 steps; a time between steps rounds up, so Run(0.45f) makes 23 steps,
    // or 0.46 seconds.
    for (float t = 0; t + 0.005f < seconds; t += 0.02f) Engine::Step(0.02f);
  }
  // Declared first so that the engine exists before SetUp makes objects and, as members are
  // destroyed in reverse order, outlives the references below.
  platform::testing::ScopedEngine engine;
  Ref<platform::CanvasGroup> group;
  Ref<platform::Text> text;
  Ref<QuitPanel> panel;
  Ref<GameObject> quit, cancel;
};

// The message is checked before any step runs, so PopInChild has to set the capitals during the
// call itself.
TEST_F(QuitPanelFixture, ItFadesInAndDropsInShowingTheMessageInCapitals) {
  EXPECT_EQ(text->text(), "LEAVE THE GAME NOW?");
  Run(0.5f);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-3f);
  // The fade must be done after half a second, while the drop gets about 1.06 seconds in total
  // before its end position is checked.
  Run(0.55f);
  EXPECT_NEAR(panel->GetComponent<platform::RectTransform>()->anchoredPosition().y, 0.0f, 1e-3f);
}

// With the time scale at 0, a fade or wait that used scaled time would stand still and the quit
// would never be requested. The request must come between about 0.3 and 0.6 seconds after the
// click.
TEST_F(QuitPanelFixture, QuitThenCancelQuicklyQuitsEvenWhilePaused) {
  Run(1.1f);
  platform::Time::set_timeScale(0.0f);
  platform::EventSystem::Click(quit);
  platform::EventSystem::Click(cancel);  // ignored: the panel is busy
  EXPECT_TRUE(panel->busy);
  Run(0.3f);
  EXPECT_LT(group->alpha(), 0.7f);  // the fade runs in real time
  EXPECT_FALSE(platform::Application::quitRequested());
  Run(0.3f);
  EXPECT_TRUE(platform::Application::quitRequested());
  // Quitting also has to put the time scale back to 1, and it leaves the panel in the scene,
  // unlike cancelling.
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_NE(GameObject::Find("QuitPanel"), nullptr);
}

TEST_F(QuitPanelFixture, CancelUnpausesFadesOutAndRemovesThePanel) {
  Run(1.1f);
  platform::Time::set_timeScale(0.0f);
  platform::EventSystem::Click(cancel);
  platform::EventSystem::Click(quit);
  // No step has run since the clicks, so the time scale must be restored inside the click and not
  // later in the routine.
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  Run(0.45f);
  EXPECT_NE(GameObject::Find("QuitPanel"), nullptr);
  // This brings the total from 0.46 to 0.56 seconds, so the removal has to fall between those two
  // moments.
  Run(0.1f);
  EXPECT_EQ(GameObject::Find("QuitPanel"), nullptr);
  EXPECT_FALSE(platform::Application::quitRequested());
}

TEST(PopupBlinkerTest, TheBubblesBlinkThreeTimesAndStayShown) {
  platform::testing::ScopedEngine engine;
  std::vector<Ref<platform::CanvasGroup>> groups;
  for (int i = 0; i < 2; ++i) {
    auto bubble = GameObject::NewUI("Bubble");
    groups.push_back(bubble->AddComponent<platform::CanvasGroup>());
    bubble->AddComponent<AnimatedPopup>();
  }
  GameObject::New("Blinker")->AddComponent<PopupBlinker>();
  // Shown or hidden in the middle of each second.
  const bool shown[] = {true, false, true, false, true, false, true, true};
  float t = 0;
  for (int second = 0; second < 8; ++second) {
    // Stops in the middle of each second, half a second away from the changes on either side, so
    // rounding in t cannot flip a result. The first pass makes 10 steps, and each later one makes
    // 20.
    while (t + 0.005f < second + 0.5f) {
      Engine::Step(0.05f);
      t += 0.05f;
    }
    for (const auto& g : groups) EXPECT_EQ(g->alpha(), shown[second] ? 1.0f : 0.0f) << second;
  }
}

TEST(NotificationRequestTest, EachRequestIsLoggedOnceAndReturnsItsOwnId) {
  platform::testing::ScopedEngine engine;
  classlib::LogCapture log;
  NotificationRequest::Params p;
  p.id = 12345;
  EXPECT_EQ(NotificationRequest::Send(p), 12345);
  EXPECT_EQ(log.Lines().size(), 1u);
  // Both calls may add just one line each, taking the count from 1 to 3; a wrapper that logged as
  // well as the request it makes would fail here.
  const int a = NotificationRequest::SendNotification(std::chrono::seconds(5), "t", "m", 0, {1, 0.3f, 0.15f, 1});
  const int b = NotificationRequest::SendOnChannel(std::chrono::seconds(5), "t", "m", 4, {0, 0.6f, 1, 1});
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  EXPECT_EQ(log.Lines().size(), 3u);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text, ncfg::kWarningText);
}

TEST(NotificationRequestTest, ColoursBecomeClampedRgbNumbers) {
  // Fractions are cut, not rounded: 0.3 * 255 = 76.5 gives 0x4C (76), and 0.5 * 255 = 127.5 gives
  // 0x7F (127). Channels outside 0 to 1 are clamped, so 2 becomes FF and -1 becomes 00, and alpha
  // has no place in the number.
  const struct { platform::Color c; int rgb; } table[] = {
      {{1.0f, 0.3f, 0.15f, 1}, 0xFF4C26}, {{2, -1, 0.5f, 1}, 0xFF007F}, {{0, 0.6f, 1, 1}, 0x0099FF}, {{0, 0, 0, 0}, 0}};
  for (const auto& row : table) EXPECT_EQ(NotificationRequest::ColourToRgb(row.c), row.rgb);
  EXPECT_EQ(NotificationRequest::ResourceName(NotificationRequest::ResourceKind::Sound), "notify_sound");
}

TEST(NotificationRequestTest, TheLinkButtonsOpenTheirAddresses) {
  platform::testing::ScopedEngine engine;
  auto requests = GameObject::New("Notifications")->AddComponent<NotificationRequest>();
  requests->OpenHelpLink();
  requests->OpenNewsLink();
  // Comparing whole vectors checks the order and also that each button opens exactly one address.
  EXPECT_EQ(platform::Application::openedUrls(), (std::vector<std::string>{std::string(ncfg::kHelpLink), std::string(ncfg::kNewsLink)}));
}

}  // namespace
}  // namespace game
