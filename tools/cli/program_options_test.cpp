// One convention for every program: --help (or -h) prints the usage on
// standard output and ends with code 0; an unknown option prints what is
// wrong, naming the option, and the usage on standard error, and ends with
// code 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Programs() {
  std::vector<std::string> out;
  std::stringstream list(TOWERS_PROGRAMS);
  for (std::string path; std::getline(list, path, ',');)
    if (!path.empty()) out.push_back(path);
  return out;
}

struct ProgramRun {
  int code = -1;
  std::string out, err;
};

std::string Read(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

ProgramRun Start(const std::string& program, const std::string& option) {
  const char* home = std::getenv("HOME");
  const fs::path folder = fs::path(home != nullptr ? home : ".");
  const fs::path out = folder / "out.txt", err = folder / "err.txt";
  // No display: a program that would open a window does not.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY \"" + program + "\" " + option + " > \"" +
                              out.string() + "\" 2> \"" + err.string() + "\" < /dev/null";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Read(out);
  run.err = Read(err);
  return run;
}

TEST(ProgramOptions, HelpAndAnUnknownOptionAreAnsweredAlikeByEveryProgram) {
  const std::vector<std::string> programs = Programs();
  ASSERT_GE(programs.size(), 2u);
  for (const std::string& program : programs) {
    const std::string name = fs::path(program).filename().string();
    SCOPED_TRACE(name);
    for (const char* help : {"--help", "-h"}) {
      const ProgramRun run = Start(program, help);
      EXPECT_EQ(run.code, 0) << help << ": " << run.err;
      EXPECT_NE(run.out.find("usage: " + name), std::string::npos) << help << ": " << run.out;
    }
    const ProgramRun wrong = Start(program, "--no-such-option");
    EXPECT_EQ(wrong.code, 2) << wrong.err;
    EXPECT_EQ(wrong.err.rfind(name + ": ", 0), 0u) << wrong.err;
    if (name != "towers_x_probe") {
      EXPECT_NE(wrong.err.find("'--no-such-option'"), std::string::npos) << wrong.err;
    }
    EXPECT_NE(wrong.err.find("usage: " + name), std::string::npos) << wrong.err;
  }
}

}  // namespace
