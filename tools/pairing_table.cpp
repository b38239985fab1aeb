// pairing_table: fills the pairing table of winning chances by self-play and
// writes the data file and its compiled-in form. See tools/README.md.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "classlib/errors.h"
#include "match/agents.h"
#include "match/pairing_builder.h"
#include "rules/game_state.h"
#include "rules/powers/pairing_table.h"

namespace {

// Turns the command line into a Settings value, plays the planned pairs through a PairingBuilder
// and merges their results into a table of rates that is then written out twice, as CSV and as an
// .inc made from that same CSV text. Main keeps a fixed order: plan and print, check the output
// folder, load the old table, play, apply, write. Whatever can be refused early is refused before
// the long run starts. Errors travel as exceptions to the outer main, which alone turns them into
// exit codes.
constexpr const char* kDefaultOut = "rules/powers/data/pairing_table.csv";

void PrintUsage(std::FILE* to = stdout) {
  std::fprintf(to,
      "usage: pairing_table [options]\n"
      "  --games N        games per ordered pair (default 2)\n"
      "  --level L        computer level 0-7 (depth, randomness and time of the level)\n"
      "  --depth D        fixed search depth when no level is given (default 2)\n"
      "  --randomness R   move randomness in percent with --depth (default 30)\n"
      "  --kind K         agent kind 0 or 1 (default 0)\n"
      "  --powers A,B,C   only pairs among these powers (display names)\n"
      "  --sample K       only K ordered pairs, drawn with the seed\n"
      "  --threads T      playing threads (default: cores, at most 8)\n"
      "  --seed S         seed of the run (default 1)\n"
      "  --out PATH       data file to update (default %s); the .inc beside it is rewritten\n"
      "  --fresh          start from an empty table instead of the file's values\n"
      "  --play-objected  also play pairs the combination rules refuse\n"
      "  --dry-run        print the plan only; play and write nothing\n",
      kDefaultOut);
}

// Accepts the text only when from_chars reads all of it: "12" gives 12, while "12x" stops at the x
// and throws. An empty text, a leading space or plus sign and a number too large for int throw as
// well. A minus sign passes, so a caller that can't take negative values has to test for them.
int ParseInt(std::string_view option, std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw classlib::ArgumentError(std::string(option) + " needs a whole number, not '" + std::string(text) + "'");
  }
  return value;
}

std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The bound is <= so that the piece after the last comma gets its turn, even an empty one. "A,
  // B,,C" gives A, B and C: spaces around a name are cut and empty pieces dropped. An empty text
  // makes one pass and returns no names.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view name = text.substr(start, comma - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
    start = comma + 1;
  }
  return names;
}

std::string ReadFile(const std::string& path) {
  // Binary mode hands the bytes over unchanged, with no line-end conversion on any platform.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw classlib::IoError("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What one run was asked for: the options handed to the builder, and beside them the choices that
// only Main acts on.
struct Settings {
  match::PairingOptions options;
  std::string out = kDefaultOut;
  bool fresh = false;
  bool dryRun = false;
  bool help = false;
};

Settings ParseArguments(int argc, char** argv) {
  Settings s;
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here. 16 cores
  // give 8 threads and 4 give 4; a later --threads replaces the result without this limit.
  s.options.Threads = static_cast<int>(std::clamp(cores == 0 ? 1u : cores, 1u, 8u));
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the argument after the option and moves i onto it, so the loop doesn't read the value
    // as an option of its own. Whatever comes next is taken, even a text that begins with dashes.
    // The view points into argv and so stays valid after the call.
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) throw classlib::ArgumentError(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--games") {
      s.options.Games = ParseInt(arg, value());
    } else if (arg == "--level") {
      s.options.Level = ParseInt(arg, value());
      // A negative level is refused here because it is the mark for "no level, use the depth",
      // which --depth sets and LevelText tests.
      if (s.options.Level < 0) throw classlib::ArgumentError("no computer level " + std::to_string(s.options.Level));
    } else if (arg == "--depth") {
      s.options.Depth = ParseInt(arg, value());
      // Clears the level, so of --level and --depth the one given last decides.
      s.options.Level = -1;
    } else if (arg == "--randomness") {
      s.options.Randomness = ParseInt(arg, value());
    } else if (arg == "--kind") {
      s.options.AgentKind = ParseInt(arg, value());
    } else if (arg == "--powers") {
      s.options.Powers = SplitNames(value());
      // A value such as "," holds no name after splitting, and is refused here rather than passed
      // on as an empty list.
      if (s.options.Powers.empty()) throw classlib::ArgumentError("--powers needs at least one name");
    } else if (arg == "--sample") {
      s.options.Sample = ParseInt(arg, value());
    } else if (arg == "--threads") {
      s.options.Threads = ParseInt(arg, value());
    } else if (arg == "--seed") {
      s.options.Seed = ParseInt(arg, value());
    } else if (arg == "--out") {
      s.out = std::string(value());
    } else if (arg == "--fresh") {
      s.fresh = true;
    } else if (arg == "--play-objected") {
      s.options.PlayObjected = true;
    } else if (arg == "--dry-run") {
      s.dryRun = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only noted here, so the arguments after it are still parsed and a bad one still ends in an
      // error instead of the help.
      s.help = true;
    } else {
      throw classlib::ArgumentError("unknown option '" + std::string(arg) + "'");
    }
  }
  return s;
}

