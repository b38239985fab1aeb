/*
 * Draws powers at random from a seed, either a balanced pair or a list of up to three names.
 * PickPair and PickNames turn a filter into names through NamesMatching and hand them to
 * PickPairAmong and DrawNames, which do the drawing. The pair path first lists the entries that
 * PairBandTest lets through and then draws among them, while the other path fills its slots
 * independently. Both redraw while the combination check returns an objection, up to kMaxDraws
 * times; after that the pair path returns an empty list and DrawNames throws.
 */
#include "rules/powers/drawing.h"

#include <algorithm>
#include <cmath>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/system_random.h"
#include "classlib/text.h"
#include "rules/powers/combinations.h"
#include "rules/powers/filters.h"
#include "rules/powers/pairing_table.h"

namespace rules {
namespace {

using NameRows = std::unordered_map<std::string, int>;

NameRows MakeIndex(std::span<const std::string> names) {
  NameRows index;
  for (size_t i = 0; i < names.size(); ++i) {
    // emplace leaves an existing key alone and reports false, so a repeated name is caught here
    // instead of silently keeping its first row.
    if (!index.emplace(names[i], static_cast<int>(i)).second) {
      throw classlib::ArgumentError("the pairing table names '" + names[i] + "' twice");
    }
  }
  return index;
}

std::string JoinNames(const std::vector<std::string>& names) {
  return classlib::Join(kDrawNameSeparator, names);
}

}  // namespace

PairingData PairingData::Builtin() {
  return PairingData{std::span<const std::string>(PairingTable::Names()),
                     std::span<const float>(PairingTable::WinRates())};
}

const std::unordered_map<std::string, int>& PairIndex() {
  // Built on the first call and shared afterwards. If MakeIndex throws, the static stays
  // uninitialised and the next call tries again.
  static const NameRows index = MakeIndex(PairingTable::Names());
  return index;
}

PairBandTest::PairBandTest(double lo, double hi) : PairBandTest(lo, hi, PairingData::Builtin()) {}

// Each bound is narrowed to float before 0.5 is added, because a sum made in double could round to
// a different edge. With hi = 0.15 the upper bound is about 0.65.
PairBandTest::PairBandTest(double lo, double hi, PairingData table)
    : low_(static_cast<float>(lo) + 0.5f), high_(static_cast<float>(hi) + 0.5f), table_(table) {
  // Test relies on this square shape: once r and c are both below n, r * n + c is a valid index
  // into WinRates.
  if (table_.WinRates.size() != table_.Names.size() * table_.Names.size()) {
    throw classlib::ArgumentError("a pairing table needs one value per pair of names");
  }
}

bool PairBandTest::Test(int i, int j, std::span<const int> rows,
                        std::vector<std::vector<std::string>>& pairs) const {
  if (i < 0 || j < 0 || static_cast<size_t>(std::max(i, j)) >= rows.size()) {
    throw classlib::IndexOutOfRangeError("no candidate " + std::to_string(std::max(i, j)));
  }
  // A negative row turns into a huge size_t here, so the r >= n and c >= n tests below reject it
  // too.
  const size_t r = static_cast<size_t>(rows[static_cast<size_t>(i)]);
  const size_t c = static_cast<size_t>(rows[static_cast<size_t>(j)]);
  const size_t n = table_.Names.size();
  if (r >= n || c >= n)
    throw classlib::IndexOutOfRangeError("no pairing table row " + std::to_string(std::max(r, c)));
  const float d = table_.WinRates[r * n + c];
  // NaN must leave here: it compares false with both bounds, so the band test below would let it
  // pass.
  if (std::isnan(d)) return false;
  // Folds the chance onto the favoured side: 0.3 for the row power becomes 0.7 for the column
  // power, which fails a band ending at 0.65 but passes one ending at 0.75.
  const float e = d < 0.5f ? 1.0f - d : d;
  if (e < low_ || e > high_) return false;
  const std::string& rowName = table_.Names[r];
  const std::string& columnName = table_.Names[c];
  pairs.push_back({rowName, columnName, d < 0.5f ? columnName : rowName});
  return true;
}

std::vector<std::string> PickPairAmong(const std::vector<std::string>& names, PairingData table,
                                       int seed, double lo, double hi) {
  // Compares addresses, not contents, so a copy of the game's names gets its own index even when
  // the names are equal.
  const bool builtin = table.Names.data() == PairingTable::Names().data();
  NameRows local;
  if (!builtin) local = MakeIndex(table.Names);
  const NameRows& index = builtin ? PairIndex() : local;

  std::vector<int> rows;
  for (const std::string& name : names) {
    auto found = index.find(name);
    // Names without a table row are dropped silently. The order of rows follows the order of
    // names, and with it the entry that a given seed selects.
    if (found != index.end()) rows.push_back(found->second);
  }
  const int n = static_cast<int>(rows.size());
  std::vector<std::vector<std::string>> pairs;
  // There are n * (n - 1) / 2 unordered pairs with at most two entries each, so n * (n - 1) is the
  // upper limit.
  if (n >= 2) pairs.reserve(static_cast<size_t>(n) * static_cast<size_t>(n - 1));
  const PairBandTest test(lo, hi, table);
  for (int a = 0; a + 1 < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      const bool t1 = test.Test(a, b, rows, pairs);
      // Both orders are tested before the results are compared. When just one passed, the last
      // entry in pairs is the one it appended, which is what gets doubled.
      const bool t2 = test.Test(b, a, rows, pairs);
      // A pair that passes in one order only is entered twice, so every
      // allowed pair weighs the same in the draw.
      if (t1 != t2) pairs.push_back(pairs.back());
    }
  }
  // Leaves before the generator is asked for a number from an empty range.
  if (pairs.empty()) return {};

