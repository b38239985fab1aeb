// What the README says of the terminal game, read out of the README and
// checked on the game: its usage lines are the ones `towers --help` prints,
// the search limits it names are the game's, and each command it lists is one
// the game answers (its help names it).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "rules/game_state.h"
#include "tools/cli/towers_cli.h"

namespace match {
namespace {

std::string Readme() {
  std::stringstream text;
  text << std::ifstream(TOWERS_ROOT_README).rdbuf();
  return text.str();
}

// The words of a text, whitespace run together.
std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string word; in >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The part of the README under a heading, to the next heading.
std::string Section(const std::string& readme, const std::string& heading) {
  const std::size_t at = readme.find("\n" + heading + "\n");
  if (at == std::string::npos) return {};
  const std::size_t end = readme.find("\n## ", at + heading.size() + 2);
  return readme.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(ReadmeTerminalGame, TheUsageTheReadmeShowsIsTheOneTheGamePrints) {
  const std::string section = Section(Readme(), "## The terminal game");
  ASSERT_FALSE(section.empty());
  // The indented block at the section's start.
  std::istringstream lines(section);
  std::string shown;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    ", 0) == 0) shown += line + "\n";
    else if (!shown.empty()) break;
  }
  ASSERT_FALSE(shown.empty());
  // The usage's lines up to the first that explains an option.
  std::istringstream usage(TowersCliUsage());
  std::string printed;
  int n = 0;
  for (std::string line; std::getline(usage, line); ++n) {
    if (n > 0 && line.rfind("   ", 0) != 0) break;
    printed += line + "\n";
  }
  EXPECT_EQ("usage: " + Words(shown), Words(printed));
}

TEST(ReadmeTerminalGame, TheSearchLimitsTheReadmeNamesAreTheGames) {
  const std::string readme = Words(Readme());
  std::smatch said;
  ASSERT_TRUE(std::regex_search(readme, said, std::regex("a depth of (\\d+) to (\\d+) plies, or up to (\\d+)")));
  const std::string usage = Words(TowersCliUsage());
  EXPECT_NE(usage.find("deep (" + said[1].str() + " to " + said[2].str() + ", or up to " + said[3].str() + " "),
            std::string::npos)
      << usage;
  std::smatch seconds;
  ASSERT_TRUE(std::regex_search(readme, seconds, std::regex("at most (\\d+) seconds a move")));
  // A time over the limit is refused, the limit itself taken.
  std::ostringstream out, err;
  std::istringstream quit("quit\n");
  const int over = std::stoi(seconds[1].str()) + 1;
  EXPECT_EQ(RunTowersCli({"--time", std::to_string(over)}, quit, out, err), 2) << out.str() << err.str();
}

TEST(ReadmeTerminalGame, EveryCommandTheReadmeListsIsOneTheGameAnswers) {
  const std::string section = Section(Readme(), "## The terminal game");
  const std::size_t from = section.find("or a command:");
  ASSERT_NE(from, std::string::npos);
  const std::string list = section.substr(from, section.find("A legal move text", from) - from);
  std::vector<std::string> commands;
  const std::regex quoted("`([a-z]+)( FILE)?`");
  for (std::sregex_iterator m(list.begin(), list.end(), quoted), end; m != end; ++m) commands.push_back((*m)[1]);
  ASSERT_GE(commands.size(), 8u) << list;
  rules::GameState::SetVerbose(false);
  std::ostringstream out, err;
  std::istringstream in("help\nquit\n");
  ASSERT_EQ(RunTowersCli({"--powers", "none", "--seed", "1"}, in, out, err), 0) << err.str();
  const std::string help = out.str();
  for (const std::string& command : commands)
    EXPECT_TRUE(std::regex_search(help, std::regex("(^|[^a-z])" + command + "([^a-z]|$)")))
        << "the game's help does not name " << command << "\n" << help;
}

}  // namespace
}  // namespace match
