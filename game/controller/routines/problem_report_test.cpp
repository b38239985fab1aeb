// The problem report from the match: the form slides away, and the mail goes
// to a loopback mail server over STARTTLS with the player's text, the device
// facts, the screenshot and a numbered copy of the match log; without an
// account the report is kept in the data folder and the player told where;
// with a reply address that would add header lines nothing is sent and the
// player gets the failed notice.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/protected_prefs.h"
#include "app/report_mail.h"
#include "app/testing/loopback_smtp_server.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/report_config.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/timers_messages.h"

namespace game {
namespace {

namespace rp = report_config;
namespace fs = std::filesystem;
using platform::Ref;

class ProblemReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch("", "");
    fx.BuildBoard();
    fx.OpenLog();
    ControllerFields::Board(gm).players[0].secondCardName = "Walrus";
    ControllerFields::Board(gm).players[1].secondCardName = "Vole";
    panel = platform::GameObject::NewUI(std::string(rp::kReportPanelName));
    Ref<platform::RectTransform> rect = panel->transform().As<platform::RectTransform>();
    ASSERT_NE(rect, nullptr);
    rect->set_sizeDelta({600.0f, 400.0f});
    ControllerFields::Scene(gm).reportPanel = panel;
    button = platform::GameObject::NewUI(std::string(rp::kReportButtonName))->AddComponent<platform::Button>();
    button->set_interactable(false);
  }
  void TearDown() override { app::ReportMail::ResetConfiguration(); }

  // Runs the report on the controller until it has left its result (the
  // report button is usable again; bounded). The notice is read as it was
  // left, before the controller shows it.
  bool Report(const std::string& message, const std::string& reply) {
    // Input is held, so the notice waits to be shown.
    ControllerFields::Busy(gm)[BusyFlag::workerTurnBusy] = true;
    gm.StartCoroutine(gm.SendProblemReportRoutine(message, "Problem from Tester", reply));
    // The mail goes out on its own thread: frames are paced in real time
    // (2 ms each, up to 15 s) so that a loaded machine still finishes.
    const bool done = platform::Engine::RunUntil(
        [this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          return button->interactable();
        },
        7500, 0.05f);
    EXPECT_TRUE(gm.Timers().messagePending);
    EXPECT_FALSE(gm.Timers().messageSwitch);
    notice = gm.Timers().messageText;
    ControllerFields::Busy(gm)[BusyFlag::workerTurnBusy] = false;
    return done;
  }
  std::string notice;

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<platform::GameObject> panel;
  Ref<platform::Button> button;
};

TEST_F(ProblemReportTest, WithoutAConfiguredAccountTheReportIsKeptOnTheDeviceAndThePlayerToldWhere) {
  ASSERT_TRUE(Report("It froze", "player@example.org"));
  ASSERT_EQ(notice.rfind(rp::kKeptReportNotice, 0), 0u) << notice;
  const std::string copyName = notice.substr(rp::kKeptReportNotice.size());
  const fs::path copy = fs::path(platform::Application::persistentDataPath()) / copyName;
  ASSERT_TRUE(fs::exists(copy)) << copy;
  std::ifstream in(copy, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The log's lines, then the player's words, the cards and the device facts.
  EXPECT_NE(kept.find("Towers match log"), std::string::npos);
  EXPECT_LT(kept.find("Towers match log"), kept.find("It froze"));
  EXPECT_NE(kept.find("Walrus / Vole"), std::string::npos);
  EXPECT_NE(kept.find("Operating system: "), std::string::npos);
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(rp::kReplyAddressKey)), "player@example.org");
  // A second report is a second copy: the first is kept as it was.
  button->set_interactable(false);
  ASSERT_TRUE(Report("Again", "player@example.org"));
  EXPECT_NE(notice.substr(rp::kKeptReportNotice.size()), copyName);
  EXPECT_TRUE(fs::exists(copy));
}

