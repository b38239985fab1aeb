// Two people open the online menu on their own devices (two devices in one
// process, each running the game from its menu scene and a script of taps),
// ask for a quick match, and the match finder pairs them through one match
// directory: the first device creates the match and hosts it, the second
// lists and joins it, and both reach the pre-match scene with both players
// present. Then the second person leaves on the pre-match screen: that
// device goes back to the menu, and the first is told its opponent left
// once the opponent has been away for longer than the finder waits.
#include <gtest/gtest.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/localization/localization.h"
#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/menu/match_setup/match_setup_config.h"
#include "game/menu/menu_config.h"
#include "match/game_match.h"
#include "game/names/end_of_match_config.h"
#include "game/names/shared_texts.h"
#include "game/names/online_config.h"
#include "game/online/online_matchmaker.h"
#include "game/scenes/game_scenes.h"
#include "game/testing/scene_driver.h"
#include "game/scenes/match_scene.h"
#include "game/controller/presentation_config.h"
#include "game/controller/frame/frame_config.h"
#include "game/effects/effect_config.h"
#include "game/effects/message_popup.h"
#include "platform/core/input.h"
#include "platform/net/network.h"
#include "game/online/network_relay.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "game/names/scene_names.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network.h"
#include "tools/app_link/app_match_link.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/script.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/busy_flags.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game_app {
namespace {

namespace mm = game::config::matchmaker;

// One person's device: the game from the menu scene and a script runner
// that plays that person's taps between the device's frames.
struct Person {
  Person(const char* name, const std::string& script) : device(name) { Play(script); }
  platform::testing::ScopedDevice device;
  std::ostringstream log;
  std::unique_ptr<ScriptRunner> script;
  // The person's next taps, from the next frame on.
  void Play(const std::string& text) { script = std::make_unique<ScriptRunner>(ParseScript(text), "", log); }
  ScriptRunner& runner() { return *script; }
  void Start(platform::net::MemoryNetwork& network, const std::shared_ptr<platform::MatchDirectory>& directory,
             int seed = 1) {
    device->Run([&] {
      platform::Screen::SetResolution(1280, 720);
      // The title, which these devices skip, sets the first language.
      app::Localization::SetCurrentLanguage(std::string(game::menu_config::kEnglishLanguage));
      // The set-up screen's offer and draws repeat from run to run.
      platform::Random::InitState(seed);
      platform::NetworkTransport::UseMemoryNetwork(&network);
      platform::NetworkMatch::UseDirectory(directory);
      tools::InstallMatchLayerLink();
      game::scenes::RegisterGameScenes();
      platform::SceneManager::LoadScene(std::string(game::scenes::kMenuSceneName));
    });
  }
  // One frame: the script's input for it, then the frame.
  void Frame() {
    device->Run([&] { runner().Advance(); });
    device->Step();
  }
  std::string Scene() {
    return device->Run([] { return platform::SceneManager::GetActiveScene().name; });
  }
  std::string Get(std::string_view key) {
    return device->Run([&] { return app::ProtectedPrefsCopy::GetString(std::string(key)); });
  }
  int Players() {
    return device->Run([] {
      return static_cast<int>(platform::GameObject::FindGameObjectsWithTag(game::config::kPlayerTag).size());
    });
  }
};

// The controller of the device's match scene.
platform::Ref<game::GameManager> Controller() {
  auto object = platform::GameObject::Find(std::string(match::GameMatch::kControllerObjectName));
  return object != nullptr ? object->GetComponent<game::GameManager>() : nullptr;
}

// Ends both devices' online sessions, the guest's first.
void StopOnline(Person& first, Person& second) {
  for (Person* p : {&second, &first}) {
    p->device->Run([] {
      if (platform::NetworkManager* m = platform::NetworkManager::singleton()) {
        m->StopClient();
        m->StopHost();
      }
      game::OnlineMatchmaker::networkManager() = nullptr;
      game::OnlineMatchmaker::ClearSearchFlags();
      platform::NetworkMatch::UseDirectory(nullptr);
    });
  }
}

// The taps of a person who opens the online menu and asks for a quick match.
constexpr const char* kQuickMatch = R"(
until object OnlineModeButton 600
wait 120
tap OnlineModeButton
# the mode menu slides away and the online menu fades in
wait 300
tap QuickMatch
until scene PreMatch 300
until object VariantChoiceScreen 60
)";

TEST(OnlineScreensJourney, TwoPeopleArePairedByAQuickMatchAndOneLeavesOnThePreMatchScreen) {
  platform::net::MemoryNetwork network;
  auto directory = std::make_shared<platform::MatchDirectory>();
  Person first("first", kQuickMatch), second("second", kQuickMatch);
  first.Start(network, directory);
  // The second person starts once the first one's match is listed.
  bool secondStarted = false;
  int frames = 0;
  for (; frames < 6000; ++frames) {
    first.Frame();
    if (!secondStarted && directory->matchCount() == 1) {
      second.Start(network, directory);
      secondStarted = true;
    }
    if (secondStarted) second.Frame();
    if (first.runner().failed() || second.runner().failed()) break;
    if (secondStarted && first.runner().finished() && second.runner().finished() && first.Players() == 2 &&
        second.Players() == 2 && first.Scene() == game::scenes::kOnlineSceneName &&
        second.Scene() == game::scenes::kOnlineSceneName)
      break;
  }
  ASSERT_FALSE(first.runner().failed()) << first.runner().error() << "\n" << first.log.str();
  ASSERT_FALSE(second.runner().failed()) << second.runner().error() << "\n" << second.log.str();
  ASSERT_TRUE(secondStarted) << "the first device's match never showed in the directory";
  EXPECT_EQ(first.Players(), 2);
  EXPECT_EQ(second.Players(), 2);
  EXPECT_EQ(first.Get(game::config::kNetworkRoleKey), game::config::kHostRole);
  EXPECT_EQ(second.Get(game::config::kNetworkRoleKey), game::config::kClientRole);
  for (Person* p : {&first, &second}) {
    EXPECT_EQ(p->Scene(), game::scenes::kOnlineSceneName);
    EXPECT_EQ(p->Get(mm::kGameModeKey), mm::kOnlineGameMode);
    EXPECT_EQ(p->Get(mm::kPreMatchKey), game::config::kSwitchOn);
  }
  std::printf("online screens journey: paired in %d frames\n", frames);

  // The second person leaves on the pre-match screen.
  auto clock = std::chrono::steady_clock::now();
  game::OnlineMatchmaker::SetClock([&clock] { return clock; });
  second.Play(R"(
tap VariantLeave
until scene Menu 300
)");
  int left = 0;
  for (; left < 3000; ++left) {
    first.Frame();
    second.Frame();
    clock += std::chrono::milliseconds(100);
    if (second.runner().failed() || (second.runner().finished() && first.Scene() == game::scenes::kMenuSceneName)) break;
  }
  game::OnlineMatchmaker::SetClock(nullptr);
  ASSERT_FALSE(second.runner().failed()) << second.runner().error() << "\n" << second.log.str();
  EXPECT_EQ(second.Scene(), game::scenes::kMenuSceneName);
  EXPECT_EQ(second.Players(), 0);
  EXPECT_EQ(first.Get(game::config::kOpponentLeftKey), game::config::kSwitchOn);
  EXPECT_EQ(first.Scene(), game::scenes::kMenuSceneName);
  EXPECT_EQ(first.Players(), 0);
  std::printf("online screens journey: the leave reached both menus in %d frames\n", left);
  StopOnline(first, second);
}

