// Two programs of the game, each from the menu with its own data folder and
// a script of a person's taps, meet through a match directory on loopback
// (port 0, and the host's game port 0): by a quick match, or by a friend
// match whose code the creator's program shows and the joiner types. A
// table of journeys: the pairing into the match (also when both ask for a
// quick match at the same moment), either person leaving on the pre-match
// screens, from the running match's options or from the end panel, a whole
// match rated on both sides, a program that ends in the match, one killed
// there and one that stops answering there. The one who stays is told in
// words (the online menu's popup) within a bound, and no program waits
// without end. Last, the match directory program itself, squatted.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/menu/online_screens/variant_choice_screen.h"
#include "game/names/online_config.h"
#include "game/online/online_matchmaker.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/net/raw_tcp_peer.h"
#include "platform/net/tcp_transport.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/script.h"

namespace game_app {
namespace {

namespace mm = game::config::matchmaker;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  return s.str();
}

// The child mode: one program from the menu with the script of the file
// TOWERS_PAIR_SCRIPT, its lines written at once to TOWERS_PAIR_OUT; run only
// when the parent test sets them. TOWERS_PAIR_CODE names the file the
// friend code goes to once this program has made one; TOWERS_PAIR_SECOND is
// the clock second a friend match's creator draws its variant from.
TEST(OnlinePairSeat, Run) {
  const char* outPath = std::getenv("TOWERS_PAIR_OUT");
  if (outPath == nullptr) GTEST_SKIP() << "run by the OnlinePairsJourney table only";
  // On request each program's progress lines too, for one who looks into a failure.
  if (std::getenv("TOWERS_PAIR_ECHO") != nullptr) classlib::Log::SetEchoLevel(classlib::LogLevel::Info);
  AppOptions options;
  options.dataFolder = std::getenv("TOWERS_PAIR_DATA");
  options.fast = true;
  options.firstScene = "Menu";
  options.maxFrames = 400000;
  options.randomSeed = std::atoi(std::getenv("TOWERS_PAIR_SEED"));
  if (const char* second = std::getenv("TOWERS_PAIR_SECOND"))
    game::VariantChoiceScreen::clockSecond = [s = std::atoi(second)] { return s; };
  std::ofstream out(outPath);
  out << std::unitbuf;
  // Frames of at least a millisecond: the program that waits does not run
  // its clock far ahead of the one that plays. TOWERS_PAIR_FRAME_MS makes
  // them longer, as on a slower or busier machine.
  const char* frameMsText = std::getenv("TOWERS_PAIR_FRAME_MS");
  const int frameMs = frameMsText != nullptr ? std::max(1, std::atoi(frameMsText)) : 1;
  Clock::time_point frameStart = Clock::now();
  const int pace = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    std::this_thread::sleep_until(frameStart + std::chrono::milliseconds(frameMs));
    frameStart = Clock::now();
  });
  const char* codePath = std::getenv("TOWERS_PAIR_CODE");
  bool codeWritten = false;
  const int code = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (codePath == nullptr || codeWritten) return;
    const std::string made = app::ProtectedPrefsCopy::GetString(std::string(mm::kPrivateCodeKey));
    if (made.empty()) return;
    std::ofstream(std::string(codePath) + ".part") << made;
    std::rename((std::string(codePath) + ".part").c_str(), codePath);
    codeWritten = true;
  });
  const AppRun run = RunGameApp(options, ParseScript(ReadAll(std::getenv("TOWERS_PAIR_SCRIPT"))), out);
  platform::Engine::RemoveHook(code);
  platform::Engine::RemoveHook(pace);
  const int exitCode = run.exitCode == 0 && run.frames >= options.maxFrames ? 1 : run.exitCode;
  out << "exit " << exitCode << (run.error.empty() ? "" : ": " + run.error) << "\n";
  out.close();
  std::fflush(nullptr);
  _exit(exitCode);
}

struct Program {
  std::string name, out;
  pid_t pid = -1;
  bool done = false;
  int status = -1;
  std::string Out() const { return ReadAll(out); }
  bool Printed(const std::string& text) const { return Out().find(text) != std::string::npos; }
};

Program Spawn(const std::string& name, const std::string& folder, const std::string& script, uint16_t directoryPort,
              int seed, const std::string& codeFile = "", int clockSecond = -1, int frameMs = 1) {
  Program p;
  p.name = name;
  p.out = folder + "/" + name + ".out";
  std::ofstream(folder + "/" + name + ".txt") << script;
  p.pid = fork();
  if (p.pid == 0) {
    setenv("TOWERS_PAIR_OUT", p.out.c_str(), 1);
    setenv("TOWERS_PAIR_SCRIPT", (folder + "/" + name + ".txt").c_str(), 1);
    setenv("TOWERS_PAIR_DATA", (folder + "/" + name).c_str(), 1);
    setenv("TOWERS_PAIR_SEED", std::to_string(seed).c_str(), 1);
    if (!codeFile.empty()) setenv("TOWERS_PAIR_CODE", codeFile.c_str(), 1);
    if (clockSecond >= 0) setenv("TOWERS_PAIR_SECOND", std::to_string(clockSecond).c_str(), 1);
    setenv("TOWERS_PAIR_FRAME_MS", std::to_string(frameMs).c_str(), 1);
    setenv("TOWERS_MATCH_DIRECTORY", ("127.0.0.1:" + std::to_string(directoryPort)).c_str(), 1);
    setenv("TOWERS_GAME_PORT", "0", 1);
    setenv("TOWERS_GAME_ADDRESS", "127.0.0.1", 1);
    execl("/proc/self/exe", "game_app_tests", "--gtest_filter=OnlinePairSeat.Run", static_cast<char*>(nullptr));
    _exit(127);
  }
  return p;
}

// The last step a script echoed ("step NAME").
std::string LastStep(const std::string& out) {
  const std::size_t at = out.rfind("step ");
  if (at == std::string::npos) return "(none)";
  return out.substr(at + 5, out.find('\n', at) - at - 5);
}

