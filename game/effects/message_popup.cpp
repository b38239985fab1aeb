/*
 * Moves a popup card by tweening its anchored y, and turns its two input fields into a problem
 * report. Start picks the starting height, ShowMessage runs the slide in, and OnCloseClicked runs
 * the slide out, which ends by destroying the object. tallLayout and slideRise are read at several
 * of these steps, so a creator sets them before Start runs. The report path is separate:
 * ReportFromFields checks the fields and builds the request, and OnReportClicked passes it to the
 * controller object found by name.
 */
#include "game/effects/message_popup.h"

#include <optional>
#include <regex>

#include "game/controller/game_manager.h"
#include "game/ui/theme.h"
#include "match/game_match.h"
#include "platform/audio/audio.h"
#include "platform/core/device.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = message_popup_config;
using platform::LeanTween;
using platform::Ref;

namespace {

// Runs during static initialization, because OnCloseClicked starts SlideOutRoutine by its name.
// SlideInRoutine is started from a direct call and needs no entry.
const bool kRegistered = [] {
  platform::MonoBehaviour::RegisterCoroutine<MessagePopup>("SlideOutRoutine", &MessagePopup::SlideOutRoutine);
  return true;
}();

// Fallback for a system string that holds none of kPlatformNames. The default case keeps the
// report's platform label from being empty.
std::string FamilyName(platform::OperatingSystemFamily f) {
  switch (f) {
    case platform::OperatingSystemFamily::MacOSX: return "MacOSX";
    case platform::OperatingSystemFamily::Windows: return "Windows";
    case platform::OperatingSystemFamily::Linux: return "Linux";
    default: return "Other";
  }
}

}  // namespace

Ref<platform::Text> MessagePopup::Label() const {
  // The label is found by child order, so reordering the children breaks it. With fewer than two
  // children the result is null, which callers must test.
  if (transform()->childCount() < 2) return nullptr;
  return transform()->GetChild(1)->GetComponent<platform::Text>();
}

std::string MessagePopup::ShownText() const {
  const Ref<platform::Text> label = Label();
  return label != nullptr ? label->text() : std::string();
}

void MessagePopup::Start() {
  // With a slideRise the current height is kept, since the slide in sets its own start. Otherwise
  // the layout picks 180 or 240.
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
    r->set_anchoredPosition({0.0f, slideRise > 0.0f ? r->anchoredPosition().y : tallLayout ? cfg::kTallStartY : cfg::kStartY});
  if (const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>()) g->set_alpha(1.0f);
}

void MessagePopup::ShowMessage(std::string text, bool placed) { StartCoroutine(SlideInRoutine(std::move(text), placed)); }

platform::IEnumerator MessagePopup::SlideInRoutine(std::string text, bool placed) {
  // Set before the first yield, so ShownText gives the new text as soon as ShowMessage returns.
  if (const Ref<platform::Text> label = Label()) label->set_text(text);
  // placed wins over the layout: the target is then -600 for both, otherwise -180 when tall and
  // -240 when not.
  const float y = placed ? cfg::kPlacedY : (tallLayout ? cfg::kTallShownY : cfg::kShownY);
  // Across, the match's news line lies just under the shown notice: the
  // notice slows into its place without passing it, as a bounce past it
  // covered the line's words. Held upright it rests under the line, and its
  // bounce goes away from the line; a notice given a slideRise starts just
  // under the line instead, so that it never passes over the line's words.
  if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>()) {
    // With a target of -240 and a slideRise of 40 the card starts at -200. It is put there at
    // once, ahead of the tween's first update.
    if (slideRise > 0.0f) r->set_anchoredPosition({0.0f, y + slideRise});
    platform::LTDescr& slide = LeanTween::moveY(r, y, 1.0f);
    if (slideRise > 0.0f)
      slide.setFrom(y + slideRise).setEaseOutQuart();
    else if (ui::theme::Upright())
      slide.setEaseOutBack();
    else
      slide.setEaseOutQuart();
  }
  // The tween runs on without this routine; the yield is what makes the function a coroutine.
  co_yield nullptr;
}

void MessagePopup::OnCloseClicked() {
  // A repeated press ends here, before the sound and a second slide out.
  if (closing) return;
  closing = true;
  GameManager::PlaySoundOneShot(std::string(cfg::kClickSound));
  StartCoroutine(std::string("SlideOutRoutine"));
  // The opener can be pressed again as soon as closing begins, not when the card is gone.
  if (const Ref<platform::GameObject> opener = platform::GameObject::Find(std::string(cfg::kOpenerButtonName))) {
    if (const Ref<platform::Button> b = opener->GetComponent<platform::Button>()) b->set_interactable(true);
  }
}

platform::IEnumerator MessagePopup::SlideOutRoutine() {
  if (fadeOnClose) {
    if (const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>())
      LeanTween::alphaCanvas(g, 0.0f, 0.25f);
    // Matches the fade's length, so the object outlives its tween; change the two together. The
    // slide branch pairs its 1 s values in the same way.
    co_yield platform::WaitForSeconds(0.25f);
  } else {
    if (const Ref<platform::RectTransform> r = GetComponent<platform::RectTransform>())
      LeanTween::moveY(r, tallLayout ? cfg::kTallClosedY : cfg::kClosedY, 1.0f).setEaseInBack();
    co_yield platform::WaitForSeconds(1.0f);
  }
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

bool MessagePopup::IsEmailAddress(std::string_view text) {
  if (text.size() > 254) return false;
  for (const char c : text) {
    // The cast matters where char is signed: a byte of 0x80 or above would be negative there and
    // pass for a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  static const std::regex pattern(R"(^[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}$)");
  return std::regex_match(text.begin(), text.end(), pattern);
}

std::optional<MessagePopup::ReportRequest> MessagePopup::ReportFromFields() const {
  std::string reporter(cfg::kDefaultReporter);
  if (platform::Social::localUser().authenticated()) reporter = platform::Social::localUser().userName();
  const std::string email = emailField != nullptr ? emailField->text() : std::string();
  if (email.empty() || !IsEmailAddress(email)) return std::nullopt;
  const std::string os = platform::SystemInfo::operatingSystem();
  std::string label;
  // The first listed name found in the system string wins, and case counts: "Android OS 14" gives
  // "Android".
  for (std::string_view name : cfg::kPlatformNames) {
    if (os.find(name) != std::string::npos) {
      label = std::string(name);
      break;
    }
  }
  if (label.empty()) label = FamilyName(platform::SystemInfo::operatingSystemFamily());
  ReportRequest request;
  // For that system and no signed-in user this gives "Problem report Android - Player".
  request.subjectStart = std::string(cfg::kSubjectPrefix) + label + std::string(cfg::kSubjectSeparator) + reporter;
  request.description = descriptionField != nullptr ? descriptionField->text() : std::string();
  request.email = email;
  return request;
}

// Without a valid address, or without a controller that carries a GameManager, a press does no
// more than play the click.
void MessagePopup::OnReportClicked() {
  GameManager::PlaySoundOneShot(std::string(cfg::kClickSound));
  const std::optional<ReportRequest> request = ReportFromFields();
  if (!request) return;
  const Ref<platform::GameObject> object =
      platform::GameObject::Find(std::string(match::GameMatch::kControllerObjectName));
  const Ref<GameManager> gm = object != nullptr ? object->GetComponent<GameManager>() : nullptr;
  if (gm == nullptr) return;
  // The controller's report routine sends it (through the configured mail
  // account only) and shows how it went.
  gm->StartCoroutine(gm->SendProblemReportRoutine(request->description, request->subjectStart, request->email));
}

}  // namespace game
