#include "app/report_mail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/crypto/base64.h"
#include "app/ini_file.h"
#include "app/protected_prefs.h"
#include "app/refill_service.h"
#include "app/report_mail_routine.h"
#include "app/testing/loopback_smtp_server.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/testing.h"
#include "platform/net/net_test_support.h"


namespace app {
namespace {

using namespace app::testing;

class ReportMailTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!RunQuiet("/usr/bin/python3 -c 'import aiosmtpd'")) {
      skipReason_ = "the loopback SMTP server needs /usr/bin/python3 with aiosmtpd";
      return;
    }
    dir_ = fs::temp_directory_path() / ("appcore_mail_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string d = dir_.string();
    // Two certificate authorities; server certificates for the right and a
    // wrong host name, both from the first.
    const std::string ec = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 ";
    bool ok = RunQuiet(ec + "-keyout " + d + "/ca.key -out " + d + "/ca.pem -subj /CN=TestCA") &&
              RunQuiet(ec + "-keyout " + d + "/ca2.key -out " + d + "/ca2.pem -subj /CN=OtherCA");
    for (const char* kind : {"good", "wrong"}) {
      const std::string k = d + "/" + kind;
      const std::string san = std::string(kind) == "good" ? "DNS:localhost,IP:127.0.0.1" : "DNS:elsewhere.invalid";
      WriteAll(k + ".ext", "subjectAltName=" + san + "\nextendedKeyUsage=serverAuth\n");
      ok = ok &&
           RunQuiet("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + k + ".key -out " +
               k + ".csr -subj /CN=" + (std::string(kind) == "good" ? "localhost" : "elsewhere.invalid")) &&
           RunQuiet("openssl x509 -req -in " + k + ".csr -CA " + d + "/ca.pem -CAkey " + d +
               "/ca.key -CAcreateserial -days 2 -out " + k + ".pem -extfile " + k + ".ext");
    }
    if (!ok) skipReason_ = "";  // openssl is required; fail in SetUp
    certsOk_ = ok;
  }
  static void TearDownTestSuite() {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(certsOk_) << "test certificates could not be made with the openssl tool";
    ProtectedPrefs::SetBackend(&prefs);
    ReportMail::SetDeviceFactsSource([] {
      DeviceFacts f;
      f.batteryLevel = 0.75f;
      f.deviceModel = "TestModel";
      f.deviceUniqueIdentifier = "device-123";
      f.applicationVersion = "1.2.3";
      return f;
    });
    ReportMail::SetFoldersSource([] { return ApplicationFolders{"1.2.3", "/data", "/persistent", "/assets"}; });
  }
  void TearDown() override {
    ReportMail::ResetConfiguration();
    ReportMail::SetDeviceFactsSource(nullptr);
    ReportMail::SetFoldersSource(nullptr);
    ProtectedPrefs::SetBackend(nullptr);
  }

  ReportMailSettings SettingsFor(const TestSmtpServer& server, const std::string& ca = "ca.pem") {
    ReportMailSettings s;
    s.account.host = "localhost";
    s.account.port = server.Port();
    s.account.userName = TestSmtpServer::kUser;
    s.account.password = TestSmtpServer::kPassword;
    s.account.caBundlePath = (dir_ / ca).string();
    s.account.timeoutSeconds = 10;
    return s;
  }
  fs::path Dir(const std::string& name) { return dir_ / (name + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()); }

  static inline std::string skipReason_;
  static inline bool certsOk_ = false;
  static inline fs::path dir_;
  MemoryPrefs prefs;
  classlib::LogCapture log;
};