class ProblemReportMailTest : public ProblemReportTest {
 protected:
  void SetUp() override {
    if (!app::testing::RunQuiet("/usr/bin/python3 -c 'import aiosmtpd'")) {
      GTEST_SKIP() << "the loopback mail server needs /usr/bin/python3 with aiosmtpd";
    }
    dir = fs::temp_directory_path() / ("report_routine_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(app::testing::MakeTestCertificates(dir));
    server = std::make_unique<app::testing::TestSmtpServer>(dir / "server", dir / "good.pem", dir / "good.key");
    ASSERT_TRUE(server->Ready()) << server->Log();
    app::ReportMailSettings s;
    s.account.host = "localhost";
    s.account.port = server->Port();
    s.account.userName = app::testing::TestSmtpServer::kUser;
    s.account.password = app::testing::TestSmtpServer::kPassword;
    s.account.caBundlePath = (dir / "ca.pem").string();
    s.account.timeoutSeconds = 10;
    app::ReportMail::Configure(s);
    ProblemReportTest::SetUp();
  }
  void TearDown() override {
    ProblemReportTest::TearDown();
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  fs::path dir;
  std::unique_ptr<app::testing::TestSmtpServer> server;
};

TEST_F(ProblemReportMailTest, TheMailCarriesTheTextTheDeviceFactsTheScreenshotAndANumberedLogCopy) {
  ASSERT_TRUE(Report("The worker did not move", "player@example.org"));
  ASSERT_EQ(server->MailCount(), 1) << server->Log();
  const app::testing::ReceivedMail mail = server->Mail(1);
  EXPECT_TRUE(mail.tls);
  EXPECT_EQ(mail.login, app::testing::TestSmtpServer::kUser);
  EXPECT_EQ(mail.recipients.size(), 4u);  // three developers and the copy
  EXPECT_EQ(mail.headers.at("Cc"), "player@example.org");
  EXPECT_EQ(mail.headers.at("Subject"), "Problem from Tester | Walrus / Vole");
  EXPECT_EQ(mail.body.rfind("The worker did not move", 0), 0u);
  EXPECT_NE(mail.body.find("Processor type: "), std::string::npos);
  EXPECT_NE(mail.body.find(std::string("Device identifier: ") + std::string(rp::kDeviceIdWithheld)), std::string::npos);
  ASSERT_EQ(mail.attachments.size(), 2u);
  bool screenshot = false, logCopy = false;
  for (const auto& [name, data] : mail.attachments) {
    screenshot = screenshot || (name.find(".png") != std::string::npos && data.rfind("\x89PNG", 0) == 0);
    logCopy = logCopy || name.find("1") != std::string::npos;
  }
  EXPECT_TRUE(screenshot);
  EXPECT_TRUE(logCopy);
  EXPECT_EQ(gm.Scene().reportValue, 1);
  EXPECT_EQ(platform::GameObject::Find(rp::kReportPanelName), nullptr);  // the form is gone
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(notice, rp::kResultTexts[3]);
}

TEST_F(ProblemReportMailTest, AReplyAddressThatWouldAddHeaderLinesSendsNothing) {
  ASSERT_TRUE(Report("Hello", "player@example.org\r\nBcc: someone@example.org"));
  EXPECT_EQ(server->MailCount(), 0);
  EXPECT_EQ(notice, rp::kResultTexts[4]);
  EXPECT_TRUE(button->interactable());
}

TEST_F(ProblemReportMailTest, TheDeviceIdentifierGoesOnlyWithThePlayersAgreement) {
  app::ProtectedPrefs::SetString(std::string(rp::kDeviceIdConsentKey), std::string(rp::kConsentOn));
  ASSERT_TRUE(Report("With my device", ""));
  ASSERT_EQ(server->MailCount(), 1) << server->Log();
  const app::testing::ReceivedMail mail = server->Mail(1);
  EXPECT_EQ(mail.body.find(rp::kDeviceIdWithheld), std::string::npos);
  EXPECT_EQ(mail.headers.count("Cc"), 0u);  // no reply address, no copy
}

}  // namespace
}  // namespace game
