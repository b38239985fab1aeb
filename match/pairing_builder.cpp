#include "match/pairing_builder.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "match/eval/ai_evaluator.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/system_random.h"
#include "match/agents.h"
#include "match/game_match.h"
#include "classlib/number_formats.h"
#include "rules/game_state.h"
#include "rules/powers/combinations.h"

namespace match {
namespace {

constexpr int kSize = rules::PairingTable::kSize;

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A positive seed: the rules state and the engines read 0 and -1 as "draw a
// seed from the clock", which would make the game unrepeatable.
std::int32_t PositiveSeed(std::uint64_t mixed) {
  const auto value = static_cast<std::int32_t>(mixed & 0x7FFFFFFF);
  return value == 0 ? 1 : value;
}

}  // namespace

std::optional<float> PairingTally::Rate() const {
  if (Games <= 0) return std::nullopt;
  return static_cast<float>((static_cast<double>(RowWins) + 0.5 * static_cast<double>(Draws)) /
                            static_cast<double>(Games));
}

PairingBuilder::PairingBuilder(PairingOptions options) : options_(std::move(options)) {
  if (options_.Games < 1) throw classlib::ArgumentError("the games per pair must be at least 1");
  if (options_.Threads < 1) throw classlib::ArgumentError("the thread count must be at least 1");
  if (options_.Sample < 0) throw classlib::ArgumentError("the sample size cannot be negative");
  if (options_.Level >= AiLevel::kCount) {
    throw classlib::ArgumentError("no computer level " + std::to_string(options_.Level));
  }
  if (options_.Level < 0 && options_.Depth < 1) {
    throw classlib::ArgumentError("the search depth must be at least 1");
  }
  if (options_.Randomness < 0 || options_.Randomness > 99) {
    throw classlib::ArgumentError("the randomness is a percentage from 0 to 99");
  }
  if (options_.AgentKind < 0 || options_.AgentKind > 1) {
    throw classlib::ArgumentError("no agent kind " + std::to_string(options_.AgentKind));
  }

  std::vector<int> rows;
  if (options_.Powers.empty()) {
    for (int i = 0; i < kSize; ++i) rows.push_back(i);
  } else {
    for (const std::string& name : options_.Powers) {
      const int row = rules::PairingTable::IndexOf(name);
      if (row < 0) throw classlib::ArgumentError("'" + name + "' is not a power of the pairing table");
      if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
  }

  const auto& names = rules::PairingTable::Names();
  std::vector<PairingPair> all;
  for (int r : rows) {
    for (int c : rows) {
      if (r == c) continue;
      if (!options_.PlayObjected &&
          !rules::CheckCombination({names[static_cast<std::size_t>(r)], names[static_cast<std::size_t>(c)]})
               .empty()) {
        ++objected_;
        continue;
      }
      all.push_back(PairingPair{r, c});
    }
  }
  if (options_.Sample > 0 && static_cast<std::size_t>(options_.Sample) < all.size()) {
    // A partial shuffle picks the sample; table order keeps the output tidy.
    classlib::SystemRandom random(options_.Seed);
    for (int i = 0; i < options_.Sample; ++i) {
      const int j = i + random.Next(static_cast<int>(all.size()) - i);
      std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(j)]);
    }
    all.resize(static_cast<std::size_t>(options_.Sample));
    std::sort(all.begin(), all.end(), [](const PairingPair& a, const PairingPair& b) {
      return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
    });
  }
  plan_ = std::move(all);
}

std::int32_t PairingBuilder::GameSeed(const PairingPair& pair, int game) const {
  std::uint64_t h = Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(options_.Seed)));
  h = Mix(h ^ static_cast<std::uint64_t>(pair.Row * kSize + pair.Column));
  h = Mix(h ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(game)));
  return PositiveSeed(h);
}

PairingGame PairingBuilder::PlayGame(const PairingPair& pair, int game) const {
  PairingGame outcome;
  try {
    const auto& names = rules::PairingTable::Names();
    // at(): a pair outside the table is a failed game, not a crash.
    const std::vector<std::string> powers = {names.at(static_cast<std::size_t>(pair.Row)),
                                             names.at(static_cast<std::size_t>(pair.Column))};
    const std::int32_t seed = GameSeed(pair, game);

    // The set-up a match makes for the pair, with the seed fixed.
    rules::GameState state;
    GameMatch::SetUpState(state, StateSetup{powers, seed});

    // The agent as a match sets it up, seeded as well.
    int depth = options_.Depth;
    int randomness = options_.Randomness;
    double seconds = -1.0;
    if (options_.Level >= 0) {
      const AiLevel& level = AiLevel::Level(options_.Level);
      depth = level.MaxDepth();
      randomness = level.Randomness();
      seconds = level.TimeLimit();
    }
    std::unique_ptr<MatchAgent> agent = AgentKind::Of(options_.AgentKind).CreateAgent();
    classlib::JsonObject agentSettings = agent->DefaultSettings();
    agentSettings.Set(AgentSettingKeys::kMaxDepth, classlib::JsonItem(depth));
    agentSettings.Set(classlib::TextConstants::kRandomnessKey, classlib::JsonItem(randomness));
    agentSettings.Set(AgentSettingKeys::kTimeLimit, classlib::JsonItem(seconds));
    agentSettings.Set(SearchAgent::kSeedKey, classlib::JsonItem(PositiveSeed(Mix(static_cast<std::uint64_t>(seed)))));
    agent->ApplySettings(agentSettings);

    // The ply limit of the rules ends every game.
    while (!state.IsGameOver()) {
      const std::string move = agent->ChooseMove(nullptr, state, nullptr);
      if (state.IndexOfMoveText(move) < 0) {
        throw classlib::InvalidOperationError("the agent chose an illegal move: " + move);
      }
      state.PlayMoveTextOrThrow(move);
      ++outcome.Plies;
    }
    if (state.Result > 0) {
      outcome.Winner = state.Result;
    } else if (state.Result == rules::GameBase::kPlyLimitReached) {
      outcome.Winner = 0;
    } else {
      throw classlib::InvalidOperationError("the game ended without a winner (result " +
                                            std::to_string(state.Result) + ")");
    }
    outcome.Played = true;
  } catch (const std::exception& e) {
    outcome = PairingGame{};
    outcome.Error = classlib::ErrorText(e);
  }
  return outcome;
}

