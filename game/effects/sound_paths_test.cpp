// Every sound the game's code names is an event of the shipped audio
// manifest: a path the manifest lacks plays nothing and writes an error line
// each time it is played, and nothing else would notice the two lists part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/audio/audio.h"

namespace game {
namespace {

TEST(SoundPaths, EveryEventTheCodeNamesIsInTheManifest) {
  const std::filesystem::path manifestPath = platform::AudioManifest::DefaultPath();
  const std::filesystem::path tree = manifestPath.parent_path().parent_path().parent_path().parent_path();
  if (!std::filesystem::is_directory(tree / "game")) GTEST_SKIP() << "no source tree beside " << manifestPath;
  const platform::AudioManifest manifest = platform::AudioManifest::Load(manifestPath.string());
  const std::regex literal("\"(event:/[A-Za-z0-9_/ .-]+)\"");
  std::set<std::string> missing;
  std::size_t named = 0;
  for (const char* folder : {"game", "app"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree / folder)) {
      const std::string name = entry.path().filename().string();
      const bool source = name.ends_with(".h") || name.ends_with(".cpp");
      // Tests name made-up events on purpose.
      if (!source || name.ends_with("_test.cpp") || entry.path().string().find("/testing/") != std::string::npos) continue;
      std::stringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      const std::string all = text.str();
      for (std::sregex_iterator m(all.begin(), all.end(), literal), end; m != end; ++m) {
        ++named;
        if (!manifest.events.count((*m)[1])) missing.insert((*m)[1].str() + " (" + name + ")");
      }
    }
  }
  EXPECT_GT(named, 50u);
  for (const std::string& path : missing) ADD_FAILURE() << "not in the manifest: " << path;
}

}  // namespace
}  // namespace game