TEST_F(ReportMailTest, SendsOverStartTlsWithLoginCopyAndAttachment) {
  TestSmtpServer server(Dir("server"), dir_ / "good.pem", dir_ / "good.key");
  ASSERT_TRUE(server.Ready()) << server.Log();
  ReportMail::Configure(SettingsFor(server));
  ProtectedPrefs::SetString("ReportContactAddress", "player@example.org");
  const fs::path logs = Dir("logs");
  fs::create_directories(logs);
  const fs::path source = logs / "matchlog_7.txt";
  WriteAll(source, "line one\nline two\n");
  WriteAll(logs / "reportcopy_73.txt", "an older copy");
  ProtectedPrefs::SetString("ReportAttachmentPath", source.string());

  int count = 2;  // two mails of this run had a log already
  const MailSendResult result = ReportMail::SendReportMailWithAttachment("Something broke", "Crash", count);
  ASSERT_TRUE(result.sent) << result.message << "\n" << server.Log();
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ReadAll(logs / "reportcopy_73.txt"), "line one\nline two\n");  // older copy replaced
  EXPECT_EQ(ReadAll(source), "line one\nline two\n");

  ASSERT_EQ(server.MailCount(), 1);
  ReceivedMail mail = server.Mail(1);
  EXPECT_TRUE(mail.tls);
  EXPECT_EQ(mail.login, TestSmtpServer::kUser);
  EXPECT_EQ(mail.from, TestSmtpServer::kUser);
  EXPECT_EQ(mail.recipients, (std::vector<std::string>{"reports@towers-game.invalid", "support@towers-game.invalid",
                                                       "developers@towers-game.invalid", "player@example.org"}));
  EXPECT_EQ(mail.headers["Cc"], "player@example.org");
  EXPECT_EQ(mail.headers["Subject"], "Crash (with match log)");
  EXPECT_NE(mail.headers["From"].find("Towers Problem Report"), std::string::npos);
  EXPECT_EQ(mail.body.rfind("Something broke\n\nApplication version: 1.2.3\nData folder: /data", 0), 0u) << mail.body;
  EXPECT_NE(mail.body.find("\n\nBattery level: 0.75\nBattery status: Unknown\nDevice model: TestModel"),
            std::string::npos);
  EXPECT_NE(mail.body.find("Device identifier: device-123"), std::string::npos);
  ASSERT_EQ(mail.attachments.size(), 1u);
  EXPECT_EQ(mail.attachments["reportcopy_73.txt"], "line one\nline two\n");
  EXPECT_TRUE(log.Contains(ReportMail::kSentText));
  EXPECT_FALSE(log.Contains(TestSmtpServer::kPassword));
}

TEST_F(ReportMailTest, PlainFormWithoutContactHasNoCopyAndNoAttachment) {
  TestSmtpServer server(Dir("server"), dir_ / "good.pem", dir_ / "good.key");
  ASSERT_TRUE(server.Ready()) << server.Log();
  ReportMail::Configure(SettingsFor(server));
  ProtectedPrefs::SetString("ReportContactAddress", "");
  ProtectedPrefs::SetString("ReportAttachmentPath", "/should/not/be/read.txt");
  const MailSendResult result = ReportMail::SendReportMail("Start-up failed", "Start-up");
  ASSERT_TRUE(result.sent) << result.message;
  ReceivedMail mail = server.Mail(1);
  EXPECT_EQ(mail.recipients.size(), 3u);
  EXPECT_EQ(mail.headers.count("Cc"), 0u);
  EXPECT_EQ(mail.headers["Subject"], "Start-up");
  EXPECT_TRUE(mail.attachments.empty());
  EXPECT_EQ(mail.body.find("Data folder"), std::string::npos);
  EXPECT_NE(mail.body.find("\nApplication version: 1.2.3"), std::string::npos);
}

TEST_F(ReportMailTest, UserTextsCannotAddHeaders) {
  TestSmtpServer server(Dir("server"), dir_ / "good.pem", dir_ / "good.key");
  ASSERT_TRUE(server.Ready()) << server.Log();
  ReportMail::Configure(SettingsFor(server));
  ProtectedPrefs::SetString("ReportContactAddress", "player@example.org\r\nBcc: spy@example.net");
  const MailSendResult result =
      ReportMail::SendReportMail("body\r\n.\r\nMAIL FROM:<x@y.z>", "Hi\r\nBcc: spy@example.net\r\nX-Evil: 1");
  ASSERT_TRUE(result.sent) << result.message;
  ReceivedMail mail = server.Mail(1);
  EXPECT_EQ(mail.recipients.size(), 3u);  // the bad contact address gets no copy
  EXPECT_EQ(mail.headers.count("Bcc"), 0u);
  EXPECT_EQ(mail.headers.count("Cc"), 0u);
  EXPECT_EQ(mail.raw.find("\r\nX-Evil"), std::string::npos);
  EXPECT_EQ(mail.raw.find("\r\nBcc"), std::string::npos);
  EXPECT_EQ(mail.headers["Subject"].find('\n'), std::string::npos);
  EXPECT_NE(mail.body.find("MAIL FROM:<x@y.z>"), std::string::npos);  // stays body text
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "contact address"));
}