PairingRunResult PairingBuilder::Run(const PairingProgress& progress) const {
  const auto start = std::chrono::steady_clock::now();
  const int games = options_.Games;
  const std::size_t total = plan_.size() * static_cast<std::size_t>(games);
  std::vector<PairingGame> outcomes(total);
  std::atomic<std::size_t> next{0};
  std::mutex progressLock;
  int done = 0;

  // Each thread takes the next game, plays it on its own state and agent and
  // writes only its own slot.
  auto work = [&] {
    while (true) {
      const std::size_t task = next.fetch_add(1);
      if (task >= total) return;
      const PairingPair& pair = plan_[task / static_cast<std::size_t>(games)];
      const int game = static_cast<int>(task % static_cast<std::size_t>(games));
      outcomes[task] = PlayGame(pair, game);
      std::lock_guard<std::mutex> lock(progressLock);
      ++done;
      if (!outcomes[task].Played) {
        const auto& names = rules::PairingTable::Names();
        classlib::Log::Warning("pairing game " + names[static_cast<std::size_t>(pair.Row)] + " v " +
                               names[static_cast<std::size_t>(pair.Column)] + " #" +
                               std::to_string(game) + " counts as no game: " + outcomes[task].Error);
      }
      if (progress) progress(done, static_cast<int>(total));
    }
  };
  const int threadCount = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(options_.Threads), std::max<std::size_t>(total, 1)));
  if (threadCount <= 1) {
    work();
  } else {
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
  }

  PairingRunResult result;
  for (std::size_t p = 0; p < plan_.size(); ++p) {
    PairingTally tally;
    tally.Pair = plan_[p];
    for (int g = 0; g < games; ++g) {
      const PairingGame& o = outcomes[p * static_cast<std::size_t>(games) + static_cast<std::size_t>(g)];
      if (!o.Played) {
        ++tally.Errors;
        continue;
      }
      ++tally.Games;
      result.Plies += o.Plies;
      if (o.Winner == 1) {
        ++tally.RowWins;
      } else if (o.Winner == 2) {
        ++tally.ColumnWins;
      } else {
        ++tally.Draws;
      }
    }
    result.GamesPlayed += tally.Games;
    result.GamesFailed += tally.Errors;
    if (tally.Games > 0) ++result.PairsFilled;
    result.Tallies.push_back(tally);
  }
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

void PairingBuilder::Apply(const PairingRunResult& result, Rates& rates) {
  for (const PairingTally& tally : result.Tallies) {
    if (const std::optional<float> rate = tally.Rate()) {
      rates[static_cast<std::size_t>(tally.Pair.Row * kSize + tally.Pair.Column)] = *rate;
    }
  }
}

std::string FormatPairingCsv(const PairingBuilder::Names& names, const PairingBuilder::Rates& rates) {
  std::string out = "name";
  for (const std::string& name : names) {
    if (name.empty() || name.find_first_of(",\r\n") != std::string::npos) {
      throw classlib::FormatError("'" + name + "' cannot be a pairing table name");
    }
    out += ',';
    out += name;
  }
  out += '\n';
  char buffer[32];
  for (int r = 0; r < kSize; ++r) {
    out += names[static_cast<std::size_t>(r)];
    for (int c = 0; c < kSize; ++c) {
      const float value = rates[static_cast<std::size_t>(r * kSize + c)];
      out += ',';
      if (std::isnan(value)) {
        out += "nan";
        continue;
      }
      if (!(value >= 0.0f && value <= 1.0f)) {
        throw classlib::FormatError("the pairing entry [" + std::to_string(r) + ", " + std::to_string(c) +
                                    "] is no chance between 0 and 1");
      }
      // Shortest text that reads back as the same float.
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
      if (error != std::errc()) throw classlib::FormatError("a pairing entry could not be written");
      out.append(buffer, end);
    }
    out += '\n';
  }
  return out;
}

std::string FormatPairingInc(std::string_view csvText) {
  if (csvText.find(")csv\"") != std::string_view::npos) {
    throw classlib::FormatError("the pairing table text must not contain the raw-string terminator");
  }
  // Byte for byte what make_pairing_inc.py writes, so either tool may regenerate it.
  std::string out = "// Generated from pairing_table.csv by make_pairing_inc.py; do not edit.\n";
  out += "R\"csv(";
  out += csvText;
  out += ")csv\"\n";
  return out;
}

void WriteTextFileAtomically(const std::string& path, std::string_view text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) throw classlib::IoError("cannot write " + temporary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw classlib::IoError("writing " + temporary + " failed");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw classlib::IoError("cannot replace " + path + ": " + error.message());
  }
}

std::string IncPathFor(const std::string& csvPath) {
  std::filesystem::path p(csvPath);
  if (p.extension() == ".csv") {
    p.replace_extension(".inc");
    return p.string();
  }
  return csvPath + ".inc";
}

}  // namespace match