  classlib::SystemRandom random(seed);
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const std::vector<std::string>& entry =
        pairs[static_cast<size_t>(random.Next(static_cast<int32_t>(pairs.size())))];
    // Only the first two elements are judged, since the third repeats whichever of them is
    // favoured.
    const std::string objection = CheckCombination(TakeRange(entry, 0, 2));
    if (objection.empty()) return entry;
    classlib::Log::Debug(entry[0] + std::string(kDrawNameSeparator) + entry[1] +
                         std::string(kDrawRejectedSeparator) + objection);
  }
  return {};
}

std::vector<std::string> PickPair(std::string_view filter, int seed, double lo, double hi) {
  return PickPairAmong(NamesMatching(filter), PairingData::Builtin(), seed, lo, hi);
}

std::vector<std::string> DrawNames(int count, const std::vector<std::string>& names, int seed) {
  if (count < 0 || count > kMaxDrawCount) {
    throw classlib::ArgumentOutOfRangeError("cannot draw " + std::to_string(count) +
                                            " powers; a game has at most " +
                                            std::to_string(kMaxDrawCount) + " players");
  }
  // Zero is answered before the empty-list check, so drawing nothing from an empty list succeeds.
  if (count == 0) return {};
  if (names.empty()) throw classlib::RulesError("no power matches the filter to draw from");
  // Each candidate is resolved once; the draws judge the resolved powers
  // (names that are no power take the judgement by name, which names them).
  std::vector<const PowerDefinition*> candidates;
  candidates.reserve(names.size());
  bool allKnown = true;
  for (const std::string& name : names) {
    // The lookup uses the upper-case form, but the result keeps the spelling given in names.
    candidates.push_back(PowerDefinition::FromName(classlib::ToUpperInvariant(name)));
    allKnown = allKnown && candidates.back() != nullptr;
  }
  std::vector<std::string> result(static_cast<size_t>(count));
  std::vector<const PowerDefinition*> drawn(static_cast<size_t>(count));
  classlib::SystemRandom random(seed);
  std::string objection;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    for (size_t slot = 0; slot < result.size(); ++slot) {
      // One number is taken per slot, in slot order, and a redraw continues the same sequence.
      // Adding, skipping or reordering calls changes what a seed yields.
      const auto k = static_cast<size_t>(random.Next(static_cast<int32_t>(names.size())));
      result[slot] = names[k];
      drawn[slot] = candidates[k];
    }
    objection = allKnown ? JudgeCombination(std::span<const PowerDefinition* const>(drawn)).Text()
                         : CheckCombination(result);
    if (objection.empty()) return result;
    classlib::Log::Debug(JoinNames(result) + std::string(kDrawRejectedSeparator) + objection);
  }
  throw classlib::RulesError("no allowed combination of " + std::to_string(count) +
                             " powers found in " + std::to_string(kMaxDraws) +
                             " draws; last objection: " + objection);
}

std::vector<std::string> PickNames(int count, std::string_view filter, int seed) {
  if (count > 2) {
    // The filter alone must parse: wrapped in the count filter's parentheses
    // a stray parenthesis could otherwise pair up and change its meaning.
    try {
      FilterParser::Parse(filter);
    } catch (const FilterParseError& error) {
      classlib::Log::Error(error.what());
      // Passing an empty list lets DrawNames report the failure: a count above kMaxDrawCount gets
      // the range error, any other count here gets the RulesError.
      return DrawNames(count, {}, seed);
    }
    // For count 3 and filter "Drawable" this builds "3|Trio (Drawable)". The parentheses keep a
    // "|" inside the filter from splitting off an alternative that escapes the narrowing.
    const std::string narrowed = std::to_string(count) + std::string(kCountFilterPrefix) +
                                 std::string(filter) + std::string(kCountFilterClose);
    return DrawNames(count, NamesMatching(narrowed), seed);
  }
  return DrawNames(count, NamesMatching(filter), seed);
}

std::vector<std::string> TakeRange(const std::vector<std::string>& items, int first, int end) {
  // The first two tests together prove end is not negative, so the cast in the third is exact.
  if (first < 0 || end < first || static_cast<size_t>(end) > items.size()) {
    throw classlib::ArgumentOutOfRangeError("range " + std::to_string(first) + ".." +
                                            std::to_string(end) + " outside a list of " +
                                            std::to_string(items.size()));
  }
  return std::vector<std::string>(items.begin() + first, items.begin() + end);
}

}  // namespace rules
