#pragma once
// Fills the pairing table of winning chances by self-play. For every ordered
// pair (row power, column power) it plays a number of games in which the row
// power is player one and the column power player two, exactly the set-up a
// drawn pair gets, with one computer agent choosing every move for both sides
// at a fixed level or search depth. Every game has its own seed, made from the
// run's seed, the pair and the game number, so a run gives the same table
// however many threads play it and whichever subset of pairs it covers.
//
// The entry of a pair is (row wins + half the drawn games) / games played. A
// game that raises an error is no game: it is counted and logged, and a pair
// without any played game keeps "no value".
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/powers/pairing_table.h"

namespace match {

struct PairingOptions {
  int Games = 2;           // games per ordered pair
  int Level = -1;          // an AiLevel index; below 0: use Depth and Randomness
  int Depth = 2;           // search depth when no level is given
  int Randomness = 30;     // percent, when no level is given
  int AgentKind = 0;       // AgentKind index
  std::vector<std::string> Powers;  // display names; empty: all table powers
  int Sample = 0;          // when above 0: only this many ordered pairs, drawn with the seed
  int Threads = 1;
  int Seed = 1;
  // Pairs the combination rules object to are never drawn, so by default
  // they are not played and keep no value.
  bool PlayObjected = false;
};

// One ordered pair to play: row and column indices of the table.
struct PairingPair {
  int Row = 0;
  int Column = 0;
  friend bool operator==(const PairingPair&, const PairingPair&) = default;
};

// How one game ended.
struct PairingGame {
  bool Played = false;  // false: the game raised an error (see Error)
  int Winner = 0;       // 1 row power, 2 column power, 0 no winner
  int Plies = 0;
  std::string Error;
};

struct PairingTally {
  PairingPair Pair;
  int Games = 0;  // played games
  int RowWins = 0;
  int ColumnWins = 0;
  int Draws = 0;
  int Errors = 0;
  // (row wins + draws / 2) / games; nullopt without a played game.
  std::optional<float> Rate() const;
};

struct PairingRunResult {
  std::vector<PairingTally> Tallies;  // in plan order
  int GamesPlayed = 0;
  int GamesFailed = 0;
  int PairsFilled = 0;
  std::int64_t Plies = 0;
  double Seconds = 0.0;
};

// Progress: games finished so far and games in the run. Called from the
// playing threads, one call at a time.
using PairingProgress = std::function<void(int done, int total)>;

class PairingBuilder {
 public:
  using Rates = std::array<float, rules::PairingTable::kSize * rules::PairingTable::kSize>;
  using Names = std::array<std::string, rules::PairingTable::kSize>;

  // ArgumentError for a power name that is not in the table, a level or kind
  // out of range, or a count below 1.
  explicit PairingBuilder(PairingOptions options);

  const PairingOptions& Options() const { return options_; }
  // The ordered pairs the run plays, row-major among the chosen powers (or
  // the drawn sample, in table order). Never a power against itself.
  const std::vector<PairingPair>& Plan() const { return plan_; }
  // Pairs left out because the combination rules object to them.
  int ObjectedPairs() const { return objected_; }

  // The seed of one game (the same on every run and thread count).
  std::int32_t GameSeed(const PairingPair& pair, int game) const;
  // Plays one game on a state of its own; never throws.
  PairingGame PlayGame(const PairingPair& pair, int game) const;
  // Plays the whole plan on the configured threads.
  PairingRunResult Run(const PairingProgress& progress = nullptr) const;

  // Writes every filled tally's rate into the table; other entries are kept.
  static void Apply(const PairingRunResult& result, Rates& rates);

 private:
  PairingOptions options_;
  std::vector<PairingPair> plan_;
  int objected_ = 0;
};

// The data file's text: a header "name" and the names, then one line per row
// with its name and the values, "nan" for no value. Values are written in the
// shortest form that reads back as the same float.
std::string FormatPairingCsv(const PairingBuilder::Names& names, const PairingBuilder::Rates& rates);
// The compiled-in form of the data file's text (a raw string literal).
// FormatError when the text holds the literal's terminator.
std::string FormatPairingInc(std::string_view csvText);
// Writes the text through a temporary file next to the path, then renames
// it, so a failed write leaves the old file whole. IoError on failure.
void WriteTextFileAtomically(const std::string& path, std::string_view text);
// The .inc path beside a .csv path (the extension replaced, or appended).
std::string IncPathFor(const std::string& csvPath);

}  // namespace match