TEST_F(ReportMailTest, CertificateThatDoesNotVerifyFailsTheSend) {
  {
    TestSmtpServer server(Dir("wrongname"), dir_ / "wrong.pem", dir_ / "wrong.key");
    ASSERT_TRUE(server.Ready()) << server.Log();
    ReportMail::Configure(SettingsFor(server));
    const MailSendResult result = ReportMail::SendReportMail("text", "subject");
    EXPECT_FALSE(result.sent);
    EXPECT_NE(result.message.find("certificate"), std::string::npos) << result.message;
    EXPECT_EQ(server.MailCount(), 0);
  }
  {
    TestSmtpServer server(Dir("untrusted"), dir_ / "good.pem", dir_ / "good.key");
    ASSERT_TRUE(server.Ready()) << server.Log();
    ReportMail::Configure(SettingsFor(server, "ca2.pem"));
    const MailSendResult result = ReportMail::SendReportMail("text", "subject");
    EXPECT_FALSE(result.sent);
    EXPECT_NE(result.message.find("certificate"), std::string::npos) << result.message;
    EXPECT_EQ(server.MailCount(), 0);
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "certificate"));
  }
}

TEST_F(ReportMailTest, ServerWithoutEncryptionGetsNoLogin) {
  TestSmtpServer server(Dir("plain"), "-", "-");
  ASSERT_TRUE(server.Ready()) << server.Log();
  ReportMail::Configure(SettingsFor(server));
  const MailSendResult result = ReportMail::SendReportMail("text", "subject");
  EXPECT_FALSE(result.sent);
  EXPECT_NE(result.message.find("encrypted connection"), std::string::npos) << result.message;
  EXPECT_FALSE(server.SawLoginAttempt());
  EXPECT_EQ(server.MailCount(), 0);
}

TEST_F(ReportMailTest, WrongPasswordIsRefused) {
  TestSmtpServer server(Dir("server"), dir_ / "good.pem", dir_ / "good.key");
  ASSERT_TRUE(server.Ready()) << server.Log();
  ReportMailSettings s = SettingsFor(server);
  s.account.password = "wrong";
  ReportMail::Configure(s);
  const MailSendResult result = ReportMail::SendReportMail("text", "subject");
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(server.MailCount(), 0);
}

TEST_F(ReportMailTest, CopyPathThatIsTheLiveLogIsRefused) {
  TestSmtpServer server(Dir("server"), dir_ / "good.pem", dir_ / "good.key");
  ASSERT_TRUE(server.Ready()) << server.Log();
  ReportMail::Configure(SettingsFor(server));
  const fs::path logs = Dir("logs");
  fs::create_directories(logs);
  const fs::path source = logs / "session.log";  // neither fragment nor extension
  WriteAll(source, "live log");
  ProtectedPrefs::SetString("ReportAttachmentPath", source.string());
  int count = 0;
  const MailSendResult result = ReportMail::SendReportMailWithAttachment("text", "subject", count);
  ASSERT_TRUE(result.sent) << result.message;
  EXPECT_EQ(ReadAll(source), "live log");
  EXPECT_TRUE(server.Mail(1).attachments.empty());
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "gives no separate copy"));
}

TEST(ReportMailOfflineTest, WithoutAccountNothingIsSentAndTheUserIsTold) {
  MemoryPrefs prefs;
  ProtectedPrefs::SetBackend(&prefs);
  classlib::LogCapture log;
  ReportMail::ResetConfiguration();
  const fs::path source = fs::temp_directory_path() / ("appcore_unsent_matchlog_" + std::to_string(::getpid()) + ".txt");
  WriteAll(source, "x");
  ProtectedPrefs::SetString("ReportAttachmentPath", source.string());
  int count = 0;
  MailSendResult result = ReportMail::SendReportMailWithAttachment("text", "subject", count);
  EXPECT_FALSE(result.sent);
  EXPECT_NE(result.message.find("no mail account is configured"), std::string::npos);
  EXPECT_EQ(count, 0);
  result = ReportMail::SendReportMail("text", "subject");
  EXPECT_FALSE(result.sent);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "no mail account is configured"));
  fs::remove(source);
  ProtectedPrefs::SetBackend(nullptr);
}