// A port on loopback where nothing listens (opened, named, closed again).
uint16_t ClosedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// No match directory answers: the quick match tells the person so at once,
// in words, on the pre-match screen, and its back button takes the person
// back to the menu with the online session ended.
TEST(OnlineScreensJourney, WithoutAMatchDirectoryThePersonIsToldAtOnceAndGoesBackToTheMenu) {
  const uint16_t port = ClosedLoopbackPort();
  ASSERT_NE(port, 0);
  Person person("alone", std::string(kQuickMatch) + R"(
until object FinderTrouble 120
expect text FinderTrouble/Box/Reason "cannot be reached"
until usable FinderBack 60
tap FinderBack
until scene Menu 300
)");
  person.device->Run([&] {
    platform::Screen::SetResolution(1280, 720);
    app::Localization::SetCurrentLanguage(std::string(game::menu_config::kEnglishLanguage));
    platform::NetworkMatch::UseDirectoryServer("127.0.0.1", port);
    tools::InstallMatchLayerLink();
    game::scenes::RegisterGameScenes();
    platform::SceneManager::LoadScene(std::string(game::scenes::kMenuSceneName));
  });
  int frames = 0;
  for (; frames < 3000 && !person.runner().failed() && !person.runner().finished(); ++frames) {
    person.Frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_FALSE(person.runner().failed()) << person.runner().error() << "\n" << person.log.str();
  ASSERT_TRUE(person.runner().finished()) << person.log.str();
  EXPECT_EQ(person.Scene(), game::scenes::kMenuSceneName);
  EXPECT_EQ(person.Players(), 0);
  EXPECT_TRUE(person.device->Run([] { return game::OnlineMatchmaker::searchFailure().empty(); }));
  person.device->Run([] {
    if (platform::NetworkManager* m = platform::NetworkManager::singleton()) m->StopHost();
    game::OnlineMatchmaker::networkManager() = nullptr;
    game::OnlineMatchmaker::ClearSearchFlags();
  });
}

// Both people past the pairing: the host sets the two cards up on its set-up
// screen, the guest picks one of them on its variant screen and confirms,
// and both devices go into the online match.
// The set-up screen offers a dozen drawn cards: the host takes the first two
// it lists.
std::string HostSetsTheCardsUp(int frames = 2000) {
  return R"(
seconds 1.5
touch SetupItem*0             # player one's card
seconds 0.6
tap PageSwitchButton
seconds 0.6
touch SetupItem*1             # player two's card
seconds 0.6
tap ConfirmButton
until scene OnlineMatch )" + std::to_string(frames) + R"(
until object Board 300
)";
}
std::string GuestChoosesACard(int frames = 2000) {
  return R"(
until object ChoicePanel )" + std::to_string(frames) + R"(
seconds 0.5
tap ChooseSecond
seconds 0.5
tap ConfirmChoice
until scene OnlineMatch )" + std::to_string(frames) + R"(
until object Board 300
)";
}

// The guest's leave from the options panel after the match.
constexpr const char* kGuestLeaves = R"(
until usable OptionsButton 300
tap OptionsButton
wait 30
tap Leave
until scene Menu 600
)";

// Steps both people's frames until both scripts have ended (or one failed),
// at most `frames` frames.
int StepBoth(Person& first, Person& second, int frames, const std::function<bool()>& alsoDone = {}) {
  int n = 0;
  for (; n < frames; ++n) {
    first.Frame();
    second.Frame();
    if (first.runner().failed() || second.runner().failed()) break;
    if (first.runner().finished() && second.runner().finished() && (!alsoDone || alsoDone())) break;
  }
  return n;
}

