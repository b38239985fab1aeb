// Online play as two people have it: two devices in one process, each with
// its own engine world, match controller, board and relay, play a whole
// match with the turn clock running; the player who is not on turn taps the
// undo button of its notice, and the undo is refused on both devices; at the
// end one player leaves and the other is told. Then two programs over loopback TCP take the two
// seats of the game program's online seat, find each other through a match
// directory, and play the same match to its end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/controller/frame/frame_config.h"
#include "game/effects/effect_config.h"
#include "platform/core/input.h"
#include "platform/ui/ui.h"
#include "game/online/network_relay.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/online_side.h"
#include "game/testing/two_programs.h"
#include "match/game_match.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"
#include "tools/game_app/online_seat.h"
#include "game/model/display_texts.h"
#include "game/controller/controller_fields.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_switches.h"

namespace game_app {
namespace {

using game::GameManager;
using game::testing::ControllerFixture;

using Seat = game::testing::OnlineSide;

// On this device, each frame: the message popup's undo button, tapped at
// its screen point once the popup has slid into place and the input is free
// (the button does nothing else). True once tapped.
struct PopupButtonTap {
  platform::Vector2 last{-1, -1};
  bool operator()(GameManager& gm);
};

bool PopupButtonTap::operator()(GameManager& gm) {
  auto popup = platform::GameObject::Find(std::string(game::config::kMessagePopupName));
  auto child = popup != nullptr ? popup->transform()->Find(game::effects::kPopupButtonChild) : nullptr;
  auto* rect = child != nullptr ? dynamic_cast<platform::RectTransform*>(child.get()) : nullptr;
  if (rect == nullptr) return false;
  platform::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  const platform::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  const bool still = at.x == last.x && at.y == last.y;
  last = at;
  if (!still || gm.IsInputBlocked(false)) return false;
  platform::Input::InjectClick(at);
  return true;
}

bool RelaySent(const std::string& command) {
  const auto relay = GameManager::FindLocalRelay();
  if (relay != nullptr)
    for (const auto& e : relay->trace())
      if (e.command && e.name == command) return true;
  return false;
}

int PlayerObjects(Seat& s) {
  return s.Run([] {
    return static_cast<int>(platform::GameObject::FindGameObjectsWithTag(game::config::kPlayerTag).size());
  });
}

TEST(OnlineJourney, TwoDevicesPlayAWholeMatchWithTheClockRefuseTheWrongSeatsUndoAndSeeALeave) {
  platform::net::MemoryNetwork network;
  Seat host("host"), guest("guest");
  guest.seat = 1;
  // The turn clock of both devices reads this time; every frame lasts a
  // tenth of a second of it.
  auto now = std::chrono::system_clock::now();
  GameManager::SetTurnClockSource([&now] { return now; });
  for (Seat* s : {&host, &guest}) {
    s->Run([&] {
      s->fx = std::make_unique<ControllerFixture>();
      platform::NetworkTransport::UseMemoryNetwork(&network);
      platform::Resources::RegisterPrefab("Online/JourneyPlayer", [] {
        auto go = platform::GameObject::New("Player");
        go->set_tag(std::string(game::config::kPlayerTag));
        go->AddComponent<platform::NetworkIdentity>();
        go->AddComponent<game::NetworkRelay>();
        return go;
      });
      s->manager = platform::GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
      s->manager->playerPrefab = platform::Resources::Load<platform::GameObject>("Online/JourneyPlayer");
      s->manager->networkAddress = "127.0.0.1";
      s->manager->networkPort = 7410;
      s->manager->serverBindAddress = "127.0.0.1";
      app::ProtectedPrefs::SetString(std::string(game::config::kNetworkRoleKey),
                                     std::string(s == &host ? game::config::kHostRole : game::config::kClientRole));
    });
  }
  auto frame = [&] {
    host.device->Step();
    guest.device->Step();
    now += std::chrono::milliseconds(100);
  };
  auto until = [&](const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) frame();
    return done();
  };
  ASSERT_NE(host.Run([&] { return host.manager->StartHost(); }), nullptr);
  guest.Run([&] { guest.manager->StartClient(); });
  ASSERT_TRUE(until([&] {
    return PlayerObjects(host) == 2 && PlayerObjects(guest) == 2 &&
           guest.Run([] { return GameManager::FindLocalRelay() != nullptr; });
  }, 600));

