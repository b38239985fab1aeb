// The message popup: its slide positions, its close, and the report form.
#include "game/effects/message_popup.h"

#include <gtest/gtest.h>

#include "game/controller/game_manager.h"
#include "match/game_match.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace game {
namespace {

namespace cfg = message_popup_config;
using platform::GameObject;
using platform::Ref;

// Adding 0.5 rounds to the nearest frame instead of cutting off: 1.02 s gives 51 frames even if
// the float quotient falls just below 51.
void RunFor(float seconds) { platform::Engine::RunFrames(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f); }

class MessagePopupTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the references below and destroyed after them.
  platform::testing::ScopedEngine engine;
  Ref<GameObject> object;
  Ref<MessagePopup> popup;
  Ref<platform::RectTransform> rect;
  Ref<platform::Button> closeButton;

  void Make(bool tall, bool fade) {
    object = GameObject::NewUI("MessagePopup");
    object->AddComponent<platform::CanvasGroup>();
    rect = object->GetComponent<platform::RectTransform>();
    // The button must be added before the label: the popup reads its text from the second child.
    auto close = GameObject::NewUI("Close");
    close->transform()->SetParent(object->transform(), false);
    closeButton = close->AddComponent<platform::Button>();
    auto label = GameObject::NewUI("Message");
    label->transform()->SetParent(object->transform(), false);
    label->AddComponent<platform::Text>();
    popup = object->AddComponent<MessagePopup>();
    popup->tallLayout = tall;
    popup->fadeOnClose = fade;
    closeButton->onClick().AddListener(popup.get(), &MessagePopup::OnCloseClicked);
    // This frame lets Start run. It comes after the flags are set, so that Start picks the height
    // of the right layout.
    platform::Engine::RunFrames(1);
  }
  float Y() const { return rect->anchoredPosition().y; }
};

TEST_F(MessagePopupTest, ItSlidesToItsLayoutsPositionsAndBack) {
  struct Case {
    bool tall, placed;
    float start, shown, closed;
  };
  // placed changes the shown height alone; the start and closed heights still follow the layout.
  for (const Case& c : {Case{false, false, 240, -240, 240}, Case{true, false, 180, -180, 1250},
                        Case{false, true, 240, -600, 240}, Case{true, true, 180, -600, 1250}}) {
    Make(c.tall, false);
    EXPECT_EQ(Y(), c.start);
    popup->ShowMessage("Saved", c.placed);
    EXPECT_EQ(popup->ShownText(), "Saved");
    // One frame more than the slide's 1 s, so the tween has reached its end.
    RunFor(1.02f);
    EXPECT_NEAR(Y(), c.shown, 1e-3f);
    closeButton->Press();
    closeButton->Press();  // a second press starts nothing more
    // 49 frames, one short of the 1 s wait before the object is destroyed, so the last stretch of
    // the slide can still be measured.
    RunFor(0.98f);
    ASSERT_NE(object, nullptr);
    // For the plain layout the bound is -240 + 0.8 * 480 = 144.
    EXPECT_GT(Y(), c.shown + 0.8f * (c.closed - c.shown));  // nearly closed
    // Three more frames carry the time past 1 s. The reference then compares equal to null, as its
    // object is destroyed.
    RunFor(0.06f);
    EXPECT_EQ(object, nullptr);
  }
}

TEST_F(MessagePopupTest, AFadingPopupKeepsItsPlaceAndAnInertOneIgnoresItsClose) {
  Make(false, true);
  popup->ShowMessage("Bye", false);
  RunFor(1.02f);
  popup->OnCloseClicked();
  // Short of the 0.25 s fade, so the object still exists and its height shows that fading does not
  // slide it. The next 0.1 s passes the end.
  RunFor(0.2f);
  EXPECT_NEAR(Y(), -240.0f, 1e-3f);
  RunFor(0.1f);
  EXPECT_EQ(object, nullptr);

  Make(false, false);
  // OnCloseClicked returns at once when this is set, so the press below starts no routine.
  popup->closing = true;  // its creator's action owns the button
  popup->ShowMessage("Keep", false);
  closeButton->Press();
  // Longer than the 1 s slide out, so a close that had started would have removed the object by
  // now.
  RunFor(1.5f);
  ASSERT_NE(object, nullptr);
  EXPECT_NEAR(Y(), -240.0f, 1e-3f);
}

TEST_F(MessagePopupTest, TheReportGoesToTheControllerOnlyWithAPlainAddress) {
  auto gm = GameObject::New(std::string(match::GameMatch::kControllerObjectName))->AddComponent<GameManager>();
  Make(false, false);
  popup->descriptionField = GameObject::NewUI("Description")->AddComponent<platform::InputField>();
  popup->emailField = GameObject::NewUI("Email")->AddComponent<platform::InputField>();
  popup->descriptionField->set_text("The board froze");
  platform::SystemInfo::set_operatingSystem("Android OS 14");
  // "a@b" has no dot after the at sign, the line break fails the control character check, and the
  // last one has a colon and a space before the address.
  for (const char* bad : {"", "nobody", "a@b", "x y@mail.example", "me@mail.example\r\nBcc: all@x.example",
                          "first: me@mail.example"}) {
    popup->emailField->set_text(bad);
    EXPECT_FALSE(popup->ReportFromFields().has_value()) << bad;
  }
  popup->emailField->set_text("me@mail.example");
  const auto request = popup->ReportFromFields();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->description, "The board froze");
  EXPECT_EQ(request->email, "me@mail.example");
  // The label comes from the system string set above, and the reporter falls back to the default
  // name.
  EXPECT_EQ(request->subjectStart, std::string(cfg::kSubjectPrefix) + "Android" + std::string(cfg::kSubjectSeparator) +
                                       std::string(cfg::kDefaultReporter));
  (void)gm;
}

}  // namespace
}  // namespace game