TEST(OnlineScreensJourney, TwoPeoplePlayAWholeOnlineMatchFromTheQuickMatchThroughTheCardAndVariantScreens) {
  platform::net::MemoryNetwork network;
  auto directory = std::make_shared<platform::MatchDirectory>();
  Person first("first", kQuickMatch), second("second", kQuickMatch);
  first.Start(network, directory, 1);
  bool secondStarted = false;
  for (int frames = 0; frames < 6000; ++frames) {
    first.Frame();
    if (!secondStarted && directory->matchCount() == 1) {
      second.Start(network, directory, 2);
      secondStarted = true;
    }
    if (secondStarted) second.Frame();
    if (first.runner().failed() || second.runner().failed()) break;
    if (secondStarted && first.runner().finished() && second.runner().finished() && first.Players() == 2 &&
        second.Players() == 2)
      break;
  }
  ASSERT_FALSE(first.runner().failed()) << first.runner().error() << "\n" << first.log.str();
  ASSERT_FALSE(second.runner().failed()) << second.runner().error() << "\n" << second.log.str();
  ASSERT_EQ(first.Players(), 2);
  ASSERT_EQ(second.Players(), 2);

  first.Play(HostSetsTheCardsUp());
  second.Play(GuestChoosesACard());
  const int frames = StepBoth(first, second, 8000);
  ASSERT_FALSE(first.runner().failed()) << first.runner().error() << "\n" << first.log.str();
  ASSERT_FALSE(second.runner().failed()) << second.runner().error() << "\n" << second.log.str();
  std::printf("online screens journey: into the online match in %d frames\n", frames);
  for (Person* p : {&first, &second}) {
    EXPECT_EQ(p->Scene(), game::scenes::kOnlineMatchSceneName);
    EXPECT_EQ(p->Players(), 2);
  }
  // The whole match, each person playing their own seat by taps on their
  // own board. While one device plays a turn it steps its own frames; the
  // other device's frames go on from the end of each of them, so the relay's
  // messages keep flowing both ways.
  auto state = [](Person& p) {
    return p.device->Run([] {
      auto gm = Controller();
      if (gm == nullptr) return std::string("no controller");
      game::testing::MatchSceneDriver d;
      d.Find();
      return "seat " + std::to_string(gm->Seats().localPlayer) + " mover " +
             (gm->Links().match ? std::to_string(gm->Links().match->GetSnapshot().CurrentPlayer - 1) : "-") + " texts " +
             std::to_string(gm->Links().match ? gm->Links().match->GetHistoryCopy().size() : 0u) + " workers " +
             std::to_string(gm->Seats().totalWorkers) + " synced " + std::to_string(gm->Seats().syncLogToNetwork) + " " +
             d.Holding();
    });
  };
  auto begun = [](Person& p) {
    return p.device->Run([] {
      auto gm = Controller();
      return gm != nullptr && gm->Links().match != nullptr && gm->Seats().syncLogToNetwork;
    });
  };
  int opening = 0;
  for (; opening < 3000 && !(begun(first) && begun(second)); ++opening) {
    first.Frame();
    second.Frame();
  }
  ASSERT_TRUE(begun(first) && begun(second)) << "the online match did not begin:\n" << state(first) << "\n" << state(second);
  bool pumping = false;
  auto pump = [&pumping](Person& other) {
    return [&pumping, &other] {
      if (pumping) return;
      pumping = true;
      other.device->Step();
      pumping = false;
    };
  };
  const int firstHook = first.device->Run([&] { return platform::Engine::AddHook(platform::FramePhase::FrameEnd, pump(second)); });
  const int secondHook = second.device->Run([&] { return platform::Engine::AddHook(platform::FramePhase::FrameEnd, pump(first)); });
  first.Play("play 5 200\n");
  second.Play("play 6 200\n");
  auto history = [](Person& p) {
    return p.device->Run([] {
      auto gm = Controller();
      return gm != nullptr && gm->Links().match != nullptr ? gm->Links().match->GetHistoryCopy() : std::vector<std::string>();
    });
  };
  auto shown = [](Person& p) {
    return p.device->Run([] {
      auto label = platform::GameObject::Find(std::string(game::scenes::kStatusLabelName));
      auto text = label != nullptr ? label->GetComponent<platform::Text>() : nullptr;
      return text != nullptr ? text->text() : std::string();
    });
  };
  bool undoAsked = false;
  int clockSeen[2] = {0, 0};
  int played = 0;
  for (; played < 20000; ++played) {
    first.Frame();
    second.Frame();
    if (first.runner().failed() || second.runner().failed()) break;
    if (first.runner().finished() && second.runner().finished()) break;
    // The clock: the mover's time, counted down on both devices.
    Person* people[2] = {&first, &second};
    for (int k = 0; k < 2; ++k)
      if (shown(*people[k]).find(game::config::kTimeUnitPlural) != std::string::npos) ++clockSeen[k];
    // Once, a few turns in, the person who is not to move asks for an undo:
    // the host refuses it, no device's match changes.
    const std::vector<std::string> before = history(first);
    if (!undoAsked && before.size() >= 10 && before == history(second)) {
      const int mover = first.device->Run([] { return Controller()->Links().match->GetSnapshot().CurrentPlayer - 1; });
      Person& waiting = mover == 0 ? second : first;
      classlib::LogCapture log;
      waiting.device->Run([] { game::GameManager::FindLocalRelay()->CallCmdUndoLastTurn(); });
      for (int i = 0; i < 6; ++i) {
        first.device->Step();
        second.device->Step();
      }
      undoAsked = true;
      EXPECT_EQ(history(first), before);
      EXPECT_EQ(history(second), before);
      EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "UndoLastTurn of seat " + std::to_string(1 - mover) + " refused"))
          << "the undo of the seat not to move was not refused by the host";
    }
  }
  for (auto [p, hook] : {std::pair{&first, firstHook}, std::pair{&second, secondHook}})
    p->device->Run([hook = hook] { platform::Engine::RemoveHook(hook); });
  ASSERT_FALSE(first.runner().failed()) << first.runner().error() << "\n" << first.log.str();
  ASSERT_FALSE(second.runner().failed()) << second.runner().error() << "\n" << second.log.str();
  ASSERT_TRUE(first.runner().finished() && second.runner().finished())
      << "the match did not end:\n" << state(first) << "\n" << state(second);
  const std::vector<std::string> texts = history(first);
  EXPECT_EQ(history(second), texts);
  EXPECT_TRUE(undoAsked);
  EXPECT_GT(clockSeen[0], 0) << "the host never showed the turn clock";
  EXPECT_GT(clockSeen[1], 0) << "the guest never showed the turn clock";
  const int winner = first.device->Run([] { return Controller()->Links().match->GetSnapshot().Winner; });
  EXPECT_NE(winner, 0);
  EXPECT_EQ(second.device->Run([] { return Controller()->Links().match->GetSnapshot().Winner; }), winner);
  std::printf("online screens journey: a whole match of %zu texts in %d frames\n", texts.size(), played);
  // Both devices show the result: each screen holds its end panel (after
  // its few seconds' wait), and the turn clock is gone from it.
  auto result = [&](Person& p) {
    return p.device->Run([] {
      auto gm = Controller();
      auto label = platform::GameObject::Find(std::string(game::scenes::kStatusLabelName));
      auto text = label != nullptr ? label->GetComponent<platform::Text>() : nullptr;
      return std::string(gm != nullptr && gm->Seats().isGameOver ? "over" : "not over") +
             (gm != nullptr && gm->endPresentationShown ? ", presented" : ", not presented") +
             (platform::GameObject::Find("EndPanel(Clone)") != nullptr ? ", end panel" : ", no end panel") + ", clock \"" +
             (text != nullptr ? text->text() : std::string()) + "\"";
    });
  };
  const std::string shownEnd = "over, presented, end panel, clock \"\"";
  for (int i = 0; i < 600 && !(result(first) == shownEnd && result(second) == shownEnd); ++i) {
    first.Frame();
    second.Frame();
  }
  EXPECT_EQ(result(first), shownEnd) << "the host's screen";
  EXPECT_EQ(result(second), shownEnd) << "the guest's screen";

  // The guest leaves from the options panel: its device tells the host that
  // its seat left and goes back to the menu; the host's online session ends
  // on that message (the decided match records nothing more) and it goes
  // back to the menu too.
  auto clock = std::chrono::steady_clock::now();
  game::OnlineMatchmaker::SetClock([&clock] { return clock; });
  second.Play(kGuestLeaves);
  first.Play("until scene Menu 3000\n");
  int left = 0;
  for (; left < 3000; ++left) {
    first.Frame();
    second.Frame();
    clock += std::chrono::milliseconds(100);
    if (first.runner().failed() || second.runner().failed()) break;
    if (first.runner().finished() && second.runner().finished()) break;
  }
  game::OnlineMatchmaker::SetClock(nullptr);
  ASSERT_FALSE(second.runner().failed()) << second.runner().error() << "\n" << second.log.str();
  ASSERT_FALSE(first.runner().failed()) << first.runner().error() << "\n" << first.log.str();
  for (Person* p : {&first, &second}) {
    EXPECT_EQ(p->device->Run([] {
      return app::ProtectedPrefs::GetString(std::string(game::config::kOnlineMatchStateKey));
    }), game::config::kMatchStateEnded);
  }
  for (Person* p : {&first, &second}) {
    EXPECT_EQ(p->Scene(), game::scenes::kMenuSceneName);
    EXPECT_EQ(p->Players(), 0);
  }
  std::printf("online screens journey: the leave reached both menus in %d frames\n", left);
  StopOnline(first, second);
}


// --- two programs through the screens, over loopback TCP ---

// The seat not on turn asks for an undo through the screen, once, in a
// program of a whole match: the message popup with its undo button (the
// notice a person's own turn leaves when its prospects change) stays on that
// person's screen into the other seat's turn, and the person taps its
// button there. Its device sends the request; the host must refuse it, as
// it comes from a seat that is not on turn. The ask waits until the other
// seat has played a text of its turn (so that the host has that seat on
// turn, not still the hand-over from this one) and this device's input is
// free (else the button does nothing). Every frame it also watches that the
// match never loses a text: a taken-back turn on either device would show
// there.
class WrongSeatUndo {
 public:
  explicit WrongSeatUndo(bool asks) : asks_(asks) {}
  void Frame() {
    auto gm = Controller();
    if (gm == nullptr || gm->Links().match == nullptr || !gm->Seats().syncLogToNetwork) return;
    const std::size_t n = gm->Links().match->HistorySize();
    if (n < longest_) shrank_ = true;
    longest_ = std::max(longest_, n);
    if (!asks_ || state_ == State::Done || gm->Seats().isGameOver) return;
    const int mover = gm->Links().match->GetSnapshot().CurrentPlayer - 1;
    const bool othersTurn = mover >= 0 && mover != gm->Seats().localPlayer;
    if (state_ == State::Watching) {
      if (n < kAfterTexts || !othersTurn) return;
      turnBegan_ = n;
      // The notice of this person's turn, left on the screen.
      game::ControllerFields::Timers(*gm).messagePending = true;
      game::ControllerFields::Timers(*gm).messageSwitch = true;
      game::ControllerFields::Timers(*gm).messageDetail = std::string(game::config::frame::kTurnResetUnwinnableNotice);
      game::ControllerFields::Timers(*gm).messageText = gm->Texts().textTable[0] + std::to_string(gm->Seats().localPlayer + 1) + gm->Texts().textTable[1];
      state_ = State::Shown;
      trace_ += "shown@" + std::to_string(n) + " ";
      return;
    }
    if (state_ == State::Shown) {
      auto popup = platform::GameObject::Find(std::string(game::config::kMessagePopupName));
      if (!othersTurn) {
        // The other seat's turn ended first: the notice goes at once (a
        // popup sliding away over the board would take this person's own
        // taps), and the ask waits for the other seat's next turn.
        if (popup != nullptr) platform::Object::DestroyImmediate(popup);
        game::ControllerFields::Timers(*gm).messagePending = false;
        point_ = {-1, -1};
        state_ = State::Watching;
        trace_ += "missed(" + why_ + ") ";
        return;
      }
      auto child = popup != nullptr ? popup->transform()->Find(game::effects::kPopupButtonChild) : nullptr;
      auto* rect = child != nullptr ? dynamic_cast<platform::RectTransform*>(child.get()) : nullptr;
      if (rect == nullptr) {
        why_ = popup == nullptr ? "no popup" : "no button";
        return;
      }
      platform::Vector3 corners[4];
      rect->GetWorldCorners(corners);
      const platform::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
      // Tapped once the popup has slid into place.
      const bool still = at.x == point_.x && at.y == point_.y;
      point_ = at;
      why_ = "still " + std::to_string(still) + " texts " + std::to_string(n) + " blocked " +
             std::to_string(gm->IsInputBlocked(false));
      if (!still || n <= turnBegan_ || gm->IsInputBlocked(false)) return;
      platform::Input::InjectClick(at);
      tappedAt_ = n;
      waited_ = 0;
      state_ = State::Tapped;
      return;
    }
    if (state_ == State::Tapped) {
      // The tap is pressed and lifted over the next frames. A tap that came
      // while the board moved did nothing (the button takes none then): the
      // person taps again once it is still, while the other seat's turn
      // lasts.
      const auto relay = game::GameManager::FindLocalRelay();
      bool sent = false;
      if (relay != nullptr)
        for (const auto& e : relay->trace()) sent = sent || (e.command && e.name == "UndoLastTurn");
      if (!sent && ++waited_ < kTapFrames) return;
      if (!sent) {
        state_ = State::Shown;
        point_ = {-1, -1};
        return;
      }
      asked_ = tappedAt_;
      // The popup goes at once, before this person's next turn.
      if (auto popup = platform::GameObject::Find(std::string(game::config::kMessagePopupName)))
        platform::Object::DestroyImmediate(popup);
      state_ = State::Done;
    }
  }
  // The result's line for the parent.
  std::string Report() const {
    std::string text = shrank_ ? "the match lost a text\n" : "";
    if (asks_)
      text += asked_ > 0 ? "asked for an undo at " + std::to_string(asked_) + " texts\n"
                         : "never asked for an undo: " + trace_ + why_ + "\n";
    return text;
  }