std::string LevelText(const match::PairingOptions& o) {
  if (o.Level >= 0) {
    const match::AiLevel& level = match::AiLevel::Level(o.Level);
    return "level " + std::to_string(o.Level) + " (" + level.Name() + ")";
  }
  return "depth " + std::to_string(o.Depth) + ", randomness " + std::to_string(o.Randomness) + "%";
}

int Main(int argc, char** argv) {
  const Settings s = ParseArguments(argc, argv);
  if (s.help) {
    PrintUsage();
    return 0;
  }
  rules::GameState::SetVerbose(false);
  const match::PairingBuilder builder(s.options);
  // The report reads the options back from the builder, not from the settings, so it shows the
  // ones the builder holds.
  const auto& o = builder.Options();
  const std::size_t pairs = builder.Plan().size();
  std::printf("pairing_table: %zu ordered pairs x %d games = %zu games, %s, agent kind %d, seed %d, %d threads\n",
              pairs, o.Games, pairs * static_cast<std::size_t>(o.Games), LevelText(o).c_str(), o.AgentKind,
              o.Seed, o.Threads);
  if (builder.ObjectedPairs() > 0) {
    std::printf("  %d pairs left out: the combination rules refuse them\n", builder.ObjectedPairs());
  }
  // Leaves before the folder check and before the old table is read, so a plan can be printed even
  // when the output path isn't usable.
  if (s.dryRun) {
    std::printf("dry run: nothing played, nothing written\n");
    return 0;
  }

  // A run can take long: find out before it that its results have a place to go.
  const std::filesystem::path outDir = std::filesystem::path(s.out).parent_path();
  // A bare file name has an empty parent path and means the current folder, which needs no check.
  if (!outDir.empty() && !std::filesystem::is_directory(outDir)) {
    throw classlib::IoError("no folder " + outDir.string() + " for " + s.out);
  }

  // The table the run updates: the file's values unless a fresh one is asked for.
  match::PairingBuilder::Names names;
  std::copy(rules::PairingTable::Names().begin(), rules::PairingTable::Names().end(), names.begin());
  match::PairingBuilder::Rates rates;
  // NaN marks an entry without a value; the count at the end relies on it. A missing data file
  // leaves the whole table in this state, just as --fresh does.
  rates.fill(std::nanf(""));
  if (!s.fresh && std::filesystem::exists(s.out)) {
    const rules::PairingTable::Parsed existing = rules::PairingTable::Parse(ReadFile(s.out));
    // Names and order must both match, since the rates are kept apart from the names and would
    // otherwise be credited to the wrong powers.
    if (existing.names != names) {
      throw classlib::FormatError(s.out + " names other powers than the rules engine; use --fresh to replace it");
    }
    rates = existing.rates;
  }

  int lastPercent = -1;
  const match::PairingRunResult result = builder.Run([&](int done, int total) {
    // 100LL makes the product 64-bit, as 100 times a large game count can overflow int. 3 of 8
    // games give 37, rounded down, and the max avoids a division by zero. Printing only when the
    // percent changes keeps the output small.
    const int percent = static_cast<int>(100LL * done / std::max(total, 1));
    if (percent != lastPercent) {
      lastPercent = percent;
      std::fprintf(stderr, "\r  %d / %d games (%d%%)", done, total, percent);
      std::fflush(stderr);
    }
  });
  std::fprintf(stderr, "\n");

  match::PairingBuilder::Apply(result, rates);
  const std::string csv = match::FormatPairingCsv(names, rates);
  const std::string incPath = match::IncPathFor(s.out);
  // Nothing is written until the run has returned, so an exception during play leaves both files
  // as they were.
  match::WriteTextFileAtomically(s.out, csv);
  match::WriteTextFileAtomically(incPath, match::FormatPairingInc(csv));

  int rowFavoured = 0;
  int draws = 0;
  for (const match::PairingTally& t : result.Tallies) {
    draws += t.Draws;
    // A tally may have no rate, so that is tested before the value is read. An even 0.5 doesn't
    // count as favoured.
    if (t.Rate() && *t.Rate() > 0.5f) ++rowFavoured;
  }
  int filledInTable = 0;
  // Counts the whole updated table, including values loaded from the file, so it can exceed the
  // pairs filled by this run.
  for (float r : rates) filledInTable += std::isnan(r) ? 0 : 1;
  std::printf("pairs filled: %d of %zu; games played: %d (%d drawn), failed: %d; plies: %lld\n",
              result.PairsFilled, pairs, result.GamesPlayed, draws, result.GamesFailed,
              static_cast<long long>(result.Plies));
  std::printf("first player's power favoured in %d pairs; table entries with a value: %d of %d\n", rowFavoured,
              filledInTable, rules::PairingTable::kSize * rules::PairingTable::kSize);
  std::printf("wall time: %.1f s; wrote %s and %s\n", result.Seconds, s.out.c_str(), incPath.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Handlers are tried in order, so the one for ArgumentError stands before the general one;
  // behind it, a wrong command line could end with code 1 and no usage text.
  try {
    return Main(argc, argv);
  } catch (const classlib::ArgumentError& e) {
    // A wrong command line: what is wrong, then the usage; code 2.
    std::fprintf(stderr, "pairing_table: %s\n", e.what());
    PrintUsage(stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pairing_table: %s\n", e.what());
    return 1;
  }
}