  // The same match on both devices, the workers placed, seat 0 to move.
  for (Seat* s : {&host, &guest}) {
    s->Run([&] {
      s->fx->StartMatch();
      s->fx->BuildBoard();
      s->fx->PlaceAll({ControllerFixture::Cell(-1, -1), ControllerFixture::Cell(1, 1), ControllerFixture::Cell(-1, 1),
                       ControllerFixture::Cell(1, -1)});
      s->fx->ReadyForTaps();
      game::ControllerFields::Seats(s->gm()).isOnline = true;
      game::ControllerFields::Seats(s->gm()).localPlayer = s->seat;
      game::ControllerFields::Timers(s->gm()).turnTimeLimit = 600.0f;
      game::ControllerFields::Timers(s->gm()).turnTimeLeftInTurn = s->gm().Timers().turnTimeLimit;
    });
  }
  Seat* seats[2] = {&host, &guest};
  auto history = [](Seat& s) { return s.Run([&] { return s.fx->match().GetHistoryCopy(); }); };
  auto mover = [&]() { return host.Run([&] { return host.fx->match().GetSnapshot().CurrentPlayer - 1; }); };
  auto decided = [&](Seat& s) {
    return s.Run([&] {
      const auto snapshot = s.fx->match().GetSnapshot();
      return snapshot.Winner != 0 || s.fx->match().GetLegalMoveTexts().empty();
    });
  };