 private:
  static constexpr std::size_t kAfterTexts = 10;
  static constexpr int kTapFrames = 6;
  int waited_ = 0;
  enum class State { Watching, Shown, Tapped, Done };
  bool asks_;
  State state_ = State::Watching;
  std::size_t turnBegan_ = 0;
  std::size_t asked_ = 0;
  std::size_t tappedAt_ = 0;
  platform::Vector2 point_{-1, -1};
  std::size_t longest_ = 0;
  bool shrank_ = false;
  // For a failure's report: the turns the popup was shown in, and why the
  // last one passed without a tap.
  std::string trace_, why_;
};

// --- an undo from the guest at every stage of a turn, two programs ---

// Both programs play the first two turns of a match step by step, and the
// guest's device sends its undo request (the message its undo button
// sends) at each stage: on the host's turn before the host's move, after
// it and after the host's build; on its own turn before it has played
// anything, after its move, and after its build (before the hand-over).
// The host waits for each request to be handled before it plays on: a
// refusal (its log line) for every stage but the guest's own move, which
// the host takes back. Each side writes a line per stage: the stage's name
// and the match as it holds it there (history, workers and levels), the
// host's once it has handled the request; the parent compares the two
// sides. A stage that does not end within kStageTime says which stage
// stalled.
// The setting with which a program's stages say they are over.
constexpr const char* kStagesDone = "undoStagesDone";

class UndoAtEveryStage {
 public:
  explicit UndoAtEveryStage(bool hosts) : hosts_(hosts) {
    since_ = std::chrono::steady_clock::now();
    driver_.online = true;
  }
  // The host's log sink counts the refused undos it sees, with the match as
  // each refusal found it (the guest's next step may come in the same
  // frame).
  void Refused(const std::string& why) {
    ++refused_;
    reasons_ += why + "\n";
    auto gm = Controller();
    refusedAt_.push_back(gm != nullptr && gm->Links().match != nullptr ? State(*gm) : std::string("no match"));
  }
  // The host's log sink, as an undo ends: the match as the undo left it
  // (the guest's next step may come in the same frame).
  void Undone() {
    auto gm = Controller();
    if (!hosts_ || gm == nullptr || gm->Links().match == nullptr) return;
    if (stage_ == kGuestAfterMove) undone_ = State(*gm);
    else if (stage_ != kDone) Stall("the host played an undo here: " + State(*gm));
  }
  bool done() const { return stage_ == kDone; }
  std::string Report() const {
    std::string text = lines_;
    if (!stalled_.empty()) text += "stalled " + stalled_ + "\n";
    if (!held_calls_.empty()) text += "held calls " + held_calls_ + "\n";
    return text + "refusals " + std::to_string(refused_) + "\n" + reasons_;
  }
  void Frame() {
    if (std::chrono::steady_clock::now() - since_ > kStageTime && (!done() || lastStep_ || awaitLeave_)) {
      Stall(awaitLeave_ ? std::string("the guest did not leave after the host's last step") : "no progress: " + Where());
      lastStep_ = awaitLeave_ = false;
      return;
    }
    if (done()) return LastStep();
    // The time of a stage counts from the match on.
    if (!driver_.Find() || driver_.gm().Links().match == nullptr || !driver_.gm().Seats().syncLogToNetwork ||
        driver_.gm().Seats().totalWorkers <= 0) {
      // Once the match has begun its time runs on (a controller between two
      // states for a frame or two is not a match gone).
      if (!seenMatch_) since_ = std::chrono::steady_clock::now();
      return;
    }
    seenMatch_ = true;
    game::GameManager& gm = driver_.gm();
    if (gm.Seats().isGameOver) return Stall("the match ended");
    // For a failure's report: client calls a relay holds behind a shown step.
    for (const auto& relay : platform::Object::FindObjectsOfType<game::NetworkRelay>())
      if (relay->heldCallCount() > 0 && held_calls_.size() < 400)
        held_calls_ += std::string(kNames[stage_]) + " " + std::to_string(relay->heldCallCount()) +
                       (relay->isLocalPlayer() ? " local" : " other") + "; ";
    const std::size_t n = gm.Links().match->HistorySize();
    // The match loses a text only where the guest's move is taken back.
    if (n < longest_) {
      if (stage_ != (hosts_ ? kGuestAfterMove : kGuestUndone) || n + 1 != longest_)
        return Stall("the match lost a text where no undo was allowed: " + State(gm));
      longest_ = n;
    }
    longest_ = std::max(longest_, n);
    if (cooldown_ > 0) {
      --cooldown_;
      return;
    }
    // Every worker placed first, each side tapping its own.
    if (stage_ == kPlacing) {
      if (!driver_.Placed() || Mover(gm) != 0 || gm.Turn().currentPlayer != 0) {
        TapIfDue(gm);
        return;
      }
      start_ = n;
      return Next();
    }
    if (hosts_) HostFrame(gm, n);
    else GuestFrame(gm, n);
  }

 private:
  enum Stage {
    kPlacing,
    kHostBeforeMove,
    kHostAfterMove,
    kHostAfterBuild,
    kGuestBeforeMove,
    kGuestAfterMove,
    kGuestUndone,
    kGuestAfterBuild,
    kDone
  };
  static constexpr const char* kNames[] = {"placing", "host's turn before its move", "host's turn after its move",
                                           "host's turn after its build", "guest's turn before its move",
                                           "guest's turn after its move", "guest's move taken back",
                                           "guest's turn after its build", "done"};
  static constexpr auto kStageTime = std::chrono::seconds(20);

