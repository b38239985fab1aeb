// A small program that the exit tests (exit_test.cpp) start: it changes a
// preference and ends in the way named on its command line, so that a second
// run can show whether the change was kept. (Its name ends in .cc so that the
// engine library, made of the folder's .cpp files, leaves it out.)
//
//   exit_child --data-dir DIR return KEY VALUE   set, then return from main
//   exit_child --data-dir DIR exit KEY VALUE     set in a frame, exit() there
//   exit_child --data-dir DIR signal KEY VALUE   set in a frame of Engine::Run,
//                                                 print "ready", wait for a signal
//   exit_child --data-dir DIR read KEY           print the value (or "none")
//   exit_child --data-dir DIR save KEY VALUE     set KEY in a frame, then set
//                                                 KEY.after and Save; print
//                                                 "saved", wait to be killed
//   exit_child --data-dir DIR pause KEY VALUE    the same, with a pause of the
//                                                 program in place of Save
//   exit_child --data-dir DIR nospace KEY VALUE  set KEY, run 2000 frames
//                                                 where no file may grow; print
//                                                 the save failures logged and
//                                                 the problem reported
//   exit_child --data-dir DIR readonly KEY VALUE the same in a folder the
//                                                 program may not write (as
//                                                 root it runs as "nobody")
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "classlib/log.h"

#include "platform/core/core.h"
#include "platform/core/world.h"

namespace {

using namespace platform;

class Setter : public MonoBehaviour {
 public:
  std::string key;
  int value = 0;
  bool exitInFrame = false;
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    PlayerPrefs::SetInt(key, value);
    if (exitInFrame) std::exit(0);
    std::cout << "ready" << std::endl;
  }
};

int Usage() {
  std::cerr << "usage: exit_child --data-dir DIR (return|exit|signal) KEY VALUE | read KEY\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (!DataFolder::ParseCommandLine(argc, argv) || argc < 3) return Usage();
  const std::string mode = argv[1], key = argv[2];
  if (mode == "read") {
    if (PlayerPrefs::HasKey(key)) std::cout << PlayerPrefs::GetInt(key) << std::endl;
    else std::cout << "none" << std::endl;
    return 0;
  }
  if (argc < 4) return Usage();
  const int value = std::atoi(argv[3]);
  if (mode == "save" || mode == "pause") {
    PlayerPrefs::SetInt(key, value);
    Engine::Step();  // the end of the frame hands the change to the writer
    PlayerPrefs::SetInt(key + ".after", value);
    if (mode == "save") PlayerPrefs::Save();
    else Engine::SetApplicationPause(true);
    std::cout << "saved" << std::endl;
    for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 1;  // never killed
  }
  if (mode == "nospace" || mode == "readonly") {
    if (mode == "nospace") {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_FSIZE, &none);
    } else if (::getuid() == 0 && ::setuid(65534) != 0) {
      return 3;
    }
    static std::atomic<int> failures{0};  // the writer thread logs too
    classlib::Log::SetSink([](classlib::LogLevel level, const std::string& line) {
      if (level == classlib::LogLevel::Error && line.find("Preferences not saved") != std::string::npos) ++failures;
    });
    PlayerPrefs::SetInt(key, value);
    for (int i = 0; i < 2000; ++i) {
      PlayerPrefs::SetInt(key, value + i);
      Engine::Step();
    }
    detail::WaitForPrefsWriter();
    const std::string problem = PlayerPrefs::SaveProblem();
    Engine::Shutdown();
    classlib::Log::SetSink(nullptr);
    std::cout << failures.load() << "\n" << problem << std::endl;
    return 0;
  }
  // Only a save at the end keeps the value: no frame saves it on the way.
  PlayerPrefs::SetAutoSave(false);
  if (mode == "return") {
    PlayerPrefs::SetInt(key, value);
    return 0;
  }
  if (mode != "exit" && mode != "signal") return Usage();
  if (mode == "signal") classlib::Log::SetEchoLevel(classlib::LogLevel::Info);  // the test waits for the stop's line
  auto setter = GameObject::New("Setter")->AddComponent<Setter>();
  setter->key = key;
  setter->value = value;
  setter->exitInFrame = mode == "exit";
  RunOptions options;
  options.framesPerSecond = 100;
  options.maxFrames = 100 * 60;  // a minute at most, should the signal never come
  return Engine::Run(options);
}