// What the people tap, in pieces a journey strings together.
constexpr const char* kOnlineMenu = R"(until object OnlineModeButton 600
wait 120
tap OnlineModeButton
wait 300
echo step online menu
)";
constexpr const char* kQuick = R"(tap QuickMatch
echo step quick
until scene PreMatch 300
)";
constexpr const char* kCreate = R"(tap FriendMatch
wait 200
tap Create
until scene PreMatch 300
echo step code made
)";
// The joiner's code is put in where "CODE" stands.
constexpr const char* kJoin = R"(tap FriendMatch
wait 200
tap Code
type "CODE"
tap Join
until scene PreMatch 300
)";
constexpr const char* kPaired = R"(until setting online.preMatch "True" 200000
echo step paired
wait 10
until object VariantChoiceScreen 600
)";
// In a friend match: once the creator has sent the joiner its variant (the
// second when the creator sets the cards up, the first when it chooses).
constexpr const char* kJoinerChooses = R"(until setting online.variant.assigned "variant.second" 200000
seconds 1
)";
constexpr const char* kJoinerSetsUp = R"(until setting online.variant.assigned "variant.first" 200000
seconds 1
)";
// The device that sets the cards up (it waits while the other chooses).
constexpr const char* kSetsUp = R"(seconds 1.5
touch SetupItem*0
seconds 0.6
tap PageSwitchButton
seconds 0.6
touch SetupItem*1
seconds 0.6
tap ConfirmButton
echo step cards sent
)";
constexpr const char* kChooses = R"(until object ChoicePanel 200000
seconds 0.5
tap ChooseSecond
seconds 0.5
tap ConfirmChoice
echo step card chosen
)";
constexpr const char* kInMatch = R"(until scene OnlineMatch 200000
until object Board 600
echo step in the match
)";
// The match under way: its cards dealt and its rules match made. A leave
// before that rates nobody, so a row that expects a rated leave waits for
// it here rather than for a time that a loaded machine may not meet.
constexpr const char* kUnderWay = "until board 0 1200\n";
// A person who is told the other left: the online menu's popup says so.
constexpr const char* kTold = R"(until text MessagePopup/Message "opponent" 200000
echo step told
)";

std::string Join(std::initializer_list<const char*> parts) {
  std::string s;
  for (const char* p : parts) s += p;
  return s;
}

// How a journey's leaver goes: by the screens (its script says "step
// left"), its program killed, or its program stopped (its connection open
// and silent, as when the network is cut or the program hangs).
enum class Goes { ByTheScreens, Killed, Stopped };

struct Journey {
  const char* name;
  bool friendMatch;
  int clockSecond;  // a friend match's creator: odd chooses, even sets the cards up
  std::string first, second;  // the first program's script (the host), the second's
  // Who ends it early (1 the first, 2 the second, 0 nobody) and how.
  int leaver;
  Goes goes = Goes::ByTheScreens;
  // Both programs start at once and ask for a quick match at once: the
  // directory answers neither until both have asked (within its answer
  // time), so that both find no match listed.
  bool together = false;
  double toldWithin = 15.0;  // seconds from the leave to the words
  // Whole matches both play to their end, each holding the same moves on
  // both sides.
  int wholeMatches = 0;
  // A killed or stopped leaver goes once both programs have printed this.
  const char* goesAfter = "step in the match";
  // The second program's shortest frame in milliseconds: a slower device.
  int secondFrameMs = 1;
};

// The "moves" lines a program printed, one for each match it played to its end.
std::vector<std::string> MovesOf(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("moves", 0) == 0) lines.push_back(line);
  return lines;
}

class OnlinePairsJourney : public ::testing::TestWithParam<Journey> {};