  static int Mover(game::GameManager& gm) { return gm.Links().match->GetSnapshot().CurrentPlayer - 1; }
  // The match as this device holds it: its texts, then each cell's height
  // and worker owner.
  static std::string State(game::GameManager& gm) {
    std::string s = "history";
    for (const std::string& t : gm.Links().match->GetHistoryCopy()) s += " " + t;
    const auto snap = gm.Links().match->GetSnapshot();
    s += " | board";
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x)
        s += " " + std::to_string(snap.CellAt(x, y).Height) + "/" + std::to_string(snap.CellAt(x, y).WorkerOwner);
    return s;
  }
  // For a stall's report: where the match and this device's controller are.
  std::string Where() {
    if (!driver_.Find() || driver_.gm().Links().match == nullptr) return "no match";
    game::GameManager& gm = driver_.gm();
    return "texts " + std::to_string(gm.Links().match->HistorySize()) + ", the match's mover " +
           std::to_string(Mover(gm)) + ", the controller's " + std::to_string(gm.Turn().currentPlayer) + ", placed " +
           std::to_string(gm.Turn().placedWorkers) + " of " + std::to_string(gm.Seats().totalWorkers) + ", placing " +
           std::to_string(gm.Turn().placingPlayer) + ", taps " + std::to_string(taps_) + ", refusals " +
           std::to_string(refused_) + ", holding: " + driver_.Holding() + "; " + State(gm);
  }
  void Next() {
    stage_ = static_cast<Stage>(stage_ + 1);
    since_ = std::chrono::steady_clock::now();
  }
  void Stall(const std::string& why) {
    stalled_ = std::string(lastStep_ ? "the host's step after the last refusal" : kNames[stage_]) + ": " + why;
    stage_ = kDone;
  }
  void Write(game::GameManager& gm) { lines_ += std::string("stage ") + kNames[stage_] + ": " + State(gm) + "\n"; }
  // One tap of this seat's next step, when one is due on this device.
  void TapIfDue(game::GameManager& gm) {
    const int seat = gm.Seats().localPlayer;
    if (Mover(gm) != seat) return;
    if (driver_.Placed() && gm.Turn().currentPlayer != seat) return;
    if (auto tap = driver_.NextPersonTap(random_)) {
      platform::Input::InjectClick(tap->at);
      ++taps_;
      cooldown_ = 6;
    }
  }
  void SendUndo(game::GameManager& gm) {
    Write(gm);
    if (auto relay = game::GameManager::FindLocalRelay()) relay->CallCmdUndoLastTurn();
    else Stall("no relay to send the undo");
  }
  // The host: waits for the guest's request at each stage before it plays
  // on, and checks that a refusal left the match as it was.
  // The position the stage's request must leave as it is, taken once.
  void Hold(game::GameManager& gm) {
    if (heldFor_ == stage_) return;
    held_ = State(gm);
    heldFor_ = stage_;
  }
  void HostFrame(game::GameManager& gm, std::size_t n) {
    auto refusedHere = [&](int count) {
      if (refused_ < count) return false;
      const std::string& at = refusedAt_[static_cast<std::size_t>(count - 1)];
      if (at != held_) {
        Stall("the undo was refused on another match than the stage's: " + at + " from " + held_);
        return false;
      }
      lines_ += std::string("stage ") + kNames[stage_] + ": " + at + "\n";
      return true;
    };
    switch (stage_) {
      case kHostBeforeMove:
        Hold(gm);
        if (!refusedHere(1)) return;
        Next();
        return;
      case kHostAfterMove:
        if (n < start_ + 1) return TapIfDue(gm);
        Hold(gm);
        if (!refusedHere(2)) return;
        Next();
        return;
      case kHostAfterBuild:
        if (Mover(gm) == 0) return TapIfDue(gm);
        Hold(gm);
        afterHost_ = n;
        if (!refusedHere(3)) return;
        Next();
        return;
      case kGuestBeforeMove:
        if (!refusedHere(4)) return;
        Next();
        return;
      case kGuestAfterMove:
        // The guest's move reaches the match, then the guest's undo takes
        // it back: the match is as the host's turn left it.
        if (undone_.empty()) return;
        if (undone_ != held_) return Stall("the undo took back more than the guest's move: " + undone_);
        Next();
        lines_ += std::string("stage ") + kNames[stage_] + ": " + undone_ + "\n";
        Next();
        return;
      case kGuestAfterBuild:
        // The guest plays its turn again; its undo after the build is
        // refused and its turn stays played.
        if (Mover(gm) == 1 || n <= afterHost_) return;
        Hold(gm);
        if (!refusedHere(5)) return;
        // The host's next step tells the guest that the request is behind.
        stage_ = kDone;
        lastStep_ = true;
        since_ = std::chrono::steady_clock::now();
        return;
      default:
        return;
    }
  }
  // The guest: sends its request at each stage once the match shows it.
  void GuestFrame(game::GameManager& gm, std::size_t n) {
    switch (stage_) {
      case kHostBeforeMove:
        SendUndo(gm);
        Next();
        return;
      case kHostAfterMove:
        if (n < start_ + 1) return;
        if (Mover(gm) != 0) return Stall("the host's turn ended with its move");
        SendUndo(gm);
        Next();
        return;
      case kHostAfterBuild:
        if (Mover(gm) == 0) return;
        afterHost_ = n;
        SendUndo(gm);
        Next();
        return;
      case kGuestBeforeMove:
        // On its own turn with its input free, before any tap.
        if (gm.Turn().currentPlayer != 1 || gm.IsInputBlocked(true) || gm.Busy()[game::BusyFlag::turnSwitchPending]) return;
        SendUndo(gm);
        Next();
        return;
      case kGuestAfterMove:
        if (n < afterHost_ + 1) return TapIfDue(gm);
        if (n > afterHost_ + 1 || Mover(gm) != 1) return Stall("the guest's turn did not wait after its move");
        SendUndo(gm);
        Next();
        return;
      case kGuestUndone: {
        if (n != afterHost_) return;
        std::string why;
        if (!driver_.BoardIsTheMatchs(why)) return;
        Write(gm);
        Next();
        return;
      }
      case kGuestAfterBuild:
        if (!sentAfterBuild_) {
          if (Mover(gm) == 1 || n <= afterHost_) return TapIfDue(gm);
          SendUndo(gm);
          sentAfterBuild_ = n;
          return;
        }
        // The host's move after the refusal: the guest's turn is still
        // there before it.
        if (n <= sentAfterBuild_) return;
        if (n != sentAfterBuild_ + 1) return Stall("the match lost a text after the refused undo");
        stage_ = kDone;
        return;
      default:
        return;
    }
  }

 public:
  // The host plays one more step after the last refusal, then stops once
  // the guest has seen it and left (a host that left at once could take
  // the step with it before it reached the guest).
  void LastStep() {
    if (awaitLeave_) {
      bool guestThere = false;
      for (const auto& c : platform::NetworkServer::connections())
        guestThere = guestThere || c != platform::NetworkServer::localConnection();
      if (!guestThere) {
        awaitLeave_ = false;
        finished_ = true;
      }
      return;
    }
    if (!lastStep_ || !driver_.Find()) return;
    game::GameManager& gm = driver_.gm();
    if (gm.Links().match == nullptr) return;
    if (lastAt_ == 0) lastAt_ = gm.Links().match->HistorySize();
    if (gm.Links().match->HistorySize() > lastAt_) {
      lastStep_ = false;
      awaitLeave_ = true;
      since_ = std::chrono::steady_clock::now();
      return;
    }
    if (cooldown_ > 0) {
      --cooldown_;
      return;
    }
    TapIfDue(gm);
  }
  bool finished() const { return done() && (!hosts_ || finished_ || !stalled_.empty()); }

 private:
  bool hosts_;
  Stage stage_ = kPlacing;
  game::scenes::MatchSceneDriver driver_;
  std::mt19937 random_{7};
  std::chrono::steady_clock::time_point since_;
  int refused_ = 0;
  int cooldown_ = 0;
  int taps_ = 0;
  std::size_t start_ = 0, afterHost_ = 0, longest_ = 0, sentAfterBuild_ = 0, lastAt_ = 0;
  bool lastStep_ = false, awaitLeave_ = false, finished_ = false, seenMatch_ = false;
  Stage heldFor_ = kPlacing;
  std::string held_calls_;
  std::string held_, lines_, stalled_, reasons_, undone_;
  std::vector<std::string> refusedAt_;
};