  std::mt19937 random(11);
  bool undoAsked = false;
  int clockChecks = 0;
  const std::size_t placed = history(host).size();
  for (int turnText = 0; turnText < 300 && !decided(host); ++turnText) {
    const int m = mover();
    ASSERT_TRUE(m == 0 || m == 1);
    Seat& moving = *seats[m];
    Seat& waiting = *seats[1 - m];
    // The mover thinks for a few frames: its clock runs, and the other
    // device shows the time it is sent.
    for (int i = 0; i < 5; ++i) {
      for (Seat* s : seats) s->Run([&] { s->gm().RefreshTurnUi(); });
      frame();
    }
    const float moverClock = moving.Run([&] { return moving.gm().Switches().turnTimer; });
    const float shownThere = waiting.Run([&] { return waiting.gm().Switches().turnTimer; });
    if (moverClock < 600.0f) {
      EXPECT_FLOAT_EQ(shownThere, moverClock) << "turn text " << turnText;
      ++clockChecks;
    }
    // Once, after a few turns, on the host's turn, the guest asks to undo as
    // a person does: the notice of its own last turn, with its undo button,
    // is still on its screen, and it taps the button at its screen point.
    // The host refuses it, no device changes.
    if (!undoAsked && m == 0 && history(host).size() >= placed + 6) {
      undoAsked = true;
      const auto before = history(host);
      classlib::LogCapture log;
      guest.Run([&] {
        GameManager& g = guest.gm();
        // The screen's interface: an overlay of the screen's size, as the
        // match scene has it, so that the popup sits where a person taps.
        auto canvas = platform::GameObject::Find(std::string(game::config::kInterfaceRootName));
        if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(game::config::kInterfaceRootName));
        if (canvas->GetComponent<platform::Canvas>() == nullptr) {
          const float w = static_cast<float>(platform::Screen::width());
          const float h = static_cast<float>(platform::Screen::height());
          if (auto rect = canvas->GetComponent<platform::RectTransform>()) rect->set_sizeDelta({w, h});
          canvas->transform()->set_position(platform::Vector3(w / 2, h / 2, 0));
          canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
        }
        game::ControllerFields::Timers(g).messagePending = true;
        game::ControllerFields::Timers(g).messageSwitch = true;
        game::ControllerFields::Timers(g).messageDetail = std::string(game::config::frame::kTurnResetUnwinnableNotice);
        game::ControllerFields::Timers(g).messageText = g.Texts().textTable[0] + std::to_string(guest.seat + 1) + g.Texts().textTable[1];
      });
      PopupButtonTap tap;
      bool tapped = false;
      EXPECT_TRUE(until([&] { return tapped = tapped || guest.Run([&] { return tap(guest.gm()); }); }, 120))
          << "the guest's notice with its undo button never stood still with its input free";
      EXPECT_TRUE(until([&] { return guest.Run([] { return RelaySent("UndoLastTurn"); }); }, 12))
          << "the tap on the undo button sent no request";
      for (int i = 0; i < 6; ++i) frame();
      EXPECT_EQ(history(host), before);
      EXPECT_EQ(history(guest), before);
      EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "UndoLastTurn of seat 1 refused"));
      guest.Run([&] {
        if (auto popup = platform::GameObject::Find(std::string(game::config::kMessagePopupName)))
          platform::Object::DestroyImmediate(popup);
        game::ControllerFields::Timers(guest.gm()).messagePending = false;
      });
    }
    // The mover plays one of its legal texts; the other device replays it.
    const std::size_t length = history(host).size();
    moving.Run([&] {
      const auto legal = moving.fx->match().GetLegalMoveTexts();
      moving.gm().PlayAndPublishMove(legal[random() % legal.size()].Text, "online ", {});
    });
    ASSERT_TRUE(until([&] { return history(host).size() > length && history(guest) == history(host); }, 60))
        << "turn text " << turnText << " did not reach the other device";
    for (Seat* s : seats) {
      s->Run([&] {
        s->fx->Mirror();
        game::ControllerFields::Timers(s->gm()).turnTimeLeftInTurn = s->gm().Timers().turnTimeLimit;  // the next turn's full time
      });
    }
  }
  ASSERT_TRUE(decided(host)) << "the match did not end";
  EXPECT_TRUE(decided(guest));
  EXPECT_TRUE(undoAsked);
  EXPECT_GT(clockChecks, 4);
  EXPECT_EQ(host.Run([&] { return host.fx->match().GetSnapshot().Winner; }),
            guest.Run([&] { return guest.fx->match().GetSnapshot().Winner; }));

  // The guest leaves: its device tells the host, then goes.
  guest.Run([] { GameManager::FindLocalRelay()->CallCmdHandlePlayerLeft(1); });
  for (int i = 0; i < 6; ++i) frame();
  guest.Run([&] { guest.manager->StopClient(); });
  ASSERT_TRUE(until([&] { return PlayerObjects(host) == 1; }, 120));
  EXPECT_EQ(host.Run([] { return app::ProtectedPrefsCopy::GetString(std::string(game::config::kOpponentLeftKey)); }),
            game::config::kSwitchOn);
  EXPECT_EQ(host.Run([] { return app::ProtectedPrefs::GetString(std::string(game::config::kOnlineMatchStateKey)); }),
            game::config::kMatchStateEndNow);
  std::printf("online journey in one process: %zu texts, %d clock checks\n", history(host).size(), clockChecks);

  GameManager::SetTurnClockSource({});
  for (Seat* s : {&guest, &host}) {
    s->Run([&] {
      s->manager->StopHost();
      s->manager->StopClient();
      s->fx.reset();
    });
  }
}

// --- two programs over loopback ---

// The child mode: one program's online seat, run only when the parent test
// sets TOWERS_JOURNEY_SEAT.
TEST(OnlineJourneySeat, Run) {
  const char* role = std::getenv("TOWERS_JOURNEY_SEAT");
  if (!role) GTEST_SKIP() << "run by OnlineJourney.TwoProgramsFindEachOtherAndPlayOverLoopback only";
  const std::vector<std::string> args = {
      "--online", role,
      "--directory", std::string("127.0.0.1:") + std::getenv("TOWERS_JOURNEY_DIRECTORY_PORT"),
      "--seed", "3",
      "--plies", "300"};
  std::ostringstream out, err;
  const int code = RunOnlineSeat(args, out, err);
  std::ofstream(std::getenv("TOWERS_JOURNEY_OUT")) << out.str() << err.str();
  std::fflush(nullptr);
  _exit(code);
}