TEST(ReportMailOfflineTest, UnreachableServerFailsAndSays) {
  classlib::LogCapture log;
  MemoryPrefs prefs;
  ProtectedPrefs::SetBackend(&prefs);
  ReportMailSettings s;
  const platform::nettest::ClosedLoopbackPort closed;  // nobody listens, and nobody can take it
  s.account = {"127.0.0.1", closed.port(), "a@b.invalid", "pw", "", 5};
  ReportMail::Configure(s);
  const MailSendResult result = ReportMail::SendReportMail("text", "subject");
  EXPECT_FALSE(result.sent);
  EXPECT_FALSE(result.message.empty());
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, result.message));
  ReportMail::ResetConfiguration();
  ProtectedPrefs::SetBackend(nullptr);
}

TEST(ReportMailOfflineTest, RoutinesSendInTheirFirstStepAndEndWithTheNext) {
  platform::testing::ScopedEngine engine;
  classlib::LogCapture log;
  MemoryPrefs prefs;
  ProtectedPrefs::SetBackend(&prefs);
  ReportMailSettings s;
  const platform::nettest::ClosedLoopbackPort closed;  // nobody listens, and nobody can take it
  s.account = {"127.0.0.1", closed.port(), "a@b.invalid", "pw", "", 5};
  ReportMail::Configure(s);

  platform::IEnumerator plain = SendReportMailRoutine("text", "subject");
  EXPECT_FALSE(log.Contains(ReportMail::kBuildingText));  // nothing before the first step
  ASSERT_TRUE(plain.MoveNext());  // build and send, then one frame
  EXPECT_TRUE(plain.Current().isNull());
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "not sent"));
  EXPECT_FALSE(plain.MoveNext());

  // The service numbers its log copies across its routines, also when the
  // send fails.
  const fs::path logs = fs::temp_directory_path() / ("appcore_routine_" + std::to_string(::getpid()));
  fs::create_directories(logs);
  WriteAll(logs / "matchlog_4.txt", "log");
  ProtectedPrefs::SetString(s.attachmentPathKey, (logs / "matchlog_4.txt").string());
  const auto service = platform::GameObject::New("Refill")->AddComponent<RefillService>();
  for (int round = 0; round < 2; ++round) {
    platform::IEnumerator routine = service->ReportMailRoutine("text", "subject");
    ASSERT_TRUE(routine.MoveNext());
    EXPECT_FALSE(routine.MoveNext());
  }
  EXPECT_EQ(service->attachmentCount, 2);
  EXPECT_EQ(ReadAll(logs / "reportcopy_41.txt"), "log");
  EXPECT_EQ(ReadAll(logs / "reportcopy_42.txt"), "log");
  fs::remove_all(logs);
  ReportMail::ResetConfiguration();
  ProtectedPrefs::SetBackend(nullptr);
}

TEST(ReportMailOfflineTest, CopyPaths) {
  ReportMailSettings s;
  EXPECT_EQ(ReportMail::AttachmentCopyPath("/d/matchlog_1.txt", 3, s).value_or(""), "/d/reportcopy_13.txt");
  EXPECT_EQ(ReportMail::AttachmentCopyPath("/d/a.txt", 2, s).value_or(""), "/d/a2.txt");
  EXPECT_EQ(ReportMail::AttachmentCopyPath("/d/matchlog", 2, s).value_or(""), "/d/reportcopy");
  EXPECT_FALSE(ReportMail::AttachmentCopyPath("/d/session.log", 1, s).has_value());
  EXPECT_FALSE(ReportMail::AttachmentCopyPath("/d/./session.log", 1, s).has_value());
}

