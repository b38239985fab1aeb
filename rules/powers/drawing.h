#pragma once
// Random choices of powers: a balanced pair for two players from the pairing
// table, and any number of powers from a filter. Every draw uses the class
// library's seeded generator, made afresh for each call, so equal inputs give
// equal results on every run; every re-draw is bounded.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rules {

// Draws tried before a drawing gives up.
inline constexpr int kMaxDraws = 1000;
// Most names a drawing deals out: one per player of the largest game.
inline constexpr int kMaxDrawCount = 3;

// With more than two players the filter becomes: the count, the prefix, the
// filter, the close. The count word names no tag, so it is a dead alternative
// that only records the count; the live one keeps the powers that fit a
// three-player game.
inline constexpr std::string_view kCountFilterPrefix = "|Trio (";
inline constexpr std::string_view kCountFilterClose = ")";
// Between the drawn names, and before the objection, in a rejection log line.
inline constexpr std::string_view kDrawNameSeparator = " / ";
inline constexpr std::string_view kDrawRejectedSeparator = " rejected: ";

// A pairing table: names of rows and columns, and the row-major chances that
// the row power's holder beats the column power's holder (NaN: no value).
struct PairingData {
  std::span<const std::string> Names;
  std::span<const float> WinRates;

  // The game's own table (PairingTable).
  static PairingData Builtin();
};

// Name -> row of the game's pairing table, built once. ArgumentError when the
// table names a power twice.
const std::unordered_map<std::string, int>& PairIndex();

// Passes a pair when the favoured side's chance lies in [lo + 0.5, hi + 0.5]
// (single precision), and records it.
class PairBandTest {
 public:
  PairBandTest(double lo, double hi);
  PairBandTest(double lo, double hi, PairingData table);
  virtual ~PairBandTest() = default;

  // Tests row rows[i] against column rows[j]; when it passes, appends
  // {row name, column name, favoured name} to pairs.
  virtual bool Test(int i, int j, std::span<const int> rows,
                    std::vector<std::vector<std::string>>& pairs) const;

  float Low() const { return low_; }
  float High() const { return high_; }

 private:
  float low_;
  float high_;
  PairingData table_;
};

// A balanced pair of the powers the filter selects, drawn from the pairing
// table: {first name, second name, favoured name}; empty when fewer than two
// of them have table rows, no pair passes the band test, or kMaxDraws draws
// all drew objections (each rejected draw is logged).
std::vector<std::string> PickPair(std::string_view filter, int seed, double lo, double hi);
// The same among the given names and table.
std::vector<std::string> PickPairAmong(const std::vector<std::string>& names, PairingData table,
                                       int seed, double lo, double hi);

// count names drawn independently from the list (repeats allowed), redrawn
// until CheckCombination allows them. RulesError when the list is empty (and
// count is not 0) or kMaxDraws draws all drew objections;
// ArgumentOutOfRangeError for a count outside 0..kMaxDrawCount.
std::vector<std::string> DrawNames(int count, const std::vector<std::string>& names, int seed);

// DrawNames from the powers the filter selects; with more than two names the
// filter is narrowed to powers that fit a three-player game.
std::vector<std::string> PickNames(int count, std::string_view filter, int seed);

// The elements first to end - 1; ArgumentOutOfRangeError unless
// 0 <= first <= end <= size.
std::vector<std::string> TakeRange(const std::vector<std::string>& items, int first, int end);

}  // namespace rules