// The child mode: one program from the menu scene with a person's taps up to
// the pairing; run only when the parent test sets TOWERS_SCREENS_SEAT.
TEST(OnlineScreensSeat, Run) {
  const char* out = std::getenv("TOWERS_SCREENS_OUT");
  if (!out) GTEST_SKIP() << "run by the OnlineScreensJourney tests of two programs only";
  AppOptions options;
  options.dataFolder = std::getenv("TOWERS_SCREENS_DATA");
  options.fast = true;
  options.firstScene = std::string(game::scenes::kMenuSceneName);
  options.maxFrames = 400000;
  // In fast mode frames are short: the wait for the other program is long in
  // frames and bounded in time by the parent.
  const bool hosts = std::getenv("TOWERS_SCREENS_HOSTS") != nullptr;
  const std::string role(hosts ? game::config::kHostRole : game::config::kClientRole);
  std::string text = std::string(kQuickMatch) + "until setting " + std::string(mm::kPreMatchKey) + " \"" +
                     std::string(game::config::kSwitchOn) + "\" 300000\n" + "expect setting " +
                     std::string(game::config::kNetworkRoleKey) + " \"" + role + "\"\n";
  // The whole match: the host sets the cards up, the guest chooses, each
  // plays its seat, then the guest leaves and the host goes back too.
  const bool whole = std::getenv("TOWERS_SCREENS_WHOLE") != nullptr;
  // Both present, the finder loads the pre-match scene again: the screens
  // tapped are that scene's.
  // Or the first two turns with the guest's undo at every stage of them.
  const bool stages = std::getenv("TOWERS_SCREENS_UNDO") != nullptr;
  if (whole || stages) text += "wait 10\nuntil object VariantChoiceScreen 600\n";
  if (stages) {
    text += (hosts ? HostSetsTheCardsUp(300000) : GuestChoosesACard(300000)) + "until setting " + kStagesDone +
            " \"1\" 300000\n";
  } else if (!whole) text += "wait 600\n";
  else if (hosts) text += HostSetsTheCardsUp(300000) + "play 1 200\nuntil scene Menu 300000\n";
  else text += GuestChoosesACard(300000) + "play 2 200\n" + kGuestLeaves;
  if (whole || stages) options.randomSeed = hosts ? 1 : 2;
  std::ostringstream log;
  // The program's warnings and errors go beside its result, for a failure's
  // report.
  std::ofstream errors(std::string(out) + ".log");
  bool undoRefused = false;
  std::unique_ptr<UndoAtEveryStage> stageUndo = stages ? std::make_unique<UndoAtEveryStage>(hosts) : nullptr;
  classlib::Log::SetSink([&errors, &undoRefused, &stageUndo](classlib::LogLevel level, const std::string& line) {
    if (level >= classlib::LogLevel::Warning || std::getenv("TOWERS_SCREENS_VERBOSE") != nullptr)
      errors << "frame " << platform::Time::frameCount() << " " << classlib::LogLevelName(level) << ": " << line
             << std::endl;
    const bool refused = line.find("command UndoLastTurn of seat 1 refused") != std::string::npos;
    undoRefused = undoRefused || refused;
    if (refused && stageUndo != nullptr) stageUndo->Refused(line);
    if (stageUndo != nullptr && line == game::config::kUndoEndText) stageUndo->Undone();
  });
  // Fast mode counts 1/60 s of game time per frame, however short the
  // frame. Two programs that talk in real time keep their clocks (the turn
  // clock, the waits of the relay's hand-overs) near each other only when
  // their frames take alike: every frame takes at least a millisecond, so
  // the program that waits does not run its clock far ahead of the one that
  // plays.
  //
  // In a whole match the host's device is slow through its turns from the
  // tenth text on, until it has refused the guest's undo (and for at most
  // kSlowFrames frames): the guest's board stands still through most of
  // such a turn, and its person has the time to tap the popup's button
  // while the host is on turn (a fast host's turn leaves the guest's board
  // still for a few frames only).
  using Clock = std::chrono::steady_clock;
  Clock::time_point frameStart = Clock::now();
  constexpr int kSlowFrames = 400;
  int slowFrames = 0;
  const bool slowHost = whole && hosts;
  const int paceHook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    bool slow = false;
    if (slowHost && !undoRefused && slowFrames < kSlowFrames)
      if (auto gm = Controller(); gm != nullptr && gm->Links().match != nullptr && !gm->Seats().isGameOver)
        slow = gm->Links().match->HistorySize() >= 10 && gm->Turn().currentPlayer == gm->Seats().localPlayer &&
               gm->Links().match->GetSnapshot().CurrentPlayer - 1 == gm->Seats().localPlayer;
    slowFrames += slow ? 1 : 0;
    std::this_thread::sleep_until(frameStart + std::chrono::milliseconds(slow ? 12 : 1));
    frameStart = Clock::now();
  });
  // In a whole match the guest asks for an undo out of turn.
  WrongSeatUndo undo(whole && !hosts);
  const int undoHook = whole ? platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&undo] { undo.Frame(); }) : -1;
  const int stagesHook = stages ? platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&stageUndo] {
    stageUndo->Frame();
    if (stageUndo->finished()) app::ProtectedPrefs::SetString(kStagesDone, "1");
  }) : -1;
  std::string history;
  const int historyHook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&history] {
    auto gm = Controller();
    if (gm == nullptr || gm->Links().match == nullptr) return;
    history.clear();
    for (const std::string& t : gm->Links().match->GetHistoryCopy()) history += t + " ";
  });
  AppRun run = RunGameApp(options, ParseScript(text), log);
  platform::Engine::RemoveHook(historyHook);
  if (undoHook >= 0) platform::Engine::RemoveHook(undoHook);
  if (stagesHook >= 0) platform::Engine::RemoveHook(stagesHook);
  platform::Engine::RemoveHook(paceHook);
  // A run that its frame bound ended did not finish its script.
  if (run.exitCode == 0 && run.frames >= options.maxFrames) {
    run.exitCode = 1;
    run.error = "the frame bound of " + std::to_string(options.maxFrames) + " frames ended the run";
  }
  classlib::Log::SetSink({});
  errors << log.str();
  errors.close();
  std::string played;
  {
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);)
      if (line.find("to the end of the online match") != std::string::npos) played = line;
  }
  std::ofstream(out) << run.exitCode << "\n" << run.error << "\n" << played
                     << (whole ? "\n" + undo.Report() + "history " + history + "\n" : std::string())
                     << (stages ? "\n" + stageUndo->Report() : std::string());
  std::fflush(nullptr);
  _exit(run.exitCode);
}

