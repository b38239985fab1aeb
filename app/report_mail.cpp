#include "app/report_mail.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/ini_file.h"
#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/text.h"
#include "platform/core/device.h"
#include "platform/services/file_util.h"

namespace app {
namespace {

namespace fs = std::filesystem;

struct State {
  std::mutex mutex;
  bool configured = false;
  ReportMailSettings settings;
  std::function<DeviceFacts()> facts;
  std::function<ApplicationFolders()> folders;
};

State& GetState() {
  static State state;
  return state;
}

std::string FloatText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

bool SamePath(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec1;
  std::error_code ec2;
  const fs::path pa = fs::weakly_canonical(a, ec1);
  const fs::path pb = fs::weakly_canonical(b, ec2);
  return !ec1 && !ec2 && pa == pb;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw classlib::IoError("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

MailSendResult NotSent(const std::string& message) {
  MailSendResult result;
  result.message = message;
  return result;
}

// The last step of both forms: send, and log how it went.
MailSendResult SendAndLog(const SmtpClient& client, const MailMessage& message) {
  classlib::Log::Info(ReportMail::kSendingText);
  const MailSendResult result = client.Send(message);
  if (result.sent) {
    classlib::Log::Info(ReportMail::kSentText);
  } else {
    classlib::Log::Warning(result.message);
  }
  return result;
}

MailSendResult FailedWith(const std::exception& e) {
  classlib::Log::Error(std::string("Problem report mail failed: ") + e.what());
  return NotSent(std::string("The problem report was not sent: ") + e.what() + ".");
}

}  // namespace

ReportMailSettings ReportMailSettings::FromIni(const IniFile& ini, const std::string& section) {
  ReportMailSettings s;
  s.account.host = ini.ReadValue(section, "host", "");
  s.account.port = ini.ReadInt32(section, "port", 587);
  s.account.userName = ini.ReadValue(section, "user", "");
  s.account.password = ini.ReadValue(section, "password", "");
  s.account.caBundlePath = ini.ReadValue(section, "ca_bundle", "");
  s.account.timeoutSeconds = ini.ReadInt32(section, "timeout", 30);
  s.senderDisplayName = ini.ReadValue(section, "sender_name", s.senderDisplayName);
  for (std::size_t i = 0; i < s.recipients.size(); ++i) {
    s.recipients[i] = ini.ReadValue(section, "recipient" + std::to_string(i + 1), s.recipients[i]);
  }
  if (const char* password = std::getenv("TOWERS_REPORT_MAIL_PASSWORD"); password && *password) {
    s.account.password = password;
  }
  return s;
}

void ReportMail::Configure(ReportMailSettings settings) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.settings = std::move(settings);
  state.configured = true;
}

void ReportMail::ResetConfiguration() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.settings = ReportMailSettings{};
  state.configured = false;
}

ReportMailSettings ReportMail::Settings() {
  State& state = GetState();
  {
    std::lock_guard lock(state.mutex);
    if (state.configured) return state.settings;
  }
  const std::string path = platform::Application::persistentDataPath() + "/" + kSettingsFileName;
  if (const std::optional<std::string> text = platform::ReadFileIfExists(path)) {
    IniFile ini;
    ini.OpenFromString(*text);
    return ReportMailSettings::FromIni(ini);
  }
  return ReportMailSettings{};
}

namespace {

const char* BatteryStatusName(platform::BatteryStatus s) {
  switch (s) {
    case platform::BatteryStatus::Charging: return "Charging";
    case platform::BatteryStatus::Discharging: return "Discharging";
    case platform::BatteryStatus::NotCharging: return "NotCharging";
    case platform::BatteryStatus::Full: return "Full";
    default: return "Unknown";
  }
}

const char* DeviceTypeName(platform::DeviceType t) {
  switch (t) {
    case platform::DeviceType::Handheld: return "Handheld";
    case platform::DeviceType::Console: return "Console";
    case platform::DeviceType::Desktop: return "Desktop";
    default: return "Unknown";
  }
}

const char* FamilyName(platform::OperatingSystemFamily f) {
  switch (f) {
    case platform::OperatingSystemFamily::MacOSX: return "MacOSX";
    case platform::OperatingSystemFamily::Windows: return "Windows";
    case platform::OperatingSystemFamily::Linux: return "Linux";
    default: return "Other";
  }
}

}  // namespace

DeviceFacts DeviceFactsFromEngine() {
  using platform::SystemInfo;
  DeviceFacts f;
  f.batteryLevel = SystemInfo::batteryLevel();
  f.batteryStatus = BatteryStatusName(SystemInfo::batteryStatus());
  f.deviceModel = SystemInfo::deviceModel();
  f.deviceName = SystemInfo::deviceName();
  f.deviceType = DeviceTypeName(SystemInfo::deviceType());
  f.deviceUniqueIdentifier = SystemInfo::deviceUniqueIdentifier();
  f.graphicsMemorySize = SystemInfo::graphicsMemorySize();
  f.operatingSystem = SystemInfo::operatingSystem();
  f.operatingSystemFamily = FamilyName(SystemInfo::operatingSystemFamily());
  f.processorCount = SystemInfo::processorCount();
  f.processorFrequency = SystemInfo::processorFrequency();
  f.processorType = SystemInfo::processorType();
  f.applicationVersion = platform::Application::version();
  return f;
}

ApplicationFolders FoldersFromEngine() {
  using platform::Application;
  return {Application::version(), Application::dataPath(), Application::persistentDataPath(),
          Application::streamingAssetsPath()};
}

void ReportMail::SetDeviceFactsSource(std::function<DeviceFacts()> source) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.facts = std::move(source);
}

