// A few frames a person sees, kept in the tree as PNG files and compared with
// what the game draws now: the title, the menu, the match set-up, the board
// at the start and in the middle of a match, and the leave confirmation. The
// comparison has a tolerance (drivers and fonts differ in their last bits):
// the frames are compared as 8 by 8 pixel blocks, which must agree on the
// whole and nearly everywhere. TOWERS_UPDATE_REFERENCES=1 writes the frames
// anew (look at them before committing them); TOWERS_CAPTURE_DIR keeps what
// was drawn beside a failed comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/menu/match_setup/local_clock.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/services/png.h"
#include "tools/game_app/app_runner.h"

namespace game_app {
namespace {

struct Reference {
  const char* name;
  const char* firstScene;
  const char* script;
};

constexpr const char* kTwoPeople = kTwoPeopleMatchScript;

const Reference kReferences[] = {
    {"title", "", "until scene Title 60\nwait 900\n"},
    {"menu", "Menu", "wait 300\n"},
    // As a person reaches it: the title, the menu's local match.
    {"setup", "",
     "until scene Title 60\nseconds 9.5\ntap PlayButton\nuntil scene Menu 120\nseconds 1.5\ntap LocalModeButton\n"
     "until scene MatchSetup 600\nseconds 1.5\n"},
    {"board-start", "", kTwoPeople},
    {"board-mid-match", "", "%TWO%turns 8 3\nwait 240\n"},
    {"leave-dialog", "", "%TWO%tap OptionsButton\nwait 60\ntap Leave\nwait 60\n"},
};

void PrintTo(const Reference& r, std::ostream* os) { *os << r.name; }

std::string ScriptOf(const Reference& r) {
  std::string s = r.script;
  const std::string key = "%TWO%";
  if (const auto at = s.find(key); at != std::string::npos) s.replace(at, key.size(), kTwoPeople);
  return s;
}

// Mean of each 8 x 8 block's channels, rows top to bottom.
std::vector<float> Blocks(int w, int h, const std::vector<std::uint8_t>& rgba, int& bw, int& bh) {
  bw = (w + 7) / 8;
  bh = (h + 7) / 8;
  std::vector<float> out(static_cast<std::size_t>(bw) * bh * 3, 0.0f);
  std::vector<int> count(static_cast<std::size_t>(bw) * bh, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t b = static_cast<std::size_t>(y / 8) * bw + x / 8;
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) out[b * 3 + c] += p[c];
      ++count[b];
    }
  }
  for (std::size_t b = 0; b < count.size(); ++b)
    for (int c = 0; c < 3; ++c) out[b * 3 + c] /= static_cast<float>(count[b]);
  return out;
}

class ReferenceCaptures : public ::testing::TestWithParam<Reference> {};

TEST_P(ReferenceCaptures, TheFrameLooksAsItsReference) {
  const Reference& ref = GetParam();
  platform::testing::ScopedEngine engine;
  // The card of the week and its countdown follow the date: a fixed one.
  game::match_setup::SetLocalDateSource([] { return game::match_setup::LocalDate{100, 6}; });
  struct RestoreClock {
    ~RestoreClock() { game::match_setup::SetLocalDateSource({}); }
  } restoreClock;
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 20000;
  o.randomSeed = 5;
  o.firstScene = ref.firstScene;
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(ScriptOf(ref) + "capture frame.png\nquit\n"), log);
  ASSERT_EQ(run.exitCode, 0) << log.str();
  ASSERT_EQ(run.captures.size(), 1u) << log.str();
  std::ifstream in(run.captures.front(), std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const platform::DecodedImage now = platform::DecodePng(bytes);

  const std::filesystem::path stored = std::filesystem::path(TOWERS_REFERENCE_CAPTURES) / (std::string(ref.name) + ".png");
  if (const char* update = std::getenv("TOWERS_UPDATE_REFERENCES"); update != nullptr && std::string(update) == "1") {
    std::filesystem::copy_file(run.captures.front(), stored, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << stored;
  }
  std::ifstream refIn(stored, std::ios::binary);
  ASSERT_TRUE(refIn.good()) << "no reference capture " << stored << " (TOWERS_UPDATE_REFERENCES=1 makes it)";
  const std::vector<std::uint8_t> refBytes((std::istreambuf_iterator<char>(refIn)), std::istreambuf_iterator<char>());
  const platform::DecodedImage want = platform::DecodePng(refBytes);
  ASSERT_EQ(now.width, want.width);
  ASSERT_EQ(now.height, want.height);

  int bw = 0, bh = 0;
  const std::vector<float> a = Blocks(now.width, now.height, now.rgba, bw, bh);
  const std::vector<float> b = Blocks(want.width, want.height, want.rgba, bw, bh);
  double total = 0;
  int far = 0;
  const int blocks = bw * bh;
  for (int i = 0; i < blocks; ++i) {
    float d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[static_cast<std::size_t>(i) * 3 + c] - b[static_cast<std::size_t>(i) * 3 + c]));
    total += d;
    if (d > 24.0f) ++far;
  }
  const double mean = total / blocks;
  const double farShare = static_cast<double>(far) / blocks;
  const bool same = mean < 4.0 && farShare < 0.02;
  if (!same) {
    if (const char* dir = std::getenv("TOWERS_CAPTURE_DIR"); dir != nullptr && *dir != '\0') {
      std::filesystem::copy_file(run.captures.front(), std::filesystem::path(dir) / (std::string(ref.name) + "-now.png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  EXPECT_TRUE(same) << ref.name << ": mean block difference " << mean << " (at most 4), blocks far apart "
                    << farShare * 100 << "% (at most 2%)";
}

std::string NameOf(const ::testing::TestParamInfo<Reference>& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Screens, ReferenceCaptures, ::testing::ValuesIn(kReferences), NameOf);

}  // namespace
}  // namespace game_app