TEST_P(OnlinePairsJourney, BothProgramsEndAndTheOneWhoStaysIsToldInWords) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two programs under AddressSanitizer: too slow for the journey's bound";
#endif
  const Journey& j = GetParam();
  platform::testing::ScopedEngine engine;
  platform::MatchDirectoryServer directory;
  ASSERT_EQ(directory.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
  const std::string folder = engine.dataFolder(), codeFile = folder + "/code.txt";
  const auto start = Clock::now();
  Program programs[2];
  programs[0] = Spawn("first", folder, j.first, directory.listenPort(), 1, j.friendMatch ? codeFile : "", j.clockSecond);
  if (j.together) programs[1] = Spawn("second", folder, j.second, directory.listenPort(), 2, "", -1, j.secondFrameMs);
  Clock::time_point left{}, firstAsked{}, bothAsked{};
  std::size_t mostMatches = 0;
  // Two matches in a row take twice the time.
  const auto kBound = std::chrono::seconds(j.wholeMatches >= 2 ? 300 : 150);
  while (!(programs[0].done && programs[1].done) && Clock::now() - start < kBound) {
    // Held together: the directory waits for both requests (at most 3 s).
    // Held together: the directory answers nobody until both have asked
    // (a second after both taps, at most 3.5 s after the first: its
    // answers are awaited 5 s).
    bool hold = false;
    if (j.together) {
      const bool a = programs[0].Printed("step quick"), b = programs[1].Printed("step quick");
      if (firstAsked == Clock::time_point{} && (a || b)) firstAsked = Clock::now();
      if (bothAsked == Clock::time_point{} && a && b) bothAsked = Clock::now();
      const auto now = Clock::now();
      hold = firstAsked == Clock::time_point{} ||
             ((bothAsked == Clock::time_point{} || now - bothAsked < std::chrono::seconds(1)) &&
              now - firstAsked < std::chrono::milliseconds(3500));
    }
    if (!hold) directory.Poll();
    mostMatches = std::max(mostMatches, directory.directory().matchCount());
    // The second person starts once the first one's match is listed (a
    // friend match: once its code is made, and types it).
    if (programs[1].pid < 0 && directory.directory().matchCount() == 1) {
      std::string second = j.second;
      if (j.friendMatch) {
        const std::string code = ReadAll(codeFile);
        if (code.empty()) continue;
        second.replace(second.find("CODE"), 4, code);
      }
      programs[1] = Spawn("second", folder, second, directory.listenPort(), 2, "", -1, j.secondFrameMs);
    }
    for (Program& p : programs) {
      if (p.pid > 0 && !p.done) p.done = waitpid(p.pid, &p.status, WNOHANG) == p.pid;
    }
    if (j.goes != Goes::ByTheScreens && left == Clock::time_point{} && programs[1].pid > 0 &&
        programs[1].Printed(j.goesAfter) && programs[0].Printed(j.goesAfter)) {
      kill(programs[j.leaver - 1].pid, j.goes == Goes::Killed ? SIGKILL : SIGSTOP);
      left = Clock::now();
    }
    // A stopped program is done for this journey once the other has ended.
    if (j.goes == Goes::Stopped && left != Clock::time_point{} && programs[2 - j.leaver].done) break;
    if (j.goes == Goes::ByTheScreens && j.leaver > 0 && left == Clock::time_point{} && programs[j.leaver - 1].pid > 0 &&
        programs[j.leaver - 1].Printed("step left"))
      left = Clock::now();
    if (programs[0].done && programs[1].pid < 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto ended = Clock::now();
  if (left != Clock::time_point{})
    std::printf("%s: the one who stays ended %.1f s after the leave\n", j.name,
                std::chrono::duration<double>(ended - left).count());
  for (int i = 0; i < 2; ++i) {
    Program& p = programs[i];
    if (p.pid <= 0 || p.done) continue;
    kill(p.pid, SIGKILL), waitpid(p.pid, &p.status, 0);
    // The stopped program has done its part once the other has ended.
    p.done = j.goes == Goes::Stopped && j.leaver == i + 1 && left != Clock::time_point{};
  }
  // On request both programs' data folders (their match logs) are kept there.
  if (const char* keep = std::getenv("TOWERS_PAIR_KEEP")) {
    std::error_code ignored;
    std::filesystem::copy(folder, keep, std::filesystem::copy_options::recursive, ignored);
  }
  std::string report;
  for (const Program& p : programs)
    report += "\n" + p.name + " stood after step '" + LastStep(p.Out()) + "'; it printed:\n" + p.Out();
  ASSERT_GT(programs[1].pid, 0) << "the first program's match never showed in the directory" << report;
  ASSERT_TRUE(programs[0].done && programs[1].done) << "a program did not end within " << kBound.count() << " s" << report;
  for (int i = 0; i < 2; ++i) {
    if (j.goes != Goes::ByTheScreens && j.leaver == i + 1) continue;
    EXPECT_TRUE(WIFEXITED(programs[i].status) && WEXITSTATUS(programs[i].status) == 0) << programs[i].name << report;
  }
  if (j.leaver > 0) {
    const Program& stays = programs[2 - j.leaver];
    ASSERT_NE(left, Clock::time_point{}) << report;
    EXPECT_TRUE(stays.Printed("step told")) << report;
    // Told within a few seconds of the leave (the program's own bound is
    // its frames; this one is the person's).
    EXPECT_LT(std::chrono::duration<double>(ended - left).count(), j.toldWithin) << report;
  }
  const std::vector<std::string> firstMoves = MovesOf(programs[0].Out()), secondMoves = MovesOf(programs[1].Out());
  EXPECT_EQ(firstMoves.size(), static_cast<std::size_t>(j.wholeMatches)) << report;
  EXPECT_EQ(firstMoves, secondMoves) << "the two sides' matches differ" << report;
  // Asked at once, both made a match, and still they met.
  if (j.together) {
    EXPECT_EQ(mostMatches, 2u) << "the two did not ask at once" << report;
  }
  std::printf("%s: %.1f s\n", j.name, std::chrono::duration<double>(ended - start).count());
}

// Leaving the running match from its options: the question, then Leave.
constexpr const char* kLeavesByTheOptions = R"(until usable OptionsButton 2000
tap OptionsButton
wait 60
tap Leave
wait 60
tap Confirm
echo step left
until scene Menu 20000
)";
constexpr const char* kLeavesBeforeTheCards = "seconds 1\ntap VariantLeave\necho step left\nuntil scene Menu 20000\n";
// The match played to its end by this device's seat, and its end panel.
constexpr const char* kPlaysToTheEnd = R"(play 1 200
until object EndPanel(Clone) 6000
seconds 1
echo step end panel
)";
// "Play again" on the end panel: a fresh board with no move on it.
constexpr const char* kPlaysAgain = R"(tap EndPanel(Clone)/PlayAgain
echo step play again
until gone EndPanel(Clone) 600
until board 0 20000
echo step next match
)";
// The online menu's "Host or join" and a role on the role screen.
constexpr const char* kHosts = R"(tap HostOrJoin
until usable HostButton 120
tap HostButton
echo step quick
until scene PreMatch 300
)";
constexpr const char* kJoins = R"(tap HostOrJoin
until usable JoinButton 120
tap JoinButton
echo step quick
until scene PreMatch 300
)";
constexpr const char* kHostRole = "expect setting online.role \"host\"\n";
constexpr const char* kGuestRole = "expect setting online.role \"client\"\n";
// The paired screens' Leave, on the pre-match screen (no card set up yet).
constexpr const char* kLeavesOnThePreMatchScreen = "seconds 1\ntap VariantLeave\necho step left\nuntil scene Menu 20000\n";
const Journey kJourneys[] = {
    // The guest leaves on the pre-match screen before any card is set up.
    {"QuickMatchGuestLeavesBeforeTheCards", false, -1, Join({kOnlineMenu, kQuick, kPaired, kTold}),
     Join({kOnlineMenu, kQuick, kPaired, kLeavesBeforeTheCards}), 2},
    // The host leaves from its card set-up (its variant screen is hidden,
    // its Leave is not).
    {"QuickMatchHostLeavesFromTheCardSetUp", false, -1, Join({kOnlineMenu, kQuick, kPaired, kLeavesBeforeTheCards}),
     Join({kOnlineMenu, kQuick, kPaired, kTold}), 1},
    // The guest leaves while choosing its card.
    {"QuickMatchGuestLeavesWhileChoosing", false, -1, Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kTold}),
     Join({kOnlineMenu, kQuick, kPaired, "until object ChoicePanel 200000\nseconds 0.5\ntap VariantLeave\necho step left\n"
                                         "until scene Menu 20000\n"}),
     2},
    // The guest's program ends while it chooses its card, as when its
    // window is closed: the host, on its set-up, is told.
    {"QuickMatchGuestQuitsWhileChoosing", false, -1, Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kTold}),
     Join({kOnlineMenu, kQuick, kPaired, "until object ChoicePanel 200000\nseconds 0.5\necho step left\nquit\n"}), 2},
    // The host's program ends on the pre-match screen before any card is
    // set up: the guest is told.
    {"QuickMatchHostQuitsBeforeTheCards", false, -1, Join({kOnlineMenu, kQuick, kPaired, "seconds 1\necho step left\nquit\n"}),
     Join({kOnlineMenu, kQuick, kPaired, kTold}), 1},
    // Both ask for a quick match at the same moment and both find none
    // listed: one of them withdraws its match and joins the other's.
    {"QuickMatchBothAskAtOnce", false, -1, Join({kOnlineMenu, kQuick, kPaired, kLeavesBeforeTheCards}),
     Join({kOnlineMenu, kQuick, kPaired, kTold}), 1, Goes::ByTheScreens, true},
    // The guest leaves the running match from its options: the host is
    // told, and each records the forfeit (a first rated match from 1500:
    // the one who stays wins 20, the one who leaves loses 20).
    {"QuickMatchGuestLeavesFromTheOptionsInTheMatch", false, -1,
     Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kInMatch, kTold,
           "expect setting online.rating \"1520\"\nexpect setting online.ratedCount \"1\"\n"}),
     Join({kOnlineMenu, kQuick, kPaired, kChooses, kInMatch, kUnderWay, kLeavesByTheOptions,
           "expect setting online.rating \"1480\"\nexpect setting online.ratedCount \"1\"\n"}),
     2},
    // A whole match to its end on both sides, each rated once, both end
    // panels shown; the host leaves from its panel and the guest, still on
    // its own, is told.
    {"QuickMatchPlayedToItsEndThenTheHostLeavesFromItsPanel", false, -1,
     Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kInMatch, kPlaysToTheEnd,
           "until setting online.ratedCount \"1\" 600\ntap EndPanel(Clone)/Leave\necho step left\nuntil scene Menu 20000\n"}),
     Join({kOnlineMenu, kQuick, kPaired, kChooses, kInMatch, kPlaysToTheEnd, "until setting online.ratedCount \"1\" 600\n",
           kTold, "expect setting online.ratedCount \"1\"\n"}),
     1, Goes::ByTheScreens, false, 15.0, 1},
    // The same on a guest whose frames take four times as long, as on a
    // slower or busier machine: the host's leave from its panel comes before
    // the guest's own end panel is up. The guest sees its panel first (the
    // leave waits for it), then is told.
    {"QuickMatchPlayedToItsEndThenTheHostLeavesBeforeTheGuestsPanelIsUp", false, -1,
     Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kInMatch, kPlaysToTheEnd,
           "until setting online.ratedCount \"1\" 600\ntap EndPanel(Clone)/Leave\necho step left\nuntil scene Menu 20000\n"}),
     Join({kOnlineMenu, kQuick, kPaired, kChooses, kInMatch, kPlaysToTheEnd, "until setting online.ratedCount \"1\" 600\n",
           kTold, "expect setting online.ratedCount \"1\"\n"}),
     1, Goes::ByTheScreens, false, 15.0, 1, "step in the match", 4},
    // Both play a match to its end and both press "Play again": the next
    // match starts on both sides and is played to its end as well, each
    // rated once per match; then the host leaves from its second panel.
    {"QuickMatchBothPlayAgainAndPlayTheNextMatchToItsEnd", false, -1,
     Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kInMatch, kPlaysToTheEnd, "until setting online.ratedCount \"1\" 600\n",
           kPlaysAgain, kPlaysToTheEnd,
           "until setting online.ratedCount \"2\" 600\nseconds 1\nexpect setting online.ratedCount \"2\"\n"
           "tap EndPanel(Clone)/Leave\necho step left\nuntil scene Menu 20000\n"}),
     Join({kOnlineMenu, kQuick, kPaired, kChooses, kInMatch, kPlaysToTheEnd, "until setting online.ratedCount \"1\" 600\n",
           kPlaysAgain, kPlaysToTheEnd, "until setting online.ratedCount \"2\" 600\n", kTold,
           "expect setting online.ratedCount \"2\"\n"}),
     1, Goes::ByTheScreens, false, 15.0, 2},
    // The host presses "Play again", the guest leaves from its panel: the
    // host is told, and the match it began alone rates nobody.
    {"QuickMatchHostPlaysAgainTheGuestLeaves", false, -1,
     Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kInMatch, kPlaysToTheEnd, "until setting online.ratedCount \"1\" 600\n",
           "tap EndPanel(Clone)/PlayAgain\necho step play again\n", kTold, "expect setting online.ratedCount \"1\"\n"}),
     Join({kOnlineMenu, kQuick, kPaired, kChooses, kInMatch, kPlaysToTheEnd, "until setting online.ratedCount \"1\" 600\n",
           "until object EndPanel(Clone)/OtherPlaysAgain 20000\nseconds 0.5\ntap EndPanel(Clone)/Leave\necho step left\nuntil scene Menu 20000\n"
           "expect setting online.ratedCount \"1\"\n"}),
     2, Goes::ByTheScreens, false, 15.0, 1},
    // The guest presses "Play again" first (its count reaches a host still
    // on its end panel), the host leaves: the guest is told, nobody rated.
    {"QuickMatchGuestPlaysAgainTheHostLeaves", false, -1,
     Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kInMatch, kPlaysToTheEnd, "until setting online.ratedCount \"1\" 600\n",
           "until object EndPanel(Clone)/OtherPlaysAgain 20000\nseconds 0.5\ntap EndPanel(Clone)/Leave\necho step left\nuntil scene Menu 20000\n"
           "expect setting online.ratedCount \"1\"\n"}),
     Join({kOnlineMenu, kQuick, kPaired, kChooses, kInMatch, kPlaysToTheEnd, "until setting online.ratedCount \"1\" 600\n",
           "tap EndPanel(Clone)/PlayAgain\necho step play again\n", kTold, "expect setting online.ratedCount \"1\"\n"}),
     1, Goes::ByTheScreens, false, 15.0, 1},
    // Into the match; the guest's program is killed there.
    {"QuickMatchGuestKilledInTheMatch", false, -1, Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kInMatch, kTold}),
     Join({kOnlineMenu, kQuick, kPaired, kChooses, kInMatch, "seconds 600\n"}), 2, Goes::Killed},
    // Into the match; the host's program stops (its connection stays open
    // and says nothing): the guest is told once the silence passes its
    // limit.
    {"QuickMatchHostStopsAnsweringInTheMatch", false, -1,
     Join({kOnlineMenu, kQuick, kPaired, kSetsUp, kInMatch, "seconds 600\n"}),
     Join({kOnlineMenu, kQuick, kPaired, kChooses, kInMatch, kTold}), 1, Goes::Stopped, false, 30.0},
    // A friend match whose creator sets the cards up; the joiner's program
    // ends in the match, as when its window is closed.
    {"FriendMatchCreatorSetsUpJoinerQuitsInTheMatch", true, 8,
     Join({kOnlineMenu, kCreate, kPaired, kJoinerChooses, kSetsUp, kInMatch, kTold}),
     Join({kOnlineMenu, kJoin, kPaired, kJoinerChooses, kChooses, kInMatch, "seconds 1\necho step left\nquit\n"}), 2},
    // A friend match whose joiner sets the cards up (the creator chooses);
    // the creator's program is killed in the match.
    {"FriendMatchJoinerSetsUpCreatorKilledInTheMatch", true, 7,
     Join({kOnlineMenu, kCreate, kPaired, kJoinerSetsUp, kChooses, kInMatch, "seconds 600\n"}),
     Join({kOnlineMenu, kJoin, kPaired, kJoinerSetsUp, kSetsUp, kInMatch, kTold}), 1, Goes::Killed},
    // One hosts and the other joins on the role screen: each holds the role
    // it took; into the match, where the guest's program is killed.
    {"RoleScreenHostAndGuestPlayIntoTheMatchThenTheGuestIsKilled", false, -1,
     Join({kOnlineMenu, kHosts, kPaired, kHostRole, kSetsUp, kInMatch, kTold}),
     Join({kOnlineMenu, kJoins, kPaired, kGuestRole, kChooses, kInMatch, "seconds 600\n"}), 2, Goes::Killed},
    // The host's program is killed on the pre-match screen, before any card:
    // the guest is told.
    {"QuickMatchHostKilledBeforeTheCards", false, -1, Join({kOnlineMenu, kQuick, kPaired, "echo step before the cards\nseconds 600\n"}),
     Join({kOnlineMenu, kQuick, kPaired, "echo step before the cards\n", kTold}), 1, Goes::Killed, false, 15.0, 0,
     "step before the cards"},
    // A friend match: the joiner leaves on the pre-match screen before any
    // card is set up; the creator is told.
    {"FriendMatchJoinerLeavesBeforeTheCards", true, 8, Join({kOnlineMenu, kCreate, kPaired, kTold}),
     Join({kOnlineMenu, kJoin, kPaired, kLeavesOnThePreMatchScreen}), 2},
    // A friend match: the creator sets the cards up and leaves while the
    // joiner chooses; the joiner is told.
    {"FriendMatchCreatorLeavesWhileTheJoinerChooses", true, 8,
     Join({kOnlineMenu, kCreate, kPaired, kJoinerChooses, kSetsUp, "seconds 1\ntap VariantLeave\necho step left\nuntil scene Menu 20000\n"}),
     Join({kOnlineMenu, kJoin, kPaired, kJoinerChooses, "until object ChoicePanel 200000\n", kTold}), 1},
    // A friend match whose creator chooses (its device hosts the second
    // seat) played to its end; the creator leaves from its end panel and
    // the joiner, still on its own, is told.
    {"FriendMatchCreatorChoosesPlayedToItsEndThenTheCreatorLeavesFromItsPanel", true, 7,
     Join({kOnlineMenu, kCreate, kPaired, kJoinerSetsUp, kChooses, kInMatch, kPlaysToTheEnd,
           "tap EndPanel(Clone)/Leave\necho step left\nuntil scene Menu 20000\n"}),
     Join({kOnlineMenu, kJoin, kPaired, kJoinerSetsUp, kSetsUp, kInMatch, kPlaysToTheEnd, kTold}),
     1, Goes::ByTheScreens, false, 15.0, 1},
    // A friend match played to its end; the joiner leaves from its end
    // panel and the creator, still on its own, is told.
    {"FriendMatchPlayedToItsEndThenTheJoinerLeavesFromItsPanel", true, 8,
     Join({kOnlineMenu, kCreate, kPaired, kJoinerChooses, kSetsUp, kInMatch, kPlaysToTheEnd, kTold}),
     Join({kOnlineMenu, kJoin, kPaired, kJoinerChooses, kChooses, kInMatch, kPlaysToTheEnd,
           "tap EndPanel(Clone)/Leave\necho step left\nuntil scene Menu 20000\n"}),
     2, Goes::ByTheScreens, false, 15.0, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, OnlinePairsJourney, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<Journey>& info) { return std::string(info.param.name); });