pid_t SpawnScreensSeat(bool hosts, uint16_t directoryPort, const std::string& out,
                       const std::string& data, bool whole, bool stages = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (hosts) setenv("TOWERS_SCREENS_HOSTS", "1", 1);
    if (whole) setenv("TOWERS_SCREENS_WHOLE", "1", 1);
    if (stages) setenv("TOWERS_SCREENS_UNDO", "1", 1);
    setenv("TOWERS_MATCH_DIRECTORY", ("127.0.0.1:" + std::to_string(directoryPort)).c_str(), 1);
    // The host listens on a port the system picks and names it in the match
    // it creates: the guest reads it from the directory.
    setenv("TOWERS_GAME_PORT", "0", 1);
    setenv("TOWERS_GAME_ADDRESS", "127.0.0.1", 1);  // a host for this machine alone
    setenv("TOWERS_SCREENS_OUT", out.c_str(), 1);
    setenv("TOWERS_SCREENS_DATA", data.c_str(), 1);
    execl("/proc/self/exe", "game_app_tests", "--gtest_filter=OnlineScreensSeat.Run", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Two programs from the menu through the screens over loopback TCP, up to
// the pairing or (whole) through a whole match and the guest's leave; each
// writes its exit code, its failure and, after a whole match, the line of
// its `play`; or (stages) through the guest's undo at every stage of the
// first two turns. The bounds only end programs that hang: a whole match of
// two programs in real time took 113 s and more with the suite run twice at
// once on one machine.
void TwoProgramsThroughTheScreens(bool whole, std::string& hostOut, std::string& guestOut,
                                  std::string* hostLog = nullptr, std::string* guestLog = nullptr,
                                  bool stages = false) {
  platform::testing::ScopedEngine engine;
  platform::MatchDirectoryServer directory;
  ASSERT_EQ(directory.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
  const std::string folder = engine.dataFolder();
  const auto start = std::chrono::steady_clock::now();
  // The first program hosts; the second starts once the first one's match
  // is listed, so that it joins it rather than creating its own.
  const pid_t host = SpawnScreensSeat(true, directory.listenPort(), folder + "/host.txt", folder + "/host", whole, stages);
  pid_t guest = -1;
  int hostStatus = -1, guestStatus = -1;
  bool hostDone = false, guestDone = false;
  while (!(hostDone && guestDone) && std::chrono::steady_clock::now() - start < std::chrono::seconds(whole ? 360 : stages ? 180 : 60)) {
    directory.Poll();
    if (guest < 0 && directory.directory().matchCount() == 1)
      guest = SpawnScreensSeat(false, directory.listenPort(), folder + "/guest.txt", folder + "/guest", whole, stages);
    if (!hostDone && waitpid(host, &hostStatus, WNOHANG) == host) hostDone = true;
    if (guest >= 0 && !guestDone && waitpid(guest, &guestStatus, WNOHANG) == guest) guestDone = true;
    if (guest < 0 && hostDone) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!hostDone) kill(host, SIGKILL), waitpid(host, &hostStatus, 0);
  if (guest >= 0 && !guestDone) kill(guest, SIGKILL), waitpid(guest, &guestStatus, 0);
  auto read = [](const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
  };
  if (const char* keep = std::getenv("TOWERS_SCREENS_KEEP"))
    for (const char* name : {"/host.txt.log", "/guest.txt.log"}) std::ofstream(std::string(keep) + name) << read(folder + name);
  ASSERT_GE(guest, 0) << "the host's match never showed in the directory: " << read(folder + "/host.txt");
  ASSERT_TRUE(hostDone && guestDone) << "a program did not stop by itself";
  EXPECT_TRUE(WIFEXITED(hostStatus) && WEXITSTATUS(hostStatus) == 0) << read(folder + "/host.txt");
  EXPECT_TRUE(WIFEXITED(guestStatus) && WEXITSTATUS(guestStatus) == 0) << read(folder + "/guest.txt");
  hostOut = read(folder + "/host.txt");
  guestOut = read(folder + "/guest.txt");
  if (hostLog != nullptr) *hostLog = read(folder + "/host.txt.log");
  if (guestLog != nullptr) *guestLog = read(folder + "/guest.txt.log");
  std::printf("two programs through the screens%s in %.2f s\n", whole ? ", a whole match" : stages ? ", an undo at every stage" : "",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

TEST(OnlineScreensJourney, TwoProgramsArePairedThroughTheScreensOverLoopback) {
  std::string host, guest;
  TwoProgramsThroughTheScreens(false, host, guest);
  // Each program wrote its exit code and, on a failure, the script line.
  EXPECT_EQ(host, "0\n\n");
  EXPECT_EQ(guest, "0\n\n");
}

// The whole match through the screens, each program playing its own seat
// by taps. The programs' failures and warnings are kept beside their results
// (TOWERS_SCREENS_KEEP=FOLDER copies them out, TOWERS_SCREENS_VERBOSE=1 adds
// every log line). Under AddressSanitizer two programs each run about ten
// times slower than the whole match's bound allows for: the run is left to
// the plain build there.
TEST(OnlineScreensJourney, TwoProgramsPlayAWholeMatchThroughTheScreensOverLoopback) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two programs under AddressSanitizer: too slow for the whole match's bound";
#endif
  std::string host, guest, hostLog, guestLog;
  TwoProgramsThroughTheScreens(true, host, guest, &hostLog, &guestLog);
  EXPECT_EQ(host.rfind("0\n\nplayed ", 0), 0u) << host;
  EXPECT_EQ(guest.rfind("0\n\nplayed ", 0), 0u) << guest;
  EXPECT_NE(host.find("of seat 1 to the end of the online match"), std::string::npos) << host;
  EXPECT_NE(guest.find("of seat 2 to the end of the online match"), std::string::npos) << guest;
  // The guest asked for an undo on the host's turn by a tap on its popup's
  // undo button; the host refused it for its seat and turn, and neither
  // match lost a text: both end with the same history.
  EXPECT_NE(guest.find("asked for an undo at "), std::string::npos) << guest;
  EXPECT_NE(hostLog.find("Relay: command UndoLastTurn of seat 1 refused: seat 0 is on turn"), std::string::npos)
      << hostLog;
  for (const std::string* out : {&host, &guest}) EXPECT_EQ(out->find("the match lost a text"), std::string::npos) << *out;
  auto historyOf = [](const std::string& out) {
    const std::size_t at = out.find("history ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  EXPECT_FALSE(historyOf(host).empty()) << host;
  EXPECT_EQ(historyOf(host), historyOf(guest));
  // Each device's bridge follows both seats' moves: no move is refused on it.
  for (const std::string* log : {&hostLog, &guestLog})
    EXPECT_EQ(log->find("Refused a move text"), std::string::npos) << *log;
}

// The guest's device sends its undo at every stage of the host's turn and
// of its own: the host refuses it on the host's turn and on the guest's
// before the guest has played or once its build has ended its turn, and
// the match stays as it was on both sides; after the guest's move it takes
// back that move, and only that, on both.
// (With these cards the host still shows the guest's move when the build
// comes: the undo after the build waits until the host's match holds the
// build, and is refused there. The guest's move may reach the host before
// the host has handed the turn on: it is held there, and the undo behind
// it waits until the host's match holds the move.)
TEST(OnlineScreensJourney, TwoProgramsTakeBackOnlyTheGuestsOwnStepAtEveryStageOfATurn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two programs under AddressSanitizer: too slow for the stages' bounds";
#endif
  std::string host, guest, hostLog, guestLog;
  TwoProgramsThroughTheScreens(false, host, guest, &hostLog, &guestLog, true);
  if (std::getenv("TOWERS_SCREENS_VERBOSE") != nullptr) std::printf("host:\n%sguest:\n%s", host.c_str(), guest.c_str());
  ASSERT_EQ(host.rfind("0\n", 0), 0u) << host << hostLog;
  ASSERT_EQ(guest.rfind("0\n", 0), 0u) << guest << guestLog;
  ASSERT_EQ(host.find("stalled ") + guest.find("stalled "), 2 * std::string::npos)
      << "host:\n" << host << "guest:\n" << guest;
  // A stage's line: "stage NAME: history ... | board ...".
  auto at = [](const std::string& out, const std::string& stage) {
    const std::size_t from = out.find("stage " + stage + ": ");
    if (from == std::string::npos) return std::string();
    const std::size_t begin = from + stage.size() + 8;
    return out.substr(begin, out.find('\n', begin) - begin);
  };
  auto historyOf = [](const std::string& state) { return state.substr(0, state.find(" | ")); };
  for (const char* stage : {"host's turn before its move", "host's turn after its move", "host's turn after its build",
                            "guest's turn before its move", "guest's turn after its build"}) {
    SCOPED_TRACE(stage);
    EXPECT_FALSE(at(host, stage).empty()) << host;
    EXPECT_EQ(at(host, stage), at(guest, stage)) << "a refused undo left the two sides apart";
  }
  // `after` holds `before`'s texts and one step more.
  auto oneStepOn = [&](const std::string& before, const std::string& after) {
    const std::string a = historyOf(before), b = historyOf(after);
    return b.rfind(a + " ", 0) == 0 && b.find(' ', a.size() + 1) == std::string::npos;
  };
  EXPECT_TRUE(oneStepOn(at(host, "host's turn before its move"), at(host, "host's turn after its move"))) << host;
  const std::string hostEnded = at(host, "host's turn after its build");
  // The guest's move, then the match as the host's turn left it on both.
  EXPECT_TRUE(oneStepOn(hostEnded, at(guest, "guest's turn after its move"))) << guest;
  EXPECT_EQ(at(host, "guest's move taken back"), hostEnded);
  EXPECT_EQ(at(guest, "guest's move taken back"), hostEnded);
  // The guest's turn played again stays played.
  EXPECT_EQ(historyOf(at(host, "guest's turn after its build")).rfind(historyOf(hostEnded) + " ", 0), 0u);
  EXPECT_NE(host.find("refusals 5\n"), std::string::npos) << host;
}

// From the title by taps to the online menu's "Host or join" and the role
// screen, where the person takes a role.
std::string ToTheRoleScreen(std::string_view roleButton) {
  return R"(
until usable PlayButton 600
# the first launch's intro
seconds 9.5
tap PlayButton
until scene Menu 300
seconds 1.5
tap OnlineModeButton
# the mode menu slides away and the online menu fades in
wait 300
tap HostOrJoin
until usable )" + std::string(roleButton) + R"( 120
tap )" + std::string(roleButton) + R"(
until scene PreMatch 300
)";
}

// One person on the role screen asks to join before the other has hosted:
// the joiner is told it waits for a match to join, the other then hosts,
// and the two meet in the roles they took, set the cards up and start the
// match. Whichever acts first, the match starts.
TEST(OnlineScreensJourney, TwoPeopleTakeTheirRolesOnTheRoleScreenFromTheTitleAndTheMatchStarts) {
  platform::net::MemoryNetwork network;
  auto directory = std::make_shared<platform::MatchDirectory>();
  Person host("host", ToTheRoleScreen("HostButton")),
      guest("guest", ToTheRoleScreen("JoinButton") + "until text FinderStatus \"No match is hosted yet\" 3000\n");
  auto startFromTheTitle = [&](Person& p, int seed) {
    p.device->Run([&] {
      platform::Screen::SetResolution(1280, 720);
      platform::Random::InitState(seed);
      platform::NetworkTransport::UseMemoryNetwork(&network);
      platform::NetworkMatch::UseDirectory(directory);
      tools::InstallMatchLayerLink();
      app::MessageHub::RegisterPrefab();  // the title's camera makes one
      game::scenes::RegisterGameScenes();
      platform::SceneManager::LoadScene(std::string(game::scenes::kTitleSceneName));
    });
  };
  const auto began = std::chrono::steady_clock::now();
  const auto within = [&](double seconds) {
    return std::chrono::steady_clock::now() - began < std::chrono::duration<double>(seconds);
  };
  // The guest first, alone until it waits for a host.
  startFromTheTitle(guest, 2);
  while (within(60) && !guest.runner().failed() && !guest.runner().finished()) guest.Frame();
  ASSERT_TRUE(guest.runner().finished() && !guest.runner().failed()) << guest.runner().error() << "\n" << guest.log.str();
  EXPECT_EQ(directory->matchCount(), 0u) << "the one who asked to join made a match of its own";
  startFromTheTitle(host, 1);
  guest.Play("");
  while (within(120) && !host.runner().failed() && !(host.runner().finished() && host.Players() == 2 && guest.Players() == 2)) {
    host.Frame();
    guest.Frame();
  }
  ASSERT_FALSE(host.runner().failed()) << host.runner().error() << "\n" << host.log.str();
  ASSERT_EQ(host.Players(), 2) << host.log.str();
  EXPECT_EQ(guest.Players(), 2);
  EXPECT_EQ(host.Get(game::config::kNetworkRoleKey), game::config::kHostRole);
  EXPECT_EQ(guest.Get(game::config::kNetworkRoleKey), game::config::kClientRole);
  // Both present, the finder loads the pre-match scene again: the host sets
  // the cards up, the guest chooses, and both go into the match.
  host.Play("wait 10\nuntil object VariantChoiceScreen 600\n" + HostSetsTheCardsUp());
  guest.Play("wait 10\nuntil object VariantChoiceScreen 600\n" + GuestChoosesACard());
  while (within(240) && !host.runner().failed() && !guest.runner().failed() &&
         !(host.runner().finished() && guest.runner().finished())) {
    host.Frame();
    guest.Frame();
  }
  ASSERT_FALSE(host.runner().failed()) << host.runner().error() << "\n" << host.log.str();
  ASSERT_FALSE(guest.runner().failed()) << guest.runner().error() << "\n" << guest.log.str();
  ASSERT_TRUE(host.runner().finished() && guest.runner().finished()) << host.log.str() << guest.log.str();
  for (Person* p : {&host, &guest}) EXPECT_EQ(p->Scene(), game::scenes::kOnlineMatchSceneName);
  std::printf("role screen journey: from the titles into the match in %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  StopOnline(host, guest);
}

// Both ways back from the role screen lead to the menu by taps, and with no
// session to keep neither leaves a flag behind: the online menu opens again
// as before (its quick match is not "Stop searching").
TEST(OnlineScreensJourney, BothWaysBackFromTheRoleScreenLeadToTheMenuAndKeepNothing) {
  platform::net::MemoryNetwork network;
  auto directory = std::make_shared<platform::MatchDirectory>();
  std::string script;
  for (const char* way : {"BackButton", "LeaveButton"})
    script += std::string(R"(
until object OnlineModeButton 600
wait 120
tap OnlineModeButton
wait 300
tap HostOrJoin
until usable )") + way + " 120\ntap " + way + "\nuntil gone RoleScreen 300\nexpect scene Menu\n";
  script += "until object OnlineModeButton 600\nwait 120\ntap OnlineModeButton\nwait 300\nexpect text QuickMatch \"Quick match\"\n";
  Person person("alone", script);
  person.Start(network, directory);
  for (int frames = 0; frames < 6000 && !person.runner().failed() && !person.runner().finished(); ++frames) person.Frame();
  ASSERT_FALSE(person.runner().failed()) << person.runner().error() << "\n" << person.log.str();
  ASSERT_TRUE(person.runner().finished()) << person.log.str();
  EXPECT_EQ(person.Scene(), game::scenes::kMenuSceneName);
  EXPECT_EQ(person.device->Run([] {
    return app::ProtectedPrefs::GetString(std::string(game::menu_config::kKeepFlagKey));
  }), "");
}

}  // namespace
}  // namespace game_app