pid_t SpawnSeat(const std::string& role, uint16_t directoryPort, const std::string& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TOWERS_JOURNEY_SEAT", role.c_str(), 1);
    setenv("TOWERS_JOURNEY_DIRECTORY_PORT", std::to_string(directoryPort).c_str(), 1);
    setenv("TOWERS_JOURNEY_OUT", out.c_str(), 1);
    execl("/proc/self/exe", "game_app_tests", "--gtest_filter=OnlineJourneySeat.Run", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(OnlineJourney, TwoProgramsFindEachOtherAndPlayOverLoopback) {
  platform::testing::ScopedEngine engine;
  platform::MatchDirectoryServer directory;
  ASSERT_EQ(directory.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
  const std::string hostOut = engine.dataFolder() + "/host.txt";
  const std::string guestOut = engine.dataFolder() + "/guest.txt";
  const auto start = std::chrono::steady_clock::now();
  // Without --game-port the host listens on a port the system picks and
  // names it in the match it creates: the guest reads it from the directory.
  const pid_t host = SpawnSeat("host", directory.listenPort(), hostOut);
  const pid_t guest = SpawnSeat("guest", directory.listenPort(), guestOut);
  const game::testing::TwoProgramsEnd end = game::testing::WaitForTwoPrograms(host, guest, directory, std::chrono::minutes(2));
  const std::string a = game::testing::ReadWholeFile(hostOut), b = game::testing::ReadWholeFile(guestOut);
  ASSERT_TRUE(end.hostDone && end.guestDone) << "a program did not stop by itself";
  EXPECT_TRUE(WIFEXITED(end.hostStatus) && WEXITSTATUS(end.hostStatus) == 0) << a;
  EXPECT_TRUE(WIFEXITED(end.guestStatus) && WEXITSTATUS(end.guestStatus) == 0) << b;
  EXPECT_EQ(a.rfind("history ", 0), 0u) << a;
  EXPECT_EQ(a, b);
  std::printf("two programs online: %s in %.2f s\n", a.substr(0, a.find('\n')).c_str(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// No match directory answers: the host's seat says so and ends within a
// few seconds, not after its whole frame budget.
TEST(OnlineJourney, AnOnlineSeatWithoutAMatchDirectoryEndsPromptlyAndSaysWhy) {
  platform::testing::ScopedEngine engine;
  uint16_t port = 0;
  {
    // A loopback port where nothing listens.
    platform::MatchDirectoryServer closed;
    ASSERT_EQ(closed.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
    port = closed.listenPort();
  }
  for (const char* role : {"host", "guest"}) {
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunOnlineSeat({"--online", role, "--directory", "127.0.0.1:" + std::to_string(port)}, out, err), 10)
        << role;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << role;
    EXPECT_NE(err.str().find("match directory at 127.0.0.1:" + std::to_string(port)), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("towers_match_directory"), std::string::npos) << err.str();
  }
}

TEST(OnlineJourney, TheOnlineSeatExplainsArgumentsItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--online"}, "host or guest"},
      {{"--online", "referee"}, "host or guest"},
      {{"--online", "host", "--directory", "127.0.0.1"}, "address and port"},
      {{"--online", "host", "--directory", "127.0.0.1:70000"}, "address and port"},
      {{"--online", "guest", "--game-port", "0"}, "port number"},
      {{"--online", "guest", "--plies", "many"}, "number of moves"},
      {{"--online", "guest", "--script", "x.txt"}, "unknown option '--script'"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunOnlineSeat(c.args, out, err), 2) << c.says;
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
  }
  EXPECT_TRUE(WantsOnlineSeat({"--fast", "--online", "host"}));
  EXPECT_FALSE(WantsOnlineSeat({"--fast", "--script", "a.txt"}));
}

}  // namespace
}  // namespace game_app