#ifdef TOWERS_MATCH_DIRECTORY_PROGRAM
// The match directory program, on a port of loopback the system picks (the
// first line it prints names it); stopped as a person stops it, killed if
// it does not end within a bound.
class DirectoryProgram {
 public:
  DirectoryProgram() {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      execl(TOWERS_MATCH_DIRECTORY_PROGRAM, "towers_match_directory", "--address", "127.0.0.1", "--port", "0",
            "--seconds", "600", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    std::string line;
    for (const auto until = Clock::now() + std::chrono::seconds(20);
         line.find('\n') == std::string::npos && Clock::now() < until;) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    // "Match directory listening on 127.0.0.1 port N."
    const std::size_t at = line.find(" port ");
    if (at != std::string::npos) port_ = static_cast<uint16_t>(std::atoi(line.c_str() + at + 6));
  }
  ~DirectoryProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      bool ended = false;
      for (const auto until = Clock::now() + std::chrono::seconds(5); !ended && Clock::now() < until;) {
        ended = waitpid(pid_, &status, WNOHANG) == pid_;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (!ended) kill(pid_, SIGKILL), waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) close(out_);
  }
  DirectoryProgram(const DirectoryProgram&) = delete;
  DirectoryProgram& operator=(const DirectoryProgram&) = delete;
  uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  uint16_t port_ = 0;
};

