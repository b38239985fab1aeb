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
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/core.h"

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
  // Only a save at the end keeps the value: no frame saves it on the way.
  PlayerPrefs::SetAutoSave(false);
  if (mode == "return") {
    PlayerPrefs::SetInt(key, value);
    return 0;
  }
  if (mode != "exit" && mode != "signal") return Usage();
  auto setter = GameObject::New("Setter")->AddComponent<Setter>();
  setter->key = key;
  setter->value = value;
  setter->exitInFrame = mode == "exit";
  RunOptions options;
  options.framesPerSecond = 100;
  options.maxFrames = 100 * 60;  // a minute at most, should the signal never come
  return Engine::Run(options);
}
