#pragma once
// Texts and limits of the problem report. The account (host, user, password)
// is not here: it is a setting of the report service (app::ReportMail).
#include <string_view>

namespace game::report_config {

inline constexpr std::string_view kReportPanelName = "ReportPanel";
inline constexpr std::string_view kReportButtonName = "ReportButton";
// The form's fields, its word to the player and its close button.
inline constexpr std::string_view kReportDescriptionName = "ReportDescription";
inline constexpr std::string_view kReportEmailName = "ReportEmail";
inline constexpr std::string_view kReportHintName = "ReportHint";
inline constexpr std::string_view kReportCloseName = "ReportClose";
inline constexpr std::string_view kReplyAddressKey = "ReportReplyAddress";
// The player's agreement to send the device's unique identifier.
inline constexpr std::string_view kDeviceIdConsentKey = "ReportShareDeviceId";
inline constexpr std::string_view kConsentOn = "on";
inline constexpr std::string_view kDeviceIdWithheld = "(not shared)";

inline constexpr std::string_view kSubjectPrefixSeparator = " | ";
inline constexpr std::string_view kSubjectCardSeparator = " / ";
inline constexpr std::string_view kBodyLabels[12] = {
    "\n\nBattery level: ",   "\nBattery status: ",       "\nDevice model: ",     "\nDevice name: ",
    "\nDevice type: ",       "\nDevice identifier: ",    "\nGraphics memory: ",  "\nOperating system: ",
    "\nSystem family: ",     "\nProcessor count: ",      "\nProcessor frequency: ", "\nProcessor type: ",
};
inline constexpr std::string_view kReportComposedLine = "Problem report: mail composed";
inline constexpr std::string_view kReportSendingLine = "Problem report: sending";
inline constexpr std::string_view kFailedLog = "Problem report not sent: ";
inline constexpr std::string_view kNoAccountLog = "no mail account is configured for reports";
inline constexpr std::string_view kBadReplyAddressLog = "the reply address is not a plain mail address";
inline constexpr std::string_view kSendTimedOutLog = "the mail server did not answer in time";
// Without a report service the report is kept on the device: the heading of
// its block in the log copy, and the notice (followed by the copy's name).
inline constexpr std::string_view kKeptReportHeading = "\n==== Problem report ====\n";
inline constexpr std::string_view kKeptReportNotice = "Report kept on this device: ";
inline constexpr std::string_view kWaitTimedOutLog = "Problem report: gave up waiting for ";

// The platform words the report form and the sent texts test.
inline constexpr std::string_view kPlatformWords[3] = {"Windows", "Linux", "MacOSX"};
// Sent: signed in; the family holds the first word; the third; any other. Failed.
inline constexpr std::string_view kResultTexts[5] = {
    "Report sent. Thank you! We will answer through your game account.",
    "Report sent. Thank you! A copy went to your mail address.",
    "Report sent. Thank you! Look for our answer in your mail.",
    "Report sent. Thank you!",
    "The report could not be sent. Please try again later.",
};

// The panel slides up to this anchored height and counts as out of view
// once its top edge is this high.
inline constexpr float kPanelOutY = 1250.0f;
inline constexpr float kPanelOutTop = 1340.0f;
inline constexpr float kPanelSlideSeconds = 1.0f;
inline constexpr int kMaxPanelWaitFrames = 300;
inline constexpr int kMaxSlideWaitFrames = 300;
inline constexpr int kMaxScreenshotWaitFrames = 300;
// The mail connection's own limit is the account's timeout; frames beyond
// this give up on it.
inline constexpr int kMaxSendWaitFrames = 20000;

}  // namespace game::report_config