TEST(ReportMailOfflineTest, SettingsFromConfiguration) {
  IniFile ini;
  ini.OpenFromString("[report_mail]\nhost=mail.example.org\nport=2587\nuser=me@example.org\npassword=pw\n"
                     "recipient2=other@example.org\n");
  ::unsetenv("TOWERS_REPORT_MAIL_PASSWORD");
  ReportMailSettings s = ReportMailSettings::FromIni(ini);
  EXPECT_EQ(s.account.host, "mail.example.org");
  EXPECT_EQ(s.account.port, 2587);
  EXPECT_EQ(s.account.password, "pw");
  EXPECT_EQ(s.recipients[0], "reports@towers-game.invalid");
  EXPECT_EQ(s.recipients[1], "other@example.org");
  EXPECT_TRUE(s.account.IsConfigured());
  ::setenv("TOWERS_REPORT_MAIL_PASSWORD", "from-env", 1);
  EXPECT_EQ(ReportMailSettings::FromIni(ini).account.password, "from-env");
  ::unsetenv("TOWERS_REPORT_MAIL_PASSWORD");
  EXPECT_EQ(ReportMailSettings{}.account.port, 587);
  EXPECT_FALSE(ReportMailSettings{}.account.IsConfigured());
}

TEST(ReportMailEngineTest, AccountFromTheDataFolderAndFactsFromTheEngine) {
  platform::testing::ScopedEngine engine;
  ReportMail::ResetConfiguration();
  EXPECT_FALSE(ReportMail::Settings().account.IsConfigured());
  WriteAll(fs::path(engine.dataFolder()) / ReportMail::kSettingsFileName,
           "[report_mail]\nhost=smtp.example.org\nuser=me@example.org\npassword=pw\n");
  EXPECT_EQ(ReportMail::Settings().account.host, "smtp.example.org");
  EXPECT_TRUE(ReportMail::Settings().account.IsConfigured());

  platform::SystemInfo::set_deviceModel("Bench Rig");
  platform::SystemInfo::set_batteryLevel(0.5f);
  MemoryPrefs prefs;
  ProtectedPrefs::SetBackend(&prefs);
  const MailMessage m = ReportMail::BuildMessage("report", "subject", true);
  ProtectedPrefs::SetBackend(nullptr);
  EXPECT_EQ(m.fromAddress, "me@example.org");
  EXPECT_NE(m.body.find("Device model: Bench Rig"), std::string::npos);
  EXPECT_NE(m.body.find("Battery level: 0.5\n"), std::string::npos);
  EXPECT_NE(m.body.find("Persistent data folder: " + engine.dataFolder()), std::string::npos);
  EXPECT_NE(m.body.find("Device identifier: " + platform::SystemInfo::deviceUniqueIdentifier()), std::string::npos);
}

TEST(MimeMessageTest, StructureAndAddressChecks) {
  MailMessage m;
  m.fromAddress = "me@example.org";
  m.fromDisplayName = "Caf\xC3\xA9 \"Team\"";
  m.to = {"you@example.org"};
  m.subject = "R\xC3\xA9sum\xC3\xA9";
  m.body = "hello";
  m.attachments.push_back({"log\r\n.txt", "text/plain", "data"});
  const std::string text = BuildMimeMessage(m);
  EXPECT_NE(text.find("\r\nSubject: =?UTF-8?B?"), std::string::npos);
  EXPECT_NE(text.find("multipart/mixed; boundary="), std::string::npos);
  EXPECT_NE(text.find("filename=\"log.txt\""), std::string::npos);
  EXPECT_NE(text.find(platform::Base64Encode(std::string_view("data"))), std::string::npos);

  for (const char* bad : {"you@example.org\r\nBcc: x@y.z", "a@b@c", "no-at-sign", "a b@c.d", "<a@b.c>",
                          "a@b.c,d@e.f", "@b.c", "a@"}) {
    MailMessage copy = m;
    copy.to = {bad};
    EXPECT_THROW(BuildMimeMessage(copy), classlib::ArgumentError) << bad;
    EXPECT_FALSE(IsPlainMailAddress(bad)) << bad;
  }
  // A display name or subject with bare or paired line breaks stays one header line.
  MailMessage broken = m;
  broken.fromDisplayName = "Ops\r\nBcc: x@y.z";
  broken.subject = "a\rb\nc\r\nX-Evil: 1";
  const std::string brokenText = BuildMimeMessage(broken);
  EXPECT_EQ(brokenText.find("\r\nBcc"), std::string::npos);
  EXPECT_EQ(brokenText.find("\r\nX-Evil"), std::string::npos);
  EXPECT_NE(brokenText.find("\r\nSubject: a b c  X-Evil: 1\r\n"), std::string::npos);

  MailMessage none = m;
  none.to.clear();
  EXPECT_THROW(BuildMimeMessage(none), classlib::ArgumentError);
}

}  // namespace
}  // namespace app
