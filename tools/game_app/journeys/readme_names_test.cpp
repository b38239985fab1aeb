// The names tools/README.md lists for each screen of its journey are on that
// screen: each is there (an active object) once the screen is reached, so a
// person who writes a script from the table taps what is there.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

// The rows of the table after the line that introduces `names`: scene name
// to the backticked names of its row ("A to B" gives both ends).
std::map<std::string, std::vector<std::string>> NamesOfTheReadme() {
  std::ifstream in(TOWERS_TOOLS_README);
  std::map<std::string, std::vector<std::string>> rows;
  bool table = false;
  const std::regex quoted("`([^`]+)`");
  for (std::string line; std::getline(in, line);) {
    if (!table) {
      table = line.starts_with("`names` prints");
      continue;
    }
    if (!rows.empty() && !line.starts_with("|")) break;
    if (!line.starts_with("| `")) continue;
    std::vector<std::string> names;
    for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m) names.push_back((*m)[1]);
    if (names.empty()) continue;
    const std::string scene = names.front();
    names.erase(names.begin());
    std::vector<std::string> kept;
    for (const std::string& n : names)
      if (n != "touch") kept.push_back(n);  // the command the row mentions
    rows[scene] = kept;
  }
  return rows;
}

// How the journey reaches each screen (as the README's journey does).
const std::map<std::string, std::string>& Roads() {
  static const std::map<std::string, std::string> roads = {
      {"Title", "until scene Title 60\nseconds 9.5\n"},
      {"Menu", "until scene Title 60\nseconds 9.5\ntap PlayButton\nuntil scene Menu 120\nseconds 1.5\n"},
      {"MatchSetup",
       "until scene Title 60\nseconds 9.5\ntap PlayButton\nuntil scene Menu 120\nseconds 1.5\n"
       "tap LocalModeButton\nuntil scene MatchSetup 600\nseconds 1.5\n"},
      {"Match",
       "until scene Title 60\nseconds 9.5\ntap PlayButton\nuntil scene Menu 120\nseconds 1.5\n"
       "tap LocalModeButton\nuntil scene MatchSetup 600\nseconds 1.5\ntap ConfirmButton\n"
       "until scene Match 600\nuntil object Board 120\nwait 300\ntap OptionsButton\nwait 60\n"},
  };
  return roads;
}

TEST(ReadmeNames, EveryNameTheToolsReadmeListsForAScreenIsOnIt) {
  const auto rows = NamesOfTheReadme();
  ASSERT_EQ(rows.size(), Roads().size());
  for (const auto& [scene, names] : rows) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(Roads().contains(scene)) << "no road to " << scene;
    ASSERT_FALSE(names.empty());
    platform::testing::ScopedEngine engine;
    AppOptions o;
    o.dataFolder = engine.dataFolder();
    o.fast = true;
    o.maxFrames = 6000;
    o.randomSeed = 5;
    o.screenWidth = 1280;
    o.screenHeight = 720;
    std::string script = Roads().at(scene);
    for (const std::string& name : names) script += "expect object " + name + "\n";
    std::ostringstream log;
    const AppRun run = RunGameApp(o, ParseScript(script + "quit\n"), log);
    EXPECT_EQ(run.exitCode, 0) << run.error;
  }
}

}  // namespace
}  // namespace game_app
