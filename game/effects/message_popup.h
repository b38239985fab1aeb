#pragma once
// The message popup: a card that slides down into view with a text and
// slides (or fades) away when closed. As the problem-report form it carries
// a description and an e-mail field and hands both to the controller's
// report routine.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace message_popup_config {
inline constexpr std::string_view kOpenerButtonName = "ReportButton";
inline constexpr std::string_view kClickSound = "event:/UI/Click";
inline constexpr std::string_view kDefaultReporter = "Player";
inline constexpr std::string_view kSubjectPrefix = "Problem report ";
inline constexpr std::string_view kSubjectSeparator = " - ";
inline constexpr std::string_view kPlatformNames[] = {"iOS", "Android", "Windows"};
// Positions (anchored y): start-up, shown, shown when placed, closed.
inline constexpr float kStartY = 240.0f, kTallStartY = 180.0f;
inline constexpr float kShownY = -240.0f, kTallShownY = -180.0f;
inline constexpr float kPlacedY = -600.0f;
inline constexpr float kClosedY = 240.0f, kTallClosedY = 1250.0f;
}  // namespace message_popup_config

class MessagePopup : public platform::MonoBehaviour {
 public:
  // Set by the first close; a creator that gives the popup's button its own
  // action sets it first, so that the popup's own close stays inert.
  bool closing = false;
  platform::Ref<platform::InputField> descriptionField;
  platform::Ref<platform::InputField> emailField;
  bool tallLayout = false;
  bool fadeOnClose = false;
  // When above zero, the slide in starts only this far above the shown
  // place (from the shown place, not from kStartY), and eases in without a
  // bounce: a notice shown under other words then never passes over them.
  float slideRise = 0.0f;

  void Start() override;
  void ShowMessage(std::string text, bool placed);
  platform::IEnumerator SlideInRoutine(std::string text, bool placed);
  void OnCloseClicked();
  platform::IEnumerator SlideOutRoutine();
  void OnReportClicked();
  // The report the fields ask for: the description, the subject's start
  // (platform and reporter) and the reply address; none without a plain
  // e-mail address.
  struct ReportRequest {
    std::string description;
    std::string subjectStart;
    std::string email;
  };
  std::optional<ReportRequest> ReportFromFields() const;

  // The text shown (the message label on the second child).
  std::string ShownText() const;
  // A plain e-mail address: the whole text, no spaces or control characters
  // (it goes into mail headers and settings).
  static bool IsEmailAddress(std::string_view text);

 private:
  platform::Ref<platform::Text> Label() const;
};

}  // namespace game
