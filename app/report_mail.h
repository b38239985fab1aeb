#pragma once
// Problem reports by mail: the report text followed by facts about the device,
// sent synchronously to the developers' addresses through the configured
// account. The attachment form also lists the application's folders and
// attaches a copy of the per-match log (a copy, so the live log can stay open
// for writing).
//
// Nothing is built in: without a configured account (host, user, password)
// no mail is sent and the result says so, for the caller to show.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/smtp_client.h"

namespace app {

class IniFile;

struct ReportMailSettings {
  // The user name is also the sender address.
  MailAccount account;
  std::string senderDisplayName = "Towers Problem Report";
  std::array<std::string, 3> recipients = {"reports@towers-game.invalid", "support@towers-game.invalid",
                                           "developers@towers-game.invalid"};
  std::string attachmentSubjectSuffix = " (with match log)";
  // Protected-store keys of the player's contact address (copy recipient) and
  // of the path of the log to attach.
  std::string contactAddressKey = "ReportContactAddress";
  std::string attachmentPathKey = "ReportAttachmentPath";
  // The copy's path: the source path with the fragment replaced, and the
  // copy's number put before the extension.
  std::string copyFragment = "matchlog";
  std::string copyReplacement = "reportcopy";
  std::string copyExtension = ".txt";

  // Reads a section of a configuration file: host, port, user, password,
  // ca_bundle, timeout, sender_name, recipient1..3. A password in the
  // environment variable TOWERS_REPORT_MAIL_PASSWORD takes precedence, so it
  // need not stand in a file.
  static ReportMailSettings FromIni(const IniFile& ini, const std::string& section = "report_mail");
};

struct DeviceFacts {
  float batteryLevel = -1.0f;
  std::string batteryStatus = "Unknown";
  std::string deviceModel;
  std::string deviceName;
  std::string deviceType = "Desktop";
  std::string deviceUniqueIdentifier;
  int graphicsMemorySize = 0;
  std::string operatingSystem;
  std::string operatingSystemFamily;
  int processorCount = 0;
  int processorFrequency = 0;
  std::string processorType;
  std::string applicationVersion;
};

struct ApplicationFolders {
  std::string applicationVersion;
  std::string dataPath;
  std::string persistentDataPath;
  std::string streamingAssetsPath;
};

// The engine layer's device information and folders.
DeviceFacts DeviceFactsFromEngine();
ApplicationFolders FoldersFromEngine();

class ReportMail {
 public:
  // Settings given here win. Until then each send reads the section
  // "report_mail" of the file "report_mail.ini" in the data folder, when it
  // exists; without it no account is configured.
  static void Configure(ReportMailSettings settings);
  static void ResetConfiguration();
  static ReportMailSettings Settings();
  static constexpr const char* kSettingsFileName = "report_mail.ini";
  // Where the device facts and folders come from (the engine layer's device
  // information and application folders by default).
  static void SetDeviceFactsSource(std::function<DeviceFacts()> source);
  static void SetFoldersSource(std::function<ApplicationFolders()> source);

  // Report text, then (attachment form) the four folder entries, then the 13
  // device entries, each a label followed by the value.
  static std::string BuildBody(const std::string& reportText, const DeviceFacts& facts,
                               const ApplicationFolders* folders);
  // Sender, the three recipients, the stored contact address as copy when it
  // is set and plain, the subject, the body.
  static MailMessage BuildMessage(const std::string& reportText, const std::string& subject, bool attachmentForm);

  // The two forms. Every failure is logged and returned; nothing throws.
  static MailSendResult SendReportMail(const std::string& reportText, const std::string& subject);
  // `attachmentCount` numbers the log copies of the run; it grows by one for
  // each mail that has a log to attach.
  static MailSendResult SendReportMailWithAttachment(const std::string& reportText, const std::string& subject,
                                                     int& attachmentCount);

  // The copy path for the given source and count; nothing when it would be
  // the source itself (the source path holds neither the fragment nor the
  // extension), since the copy step deletes what stands at the copy path.
  static std::optional<std::string> AttachmentCopyPath(const std::string& source, int count,
                                                       const ReportMailSettings& settings);

  // Log texts.
  static constexpr const char* kBuildingText = "Preparing problem report mail";
  static constexpr const char* kSendingText = "Sending problem report mail";
  static constexpr const char* kSentText = "Problem report mail sent";
};

}  // namespace app