void ReportMail::SetFoldersSource(std::function<ApplicationFolders()> source) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.folders = std::move(source);
}

std::string ReportMail::BuildBody(const std::string& reportText, const DeviceFacts& f,
                                  const ApplicationFolders* folders) {
  std::string body = reportText;
  if (folders) {
    body += "\n\nApplication version: " + folders->applicationVersion;
    body += "\nData folder: " + folders->dataPath;
    body += "\nPersistent data folder: " + folders->persistentDataPath;
    body += "\nStreaming assets folder: " + folders->streamingAssetsPath;
  }
  body += "\n\nBattery level: " + FloatText(f.batteryLevel);
  body += "\nBattery status: " + f.batteryStatus;
  body += "\nDevice model: " + f.deviceModel;
  body += "\nDevice name: " + f.deviceName;
  body += "\nDevice type: " + f.deviceType;
  body += "\nDevice identifier: " + f.deviceUniqueIdentifier;
  body += "\nGraphics memory (MB): " + std::to_string(f.graphicsMemorySize);
  body += "\nOperating system: " + f.operatingSystem;
  body += "\nOperating system family: " + f.operatingSystemFamily;
  body += "\nProcessor count: " + std::to_string(f.processorCount);
  body += "\nProcessor frequency (MHz): " + std::to_string(f.processorFrequency);
  body += "\nProcessor type: " + f.processorType;
  body += "\nApplication version: " + f.applicationVersion;
  return body;
}

MailMessage ReportMail::BuildMessage(const std::string& reportText, const std::string& subject,
                                     bool attachmentForm) {
  const ReportMailSettings settings = Settings();
  std::function<DeviceFacts()> factsSource;
  std::function<ApplicationFolders()> foldersSource;
  {
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    factsSource = state.facts;
    foldersSource = state.folders;
  }
  const DeviceFacts facts = factsSource ? factsSource() : DeviceFactsFromEngine();
  const ApplicationFolders folders = foldersSource ? foldersSource() : FoldersFromEngine();
  MailMessage message;
  message.fromAddress = settings.account.userName;
  message.fromDisplayName = settings.senderDisplayName;
  message.to.assign(settings.recipients.begin(), settings.recipients.end());
  const std::string contact = ProtectedPrefs::GetString(settings.contactAddressKey);
  if (!contact.empty()) {
    if (IsPlainMailAddress(contact)) {
      message.cc.push_back(contact);
    } else {
      classlib::Log::Warning("The stored contact address is not a plain mail address; it gets no copy");
    }
  }
  message.subject = SanitizeHeaderText(attachmentForm ? subject + settings.attachmentSubjectSuffix : subject);
  message.body = BuildBody(reportText, facts, attachmentForm ? &folders : nullptr);
  return message;
}

std::optional<std::string> ReportMail::AttachmentCopyPath(const std::string& source, int count,
                                                          const ReportMailSettings& settings) {
  std::string copy = settings.copyFragment.empty()
                         ? source
                         : classlib::ReplaceAll(source, settings.copyFragment, settings.copyReplacement);
  if (!settings.copyExtension.empty()) {
    copy = classlib::ReplaceAll(copy, settings.copyExtension, std::to_string(count) + settings.copyExtension);
  }
  if (SamePath(copy, source)) return std::nullopt;
  return copy;
}

MailSendResult ReportMail::SendReportMail(const std::string& reportText, const std::string& subject) {
  try {
    const ReportMailSettings settings = Settings();
    const MailMessage message = BuildMessage(reportText, subject, false);
    classlib::Log::Info(kBuildingText);
    const SmtpClient client(settings.account);
    return SendAndLog(client, message);
  } catch (const std::exception& e) {
    return FailedWith(e);
  }
}

MailSendResult ReportMail::SendReportMailWithAttachment(const std::string& reportText, const std::string& subject,
                                                        int& attachmentCount) {
  try {
    const ReportMailSettings settings = Settings();
    MailMessage message = BuildMessage(reportText, subject, true);
    classlib::Log::Info(kBuildingText);
    const SmtpClient client(settings.account);
    if (!settings.account.IsConfigured()) {
      // Nothing would be sent: leave the log and the copies alone.
      const MailSendResult result = client.Send(message);
      classlib::Log::Warning(result.message);
      return result;
    }
    const std::string source = ProtectedPrefs::GetString(settings.attachmentPathKey);
    if (!source.empty()) {
      ++attachmentCount;
      const std::optional<std::string> copy = AttachmentCopyPath(source, attachmentCount, settings);
      if (!copy) {
        // The copy would be the live log itself: deleting "the old copy" would
        // delete the log. Send without the attachment instead.
        classlib::Log::Error("The report attachment path " + source +
                             " gives no separate copy; the mail goes without the log");
      } else {
        std::error_code ec;
        if (fs::exists(*copy, ec)) fs::remove(*copy);
        fs::copy_file(source, *copy, fs::copy_options::overwrite_existing);
        MailAttachment attachment;
        attachment.fileName = fs::path(*copy).filename().string();
        attachment.contentType = "text/plain; charset=utf-8";
        attachment.data = ReadFile(*copy);
        message.attachments.push_back(std::move(attachment));
      }
    }
    return SendAndLog(client, message);
  } catch (const std::exception& e) {
    return FailedWith(e);
  }
}

}  // namespace app
