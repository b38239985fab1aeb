// The problem report: the report form slides out of view, a screenshot is
// taken, and a mail with the player's text, the device facts, the screenshot
// and a numbered copy of the match log goes out through the configured
// account (SMTP submission with STARTTLS; the server's certificate and host
// name are checked by the mail connection itself). The result is left as a
// notice that the controller shows once input is free.
//
// Nothing goes out without a configured account: the account (host, user,
// password) is a setting of the report service, never part of the program.
// Without one the report is kept in the data folder and the player is told
// where.
// The device's unique identifier is sent only when the player has agreed to
// it. The send runs off the frame; every wait has a limit.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/protected_prefs.h"
#include "app/report_mail.h"
#include "app/smtp_client.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/report_config.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/render/screen_capture.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"
#include "game/model/scene_settings.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/timers_messages.h"

namespace game {

namespace rp = report_config;
namespace fs = std::filesystem;

namespace {

using platform::Ref;

std::string S(std::string_view v) { return std::string(v); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw classlib::IoError("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FloatText(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The twelve device facts in the report's order.
std::string DeviceBody(const app::DeviceFacts& f, bool shareDeviceId) {
  const std::string values[] = {
      FloatText(f.batteryLevel), f.batteryStatus, f.deviceModel, f.deviceName, f.deviceType,
      shareDeviceId ? f.deviceUniqueIdentifier : S(rp::kDeviceIdWithheld), std::to_string(f.graphicsMemorySize),
      f.operatingSystem, f.operatingSystemFamily, std::to_string(f.processorCount),
      std::to_string(f.processorFrequency), f.processorType,
  };
  std::string body;
  for (std::size_t i = 0; i < std::size(values); ++i) body += S(rp::kBodyLabels[i]) + values[i];
  return body;
}

// Sets the report button interactable again (the controller's start greyed it).
void EnableReportButton() {
  if (const Ref<platform::GameObject> o = platform::GameObject::Find(rp::kReportButtonName)) {
    if (const Ref<platform::Button> button = o->GetComponent<platform::Button>()) button->set_interactable(true);
  }
}

void LeaveNotice(GameManager& gm, std::string text) {
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageSwitch = false;
  ControllerFields::Timers(gm).messageDetail.clear();
  ControllerFields::Timers(gm).messageText = std::move(text);
}

// The sent text by the platform: signed in, then the operating-system
// family's name against the first and the third platform word.
std::string SentText() {
  if (platform::Social::localUser().authenticated()) return S(rp::kResultTexts[0]);
  const std::string family = app::DeviceFactsFromEngine().operatingSystemFamily;
  if (family.find(rp::kPlatformWords[0]) != std::string::npos) return S(rp::kResultTexts[1]);
  if (family.find(rp::kPlatformWords[2]) != std::string::npos) return S(rp::kResultTexts[2]);
  return S(rp::kResultTexts[3]);
}

bool TimedOut(int& frames, int limit, std::string_view what) {
  if (++frames <= limit) return false;
  platform::Debug::LogWarning(S(rp::kWaitTimedOutLog) + S(what));
  return true;
}

}  // namespace

platform::IEnumerator GameManager::SendProblemReportRoutine(std::string message, std::string subjectPrefix,
                                                            std::string replyAddress) {
  // 1: the report form's panel is in the scene.
  int frames = 0;
  Ref<platform::GameObject> panel = platform::GameObject::Find(rp::kReportPanelName);
  while (panel == nullptr && !TimedOut(frames, rp::kMaxPanelWaitFrames, rp::kReportPanelName)) {
    co_yield nullptr;
    panel = platform::GameObject::Find(rp::kReportPanelName);
  }
  // 2, 3: it slides up out of view.
  if (panel != nullptr) {
    if (const Ref<platform::RectTransform> rect = panel->transform().As<platform::RectTransform>()) {
      platform::LeanTween::moveY(rect, rp::kPanelOutY, rp::kPanelSlideSeconds).setEaseInBack();
      frames = 0;
      while (rect != nullptr && rect->offsetMax().y < rp::kPanelOutTop &&
             !TimedOut(frames, rp::kMaxSlideWaitFrames, rp::kReportPanelName)) {
        co_yield nullptr;
      }
    }
  }
  // 4, 5: the screenshot, in the data folder.
  const std::string shotName = MakeScreenshotName(platform::Screen::width(), platform::Screen::height());
  const std::string shotPath = (fs::path(platform::Application::persistentDataPath()) / shotName).string();
  platform::ScreenCapture::CaptureScreenshot(shotName);
  frames = 0;
  while (!fs::exists(shotPath) && !TimedOut(frames, rp::kMaxScreenshotWaitFrames, shotName)) co_yield nullptr;

  // 6: the mail, built here and sent off the frame.
  std::string failure;
  std::string keptCopy;
  std::shared_ptr<std::future<app::MailSendResult>> sending;
  try {
    const app::ReportMailSettings settings = app::ReportMail::Settings();
    app::MailMessage mail;
    mail.fromAddress = settings.account.userName;
    mail.fromDisplayName = settings.senderDisplayName;
    mail.to.assign(settings.recipients.begin(), settings.recipients.end());
    app::ProtectedPrefs::SetString(S(rp::kReplyAddressKey), replyAddress);
    if (!replyAddress.empty()) {
      // A typed address that is not a plain one would add header lines.
      if (!app::IsPlainMailAddress(replyAddress)) throw classlib::ArgumentError(S(rp::kBadReplyAddressLog));
      mail.cc.push_back(replyAddress);
    }
    const std::string card0 = board.players.size() > 0 ? board.players[0].secondCardName : std::string();
    const std::string card1 = board.players.size() > 1 ? board.players[1].secondCardName : std::string();
    mail.subject = app::SanitizeHeaderText(subjectPrefix + S(rp::kSubjectPrefixSeparator) + card0 +
                                           S(rp::kSubjectCardSeparator) + card1);
    const bool shareId = app::ProtectedPrefs::GetString(S(rp::kDeviceIdConsentKey)) == rp::kConsentOn;
    mail.body = message + DeviceBody(app::DeviceFactsFromEngine(), shareId);
    platform::Debug::Log(S(rp::kReportComposedLine));
    if (!settings.account.IsConfigured()) {
      // No report service here: the report is kept on this device, the
      // player's words and the device facts after a numbered copy of the
      // match log, beside the screenshot.
      const std::string copy = MatchSteps::CopyLogForReport(*this);  // flushes, counts, never overwrites
      std::ofstream out(copy, std::ios::binary | std::ios::app);
      out << S(rp::kKeptReportHeading) << mail.subject << "\n" << mail.body << "\n";
      out.flush();
      if (!out) throw classlib::IoError("the report could not be written to " + copy);
      keptCopy = fs::path(copy).filename().string();
      platform::Debug::LogWarning(S(rp::kNoAccountLog) + ": kept in " + copy);
    } else {
      mail.attachments.push_back({shotName, "image/png", ReadFile(shotPath)});
      const std::string copy = MatchSteps::CopyLogForReport(*this);  // flushes, counts, never overwrites
      mail.attachments.push_back({fs::path(copy).filename().string(), "text/plain", ReadFile(copy)});
      platform::Debug::Log(S(rp::kReportSendingLine));
      const app::SmtpClient client(settings.account);
      sending = std::make_shared<std::future<app::MailSendResult>>(
          std::async(std::launch::async, [client, mail] { return client.Send(mail); }));
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (sending != nullptr) {
    // The mail connection has its own time limit; the frames add a margin.
    frames = 0;
    while (sending->wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           !TimedOut(frames, rp::kMaxSendWaitFrames, rp::kReportSendingLine)) {
      co_yield nullptr;
    }
    if (sending->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      const app::MailSendResult result = sending->get();
      if (!result.sent) failure = result.message;
    } else {
      failure = S(rp::kSendTimedOutLog);
    }
  }
  if (failure.empty()) {
    if (scene.reportPanel != nullptr) platform::Object::Destroy(scene.reportPanel);
    if (panel != nullptr && panel != scene.reportPanel) platform::Object::Destroy(panel);
    LeaveNotice(*this, keptCopy.empty() ? SentText() : S(rp::kKeptReportNotice) + keptCopy);
  } else {
    // 8.
    LeaveNotice(*this, S(rp::kResultTexts[4]));
    platform::Debug::LogError(S(rp::kFailedLog) + failure);
  }
  EnableReportButton();
  co_yield nullptr;  // 7
}

}  // namespace game
