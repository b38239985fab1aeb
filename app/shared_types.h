#pragma once
// Small value types and collection helpers shared across the game half.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "classlib/errors.h"
#include "classlib/int_pair.h"

namespace app {

using IntPair = classlib::IntPair;

// A board cell or grid position used as a hash key.
struct GridPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr GridPoint() = default;
  constexpr GridPoint(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

  friend constexpr bool operator==(const GridPoint&, const GridPoint&) = default;
  // Equal only to a boxed GridPoint with the same coordinates.
  bool Equals(const std::any& other) const {
    const auto* p = std::any_cast<GridPoint>(&other);
    return p && *p == *this;
  }
  // y + (x << 16), wrapping in 32 bits.
  constexpr std::int32_t GetHashCode() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(y) + (static_cast<std::uint32_t>(x) << 16));
  }
};

// One player of the heuristic opponent's copy of the search state: the two
// card names of the source player and simulated copies of its workers (none
// until the copy is filled). The worker type is the opponent's own.
template <typename Worker>
struct AiPlayerRecord {
  std::optional<std::vector<Worker>> workers;
  std::string cardName;
  std::string secondCardName;
};

// A map in which every element is its own key and value.
template <typename T, typename Hash = std::hash<T>>
using ElementMap = std::unordered_map<T, T, Hash>;

struct GameCollectionUtil {
  template <typename T>
  static ElementMap<T> Create() {
    return {};
  }

  template <typename T, typename Range>
  static ElementMap<T> FromSequence(const Range& sequence) {
    ElementMap<T> map;
    for (const auto& e : sequence) map.insert_or_assign(e, e);
    return map;
  }

  template <typename T>
  static ElementMap<T> FromArray(const std::vector<T>& array) {
    return FromSequence<T>(array);
  }

  // Skips every element for which `skip` answers true.
  template <typename T, typename Range, typename Predicate>
  static ElementMap<T> FromSequenceExcept(const Range& sequence, Predicate skip) {
    ElementMap<T> map;
    for (const auto& e : sequence) {
      if (!skip(e)) map.insert_or_assign(e, e);
    }
    return map;
  }

  // The run of the sequence from `first` to `last`, both included. The same
  // element for both gives just it, without reading the sequence. Raises
  // classlib::ArgumentError when `first` never comes or the sequence ends
  // before `last`. For pointer elements the comparison is by identity.
  template <typename T, typename Range>
  static ElementMap<T> Span(const Range& sequence, const T& first, const T& last) {
    ElementMap<T> map;
    if (first == last) {
      map.insert_or_assign(first, first);
      return map;
    }
    bool inside = false;
    for (const auto& e : sequence) {
      if (!inside && e == first) inside = true;
      if (inside) {
        map.insert_or_assign(e, e);
        if (e == last) return map;
      }
    }
    throw classlib::ArgumentError(inside ? "the sequence ends before the last element of the span"
                                         : "the first element of the span is not in the sequence");
  }

  template <typename T>
  static void AddOne(ElementMap<T>& map, const T& element) {
    map.insert_or_assign(element, element);
  }

  // A missing sequence raises classlib::NullReferenceError.
  template <typename T, typename Range>
  static void AddAll(ElementMap<T>& map, const Range* sequence) {
    if (!sequence) throw classlib::NullReferenceError("no sequence to add");
    for (const auto& e : *sequence) map.insert_or_assign(e, e);
  }

  template <typename T, typename Range>
  static void RemoveAll(ElementMap<T>& map, const Range* sequence) {
    if (!sequence) throw classlib::NullReferenceError("no sequence to remove");
    for (const auto& e : *sequence) map.erase(e);
  }

  template <typename T>
  static ElementMap<T> FromSingle(const T& element) {
    ElementMap<T> map;
    AddOne(map, element);
    return map;
  }

  template <typename T, typename Range>
  static ElementMap<T> Forward(const Range& sequence) {
    return FromSequence<T>(sequence);
  }
};

// The named constants a type declares, as an element map built once per type.
// The type lists them itself (there is no reflection):
//   static std::vector<const T*> DeclaredConstants();
struct NamedConstant {
  template <typename T>
  static const ElementMap<const T*>& GetAll() {
    static const ElementMap<const T*> all = GameCollectionUtil::FromSequence<const T*>(T::DeclaredConstants());
    return all;
  }
};

struct ListUtil {
  // Moves the later elements one place forward and drops the last one.
  template <typename T>
  static void RemoveAtShifting(std::vector<T>& array, std::size_t index) {
    if (index >= array.size()) throw classlib::IndexOutOfRangeError("index outside the array");
    for (std::size_t i = index; i + 1 < array.size(); ++i) array[i] = std::move(array[i + 1]);
    array.pop_back();
  }

  // Every non-empty subset of the items, in increasing order of its bit mask
  // (bit j stands for items[j]), each keeping the input order: for a, b, c
  // the result is (a), (b), (a, b), (c), (a, c), (b, c), (a, b, c). At most
  // 30 items.
  template <typename T>
  static std::vector<std::vector<T>> NonEmptySubsets(const std::vector<T>& items) {
    const std::size_t n = items.size();
    if (n > 30) throw classlib::ArgumentOutOfRangeError("at most 30 items");
    std::vector<std::vector<T>> result;
    const std::uint32_t total = std::uint32_t{1} << n;
    result.reserve(total - 1);
    for (std::uint32_t i = 1; i < total; ++i) {
      std::vector<T>& subset = result.emplace_back();
      for (std::size_t j = 0; j < n; ++j) {
        if ((i >> j) & 1u) subset.push_back(items[j]);
      }
    }
    return result;
  }
};

// Whether a boxed value is a number the board geometry takes as a direction
// index (any built-in integer type) rather than a direction name. An empty
// value is not.
bool IsIndexValue(const std::any& value);

}  // namespace app

template <>
struct std::hash<app::GridPoint> {
  std::size_t operator()(const app::GridPoint& p) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(p.GetHashCode()));
  }
};
