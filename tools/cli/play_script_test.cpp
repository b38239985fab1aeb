// ./play without a display starts the terminal game: the options only the
// window game takes are left out with a word, the others reach the terminal
// game. The script runs from a copy in the test's folder, beside stand-ins
// for the installer, CMake and the terminal game, so nothing is installed or
// built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

struct PlayRun {
  int code = -1;
  std::string arguments;  // what the terminal game was started with
  std::string errors;
};

PlayRun RunPlay(const std::string& options) {
  // The test main's HOME is a temporary folder of this program's own.
  const char* home = std::getenv("HOME");
  const fs::path root = fs::path(home != nullptr ? home : ".") / "play-copy";
  fs::create_directories(root);
  fs::copy_file(TOWERS_PLAY_SCRIPT, root / "play", fs::copy_options::overwrite_existing);
  Write(root / "cmake" / "install-missing.sh", "exit 0\n");
  Write(root / "bin" / "cmake", "#!/bin/sh\nexit 0\n");
  Write(root / "build" / "tools" / "towers",
        "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY PATH=\"" + (root / "bin").string() +
                              ":$PATH\" sh \"" + (root / "play").string() + "\" " + options + " 2> \"" +
                              (root / "errors").string() + "\"";
  PlayRun run;
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.arguments = Read(root / "build" / "tools" / "arguments");
  run.errors = Read(root / "errors");
  return run;
}

TEST(PlayScript, WithoutADisplayTheTerminalGameStartsWithoutTheWindowsOptions) {
  const PlayRun run = RunPlay("--data-dir '/tmp/towers try' --level 3 --fast --size 800x600 --seed 4");
  EXPECT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.arguments, "[--level][3][--seed][4]");
  EXPECT_NE(run.errors.find("no display"), std::string::npos) << run.errors;
  for (const char* word : {"--data-dir /tmp/towers try' left out", "--fast: left out", "--size 800x600' left out"})
    EXPECT_NE(run.errors.find(word), std::string::npos) << word << "\n" << run.errors;
}

TEST(PlayScript, TheTerminalsOwnOptionsPassAsTheyAre) {
  const PlayRun run = RunPlay("--terminal --powers 'Plain,Plain' --help");
  EXPECT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.arguments, "[--powers][Plain,Plain][--help]");
  EXPECT_EQ(run.errors.find("left out"), std::string::npos) << run.errors;
}

}  // namespace