// A squatter's own listener: the system takes every connection to it (its
// backlog), and nobody ever says a word there.
class SilentPort {
 public:
  explicit SilentPort(uint32_t address) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    socklen_t length = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 128) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~SilentPort() {
    if (fd_ >= 0) close(fd_);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A squatter lists matches named as this version's public matches are, at
// its own silent listeners, on the match directory program: 60 connections
// from four addresses, 4 matches each, and as many again while the real
// guest searches. None is listed (each creator is told why); the real host
// hosts on the role screen and the real guest, joining, finds it.
// What each program printed and the step it stood after, for a failure's
// message.
std::string ReportOf(const Program (&programs)[2]) {
  std::string report;
  for (const Program& p : programs)
    report += "\n" + p.name + " stood after step '" + LastStep(p.Out()) + "'; it printed:\n" + p.Out();
  return report;
}

// Runs `pump` until both programs have ended or `bound` has passed since
// `start`, ends any still running, and returns their report.
std::string RunBothToTheirEnd(Program (&programs)[2], Clock::time_point start, std::chrono::seconds bound,
                              const std::function<void()>& pump) {
  while (!(programs[0].done && programs[1].done) && Clock::now() - start < bound) {
    pump();
    for (Program& p : programs)
      if (!p.done) p.done = waitpid(p.pid, &p.status, WNOHANG) == p.pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (Program& p : programs)
    if (!p.done && p.pid > 0) kill(p.pid, SIGKILL), waitpid(p.pid, &p.status, 0);
  return ReportOf(programs);
}

TEST(OnlineSquatJourney, MatchesAtPortsThatSayNothingAreNeverListedAndTheRealGuestFindsTheRealHost) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two programs under AddressSanitizer: too slow for the journey's bound";
#endif
  platform::testing::ScopedEngine engine;
  const std::string folder = engine.dataFolder();
  DirectoryProgram directory;
  ASSERT_NE(directory.port(), 0) << "the match directory program did not say where it listens";
  const std::string squatName = game::OnlineMatchmaker::PublicMatchName("squat", "1500");
  std::vector<std::unique_ptr<SilentPort>> silent;
  std::vector<std::unique_ptr<platform::nettest::RawTcpPeer>> squatters;
  uint32_t nextId = 0;
  std::size_t sent = 0;
  auto squat = [&] {
    for (std::size_t c = 0; c < squatters.size(); ++c)
      for (int i = 0; i < 4; ++i) {
        platform::MatchService::Request q;
        q.kind = platform::MatchService::Kind::Create;
        q.name = squatName;
        q.port = silent[c % silent.size()]->port();
        q.domain = 1;
        sent += squatters[c]->Send(platform::net::EncodeMatchRequest(++nextId, q));
      }
  };
  for (uint32_t last = 2; last <= 5; ++last) {
    const uint32_t address = htonl(0x7f000000 + last);  // 127.0.0.2 to 127.0.0.5
    silent.push_back(std::make_unique<SilentPort>(address));
    ASSERT_NE(silent.back()->port(), 0);
  }
  for (int c = 0; c < 60; ++c) {
    squatters.push_back(std::make_unique<platform::nettest::RawTcpPeer>(directory.port(), 0, htonl(INADDR_LOOPBACK),
                                                                       htonl(0x7f000002 + c % 4)));
    ASSERT_TRUE(squatters.back()->connected());
  }
  // Fifteen connections an address (within its share, so none is closed),
  // each naming the silent port of its own address.
  squat();
  auto answers = [&] {
    std::size_t n = 0;
    for (auto& s : squatters) {
      s->Read(0);
      n += s->frames.size();
    }
    return n;
  };
  // Every create is answered once its check is over (a few seconds).
  for (const auto until = Clock::now() + std::chrono::seconds(30); answers() < sent && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(answers(), sent) << "the directory did not answer every create";
  const std::size_t firstRound = sent;
  // What a guest sees: the listed matches of every page.
  auto observer = std::make_unique<platform::nettest::RawTcpPeer>(directory.port());
  ASSERT_TRUE(observer->connected());
  auto listed = [&] {
    std::vector<platform::MatchInfoSnapshot> all;
    platform::nettest::RawTcpPeer& peer = *observer;
    for (int page = 0; page < 50; ++page) {
      platform::MatchService::Request q;
      q.page = page;
      q.domain = 1;
      const std::size_t before = peer.frames.size();
      if (!peer.Send(platform::net::EncodeMatchRequest(++nextId, q))) break;
      for (const auto until = Clock::now() + std::chrono::seconds(10);
           peer.frames.size() == before && peer.connected() && Clock::now() < until;)
        peer.Read(10);
      if (peer.frames.size() == before) break;
      uint32_t id = 0;
      const platform::MatchAnswer a = platform::net::DecodeMatchAnswer(peer.frames.back(), id);
      all.insert(all.end(), a.list.begin(), a.list.end());
      if (a.list.size() < static_cast<std::size_t>(q.pageSize)) break;
    }
    return all;
  };
  const auto squatsListed = [&] {
    const auto all = listed();
    return std::count_if(all.begin(), all.end(), [&](const auto& m) { return m.name == squatName; });
  };
  EXPECT_EQ(squatsListed(), 0) << "a squatter's silent port was listed";

  Program programs[2];
  programs[0] = Spawn("host", folder, Join({kOnlineMenu, kHosts, kPaired, kHostRole, kTold}), directory.port(), 1);
  const auto start = Clock::now();
  const auto kBound = std::chrono::seconds(150);
  // The guest starts once the host's match is listed; the squatter tries again then.
  for (bool hostListed = false; !hostListed && Clock::now() - start < kBound && !programs[0].done;) {
    const auto all = listed();
    hostListed = std::any_of(all.begin(), all.end(), [&](const auto& m) { return m.name != squatName; });
    programs[0].done = waitpid(programs[0].pid, &programs[0].status, WNOHANG) == programs[0].pid;
    if (!hostListed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  squat();
  programs[1] = Spawn("guest", folder, Join({kOnlineMenu, kJoins, kPaired, kGuestRole, kLeavesOnThePreMatchScreen}),
                      directory.port(), 2);
  const auto guestStart = Clock::now();
  Clock::time_point asked{}, paired{};
  const std::string report = RunBothToTheirEnd(programs, start, kBound, [&] {
    answers();
    if (asked == Clock::time_point{} && programs[1].Printed("step quick")) asked = Clock::now();
    if (paired == Clock::time_point{} && programs[1].Printed("step paired")) paired = Clock::now();
  });
  ASSERT_TRUE(programs[0].done && programs[1].done) << "a program did not end within " << kBound.count() << " s"
                                                    << report;
  for (const Program& p : programs)
    EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.name << report;
  EXPECT_TRUE(programs[0].Printed("step told")) << report;
  // The second round is answered too, and no create of the squatter is listed.
  for (const auto until = Clock::now() + std::chrono::seconds(30); answers() < sent && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(answers(), sent);
  std::size_t made = 0, told = 0;
  for (auto& s : squatters)
    for (const auto& frame : s->frames) {
      uint32_t id = 0;
      const platform::MatchAnswer a = platform::net::DecodeMatchAnswer(frame, id);
      made += a.success;
      told += a.extendedInfo.find("but no game host answers there") != std::string::npos;
    }
  EXPECT_EQ(made, 0u);
  EXPECT_GT(told, 0u) << "each checked squatter is told why in words";
  observer = std::make_unique<platform::nettest::RawTcpPeer>(directory.port());  // the first may have idled out
  ASSERT_TRUE(observer->connected());
  EXPECT_EQ(squatsListed(), 0);
  const auto seconds = [](Clock::time_point from, Clock::time_point to) {
    return from != Clock::time_point{} && to != Clock::time_point{} ? std::chrono::duration<double>(to - from).count()
                                                                    : -1.0;
  };
  std::printf("squat on the directory program: %zu creates (%zu, then %zu while the guest searched) from %zu "
              "connections, %zu listed, %zu told no game host answers; the guest paired %.2f s after it asked "
              "(%.2f s after its program started)\n",
              sent, firstRound, sent - firstRound, squatters.size(), made, told, seconds(asked, paired),
              seconds(guestStart, paired));
}

// A squatter whose port greeted the directory's check of its match and then
// went, its connection to the directory open and silent: its entry is the
// only one listed. The first person asks for a quick match and joins it:
// it is told in words on the pre-match screen that the match could not be
// joined, and its search goes on (it hosts); the real guest then pairs with
// it, and the directory has closed the squatter's connection.
TEST(OnlineSquatJourney, AJoinOfAMatchWhoseHostWentIsToldInWordsAndTheSearchGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two programs under AddressSanitizer: too slow for the journey's bound";
#endif
  platform::testing::ScopedEngine engine;
  const std::string folder = engine.dataFolder();
  DirectoryProgram directory;
  ASSERT_NE(directory.port(), 0) << "the match directory program did not say where it listens";
  const uint32_t from = htonl(0x7f000002);  // 127.0.0.2
  // The squatter's game port, polled here while its match is checked: it
  // greets the check as a game host's transport does.
  auto greeter = std::make_unique<platform::net::TcpTransport>();
  greeter->set_keepAlive(1000, 15000);
  ASSERT_EQ(greeter->Listen("127.0.0.2", 0), platform::NetworkError::Ok);
  platform::nettest::RawTcpPeer squatter(directory.port(), 0, htonl(INADDR_LOOPBACK), from);
  ASSERT_TRUE(squatter.connected());
  platform::MatchService::Request q;
  q.kind = platform::MatchService::Kind::Create;
  q.name = game::OnlineMatchmaker::PublicMatchName("squat", "1500");
  q.port = greeter->listenPort();
  q.domain = 1;
  ASSERT_TRUE(squatter.Send(platform::net::EncodeMatchRequest(1, q)));
  std::vector<platform::net::TransportEvent> events;
  for (const auto until = Clock::now() + std::chrono::seconds(10); squatter.frames.empty() && Clock::now() < until;) {
    greeter->Poll(events);
    events.clear();
    squatter.Read(10);
  }
  ASSERT_EQ(squatter.frames.size(), 1u) << "the squatter's create was not answered";
  uint32_t id = 0;
  ASSERT_TRUE(platform::net::DecodeMatchAnswer(squatter.frames[0], id).success) << "the squatter's match is not listed";
  greeter->Close();
  greeter.reset();  // it greeted once; its port is gone
  // A join this soon after the host's answer is not checked again: the
  // host starts once a join would be.
  std::this_thread::sleep_for(
      std::chrono::milliseconds(platform::MatchDirectoryServer::Limits{}.joinCheckAfterMs + 100));
  constexpr const char* kToldGone =
      "until text FinderStatus \"That match could not be joined\" 200000\necho step told gone\n";
  Program programs[2];
  programs[0] = Spawn("host", folder, Join({kOnlineMenu, kQuick, kToldGone, kPaired, kHostRole, kTold}),
                      directory.port(), 1);
  // The guest starts once the host has been told and hosts again.
  const auto start = Clock::now();
  const auto kBound = std::chrono::seconds(120);
  while (!programs[0].Printed("step told gone") && Clock::now() - start < kBound &&
         !(programs[0].done = waitpid(programs[0].pid, &programs[0].status, WNOHANG) == programs[0].pid))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  programs[1] = Spawn("guest", folder, Join({kOnlineMenu, kJoins, kPaired, kGuestRole, kLeavesOnThePreMatchScreen}),
                      directory.port(), 2);
  const std::string report = RunBothToTheirEnd(programs, start, kBound, [&] { squatter.Read(0); });
  ASSERT_TRUE(programs[0].done && programs[1].done) << "a program did not end within " << kBound.count() << " s"
                                                    << report;
  for (const Program& p : programs)
    EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.name << report;
  EXPECT_TRUE(programs[0].Printed("step told gone")) << report;
  EXPECT_TRUE(programs[0].Printed("step told\n")) << report;
  EXPECT_TRUE(programs[1].Printed("step paired")) << report;
  squatter.Read(0);
  EXPECT_FALSE(squatter.connected()) << "the squatter whose host went keeps its connection to the directory";
}

// A squatter whose game port greets every connection for ever, as a game
// host's transport does, and never says a word more: it passes every check
// of the directory, and its four matches are listed before any other. The
// real host hosts and the real guest joins: each waits on the squatter's
// port once, passes its other matches over and goes on down the list, and
// the two pair.
TEST(OnlineSquatJourney, AGreetingSquatterListedFirstIsWaitedOnOnceAndTheGuestFindsTheRealHost) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two programs under AddressSanitizer: too slow for the journey's bound";
#endif
  platform::testing::ScopedEngine engine;
  const std::string folder = engine.dataFolder();
  DirectoryProgram directory;
  ASSERT_NE(directory.port(), 0) << "the match directory program did not say where it listens";
  auto greeter = std::make_unique<platform::net::TcpTransport>();
  greeter->set_keepAlive(1000, 15000);
  ASSERT_EQ(greeter->Listen("127.0.0.2", 0), platform::NetworkError::Ok);
  std::vector<platform::net::TransportEvent> events;
  std::size_t greeted = 0;
  const auto greet = [&] {
    greeter->Poll(events);
    for (const auto& e : events) greeted += e.kind == platform::net::TransportEvent::Kind::Connected;
    events.clear();
  };
  platform::nettest::RawTcpPeer squatter(directory.port(), 0, htonl(INADDR_LOOPBACK), htonl(0x7f000002));
  ASSERT_TRUE(squatter.connected());
  for (uint32_t i = 1; i <= 4; ++i) {
    platform::MatchService::Request q;
    q.kind = platform::MatchService::Kind::Create;
    q.name = game::OnlineMatchmaker::PublicMatchName("squat", "1500");
    q.port = greeter->listenPort();
    q.domain = 1;
    ASSERT_TRUE(squatter.Send(platform::net::EncodeMatchRequest(i, q)));
  }
  for (const auto until = Clock::now() + std::chrono::seconds(20); squatter.frames.size() < 4 && Clock::now() < until;) {
    greet();
    squatter.Read(5);
  }
  ASSERT_EQ(squatter.frames.size(), 4u) << "the squatter's creates were not answered";
  for (const auto& frame : squatter.frames) {
    uint32_t id = 0;
    const platform::MatchAnswer a = platform::net::DecodeMatchAnswer(frame, id);
    ASSERT_TRUE(a.success) << "a squatter's match that greets is not listed: " << a.extendedInfo;
  }
  const std::size_t checks = greeted;
  Program programs[2];
  programs[0] = Spawn("host", folder, Join({kOnlineMenu, kHosts, kPaired, kHostRole, kTold}), directory.port(), 1);
  programs[1] = Spawn("guest", folder, Join({kOnlineMenu, kJoins, kPaired, kGuestRole, kLeavesOnThePreMatchScreen}),
                      directory.port(), 2);
  const auto start = Clock::now();
  const auto kBound = std::chrono::seconds(150);
  const std::string report = RunBothToTheirEnd(programs, start, kBound, [&] {
    greet();
    squatter.Read(0);
  });
  ASSERT_TRUE(programs[0].done && programs[1].done) << "a program did not end within " << kBound.count() << " s"
                                                    << report;
  for (const Program& p : programs)
    EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.name << report;
  EXPECT_TRUE(programs[1].Printed("step paired")) << report;
  EXPECT_TRUE(programs[0].Printed("step told")) << report;
  std::printf("greeting squatter: its port greeted %zu connections (%zu the directory's checks before the "
              "programs started); paired and ended in %.2f s\n",
              greeted, checks, std::chrono::duration<double>(Clock::now() - start).count());
}

// Squatters on four addresses, each with as many matches as the directory
// lets an address have, every one at a port of its own that greets every
// connection as a game host's transport does and never says a word more:
// they pass every check and stand listed, named as this version's public
// matches, before either program starts. On the role screen (one hosts,
// one joins) and in a quick match for both, the two real programs pair
// within a bound.
TEST(OnlineSquatJourney, GreetingSquattersOnFourAddressesDoNotKeepTheRealPlayersApart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "two programs under AddressSanitizer: too slow for the journey's bound";
#endif
  struct Case {
    const char* name;
    std::string first, second;
  };
  const Case cases[] = {
      {"role screen", Join({kOnlineMenu, kHosts, kPaired, kHostRole, kTold}),
       Join({kOnlineMenu, kJoins, kPaired, kGuestRole, kLeavesOnThePreMatchScreen})},
      {"quick match", Join({kOnlineMenu, kQuick, kPaired, kTold}),
       Join({kOnlineMenu, kQuick, kPaired, kLeavesOnThePreMatchScreen})},
  };
  constexpr int kAddresses = 4, kMatchesAnAddress = 8, kMatchesAConnection = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedEngine engine;
    const std::string folder = engine.dataFolder();
    DirectoryProgram directory;
    ASSERT_NE(directory.port(), 0) << "the match directory program did not say where it listens";
    std::vector<std::unique_ptr<platform::net::TcpTransport>> greeters;
    std::vector<std::unique_ptr<platform::nettest::RawTcpPeer>> squatters;
    std::vector<platform::net::TransportEvent> events;
    const auto greet = [&] {
      for (auto& g : greeters) {
        g->Poll(events);
        events.clear();
      }
      for (auto& s : squatters) s->Read(0);
    };
    uint32_t id = 0;
    for (int a = 0; a < kAddresses; ++a) {
      const std::string address = "127.0.0." + std::to_string(2 + a);
      for (int k = 0; k < kMatchesAnAddress; ++k) {
        if (k % kMatchesAConnection == 0) {
          squatters.push_back(std::make_unique<platform::nettest::RawTcpPeer>(
              directory.port(), 0, htonl(INADDR_LOOPBACK), htonl(0x7f000002 + static_cast<uint32_t>(a))));
          ASSERT_TRUE(squatters.back()->connected());
        }
        greeters.push_back(std::make_unique<platform::net::TcpTransport>());
        greeters.back()->set_keepAlive(1000, 15000);
        ASSERT_EQ(greeters.back()->Listen(address, 0), platform::NetworkError::Ok);
        platform::MatchService::Request q;
        q.kind = platform::MatchService::Kind::Create;
        q.name = game::OnlineMatchmaker::PublicMatchName("squat", "1500");
        q.port = greeters.back()->listenPort();
        q.domain = 1;
        ASSERT_TRUE(squatters.back()->Send(platform::net::EncodeMatchRequest(++id, q)));
      }
    }
    const auto answered = [&] {
      std::size_t n = 0;
      for (auto& s : squatters) n += s->frames.size();
      return n;
    };
    for (const auto until = Clock::now() + std::chrono::seconds(30); answered() < id && Clock::now() < until;) {
      greet();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(answered(), id) << "the squatter's creates were not answered";
    for (auto& s : squatters)
      for (const auto& frame : s->frames) {
        uint32_t answerId = 0;
        const platform::MatchAnswer a = platform::net::DecodeMatchAnswer(frame, answerId);
        ASSERT_TRUE(a.success) << "a squatter's match that greets is not listed: " << a.extendedInfo;
      }
    Program programs[2];
    programs[0] = Spawn("first", folder, c.first, directory.port(), 1);
    programs[1] = Spawn("second", folder, c.second, directory.port(), 2);
    const auto start = Clock::now();
    const auto kBound = std::chrono::seconds(90);
    Clock::time_point paired{};
    const std::string report = RunBothToTheirEnd(programs, start, kBound, [&] {
      greet();
      if (paired == Clock::time_point{} && programs[0].Printed("step paired") && programs[1].Printed("step paired"))
        paired = Clock::now();
    });
    ASSERT_TRUE(programs[0].done && programs[1].done) << "a program did not end within " << kBound.count() << " s"
                                                      << report;
    for (const Program& p : programs)
      EXPECT_TRUE(WIFEXITED(p.status) && WEXITSTATUS(p.status) == 0) << p.name << report;
    EXPECT_TRUE(programs[0].Printed("step paired") && programs[1].Printed("step paired")) << report;
    EXPECT_TRUE(programs[0].Printed("step told")) << report;
    std::printf("%s, %d greeting squatter matches listed: both paired %.2f s after the programs started\n", c.name,
                kAddresses * kMatchesAnAddress,
                paired != Clock::time_point{} ? std::chrono::duration<double>(paired - start).count() : -1.0);
  }
}
#endif

}  // namespace
}  // namespace game_app
