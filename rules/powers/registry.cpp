/*
 * Builds the one shared set of power definitions from the data table and answers lookups by
 * definition index, power id, raw name and display name. Two function-local statics hold the
 * state: a name index made from the table alone, and the registry data, whose making runs the
 * definition constructor and through it reads the name index. That dependency must stay one-way,
 * because a static that is asked for again inside its own initializer is undefined behaviour.
 * Index and id lookups check their range and throw, while name lookups return null or throw
 * depending on the method.
 */
#include "rules/powers/registry.h"

#include <cctype>
#include <memory>

#include "classlib/errors.h"

namespace rules {
namespace {

// Each char goes through unsigned char because toupper is undefined for negative values other than
// EOF.
std::string AsciiUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// With std::equal_to<>, the is_transparent mark lets find take a string_view without first
// building a std::string; both are needed.
struct TransparentHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, int, TransparentHash, std::equal_to<>>;

// Raw name -> power id, straight from the data table (needed while the
// definitions themselves are being made).
const NameIndex& RawNameIds() {
  static const NameIndex index = [] {
    NameIndex result;
    for (const PowerRow& row : kPowerRows) result.emplace(row.RawName, row.Id);
    return result;
  }();
  return index;
}

// byDef owns the definitions; byId and registry only point at them. As each definition has its own
// heap block, those pointers survive a move of the whole struct.
struct RegistryData {
  std::vector<std::unique_ptr<PowerDefinition>> byDef;
  std::array<const PowerDefinition*, kPowerCount> byId{};
  PowerRegistry registry;
  std::vector<std::string> names;
  std::array<std::vector<int>, 7> slotTables;
};

const RegistryData& Data() {
  static const RegistryData data = [] {
    RegistryData d;
    d.byDef.reserve(kPowerCount);
    for (const PowerRow& row : kPowerRows) {
      d.byDef.push_back(std::make_unique<PowerDefinition>(
          row.RawName, row.WorkerCount, row.StartWorkers, row.ExemptFlags, row.Flags,
          row.GameFlags, row.SecondFlags, row.Text));
    }
    // Runs by power id, so the registry and names come out in id order: id 29 picks byDef[42]. The
    // loop above must be finished first, since a definition index can lie ahead of its id.
    for (int id = 0; id < kPowerCount; ++id) {
      const PowerDefinition* def =
          d.byDef[static_cast<size_t>(DefIndexOf(static_cast<PowerId>(id)))].get();
      d.byId[static_cast<size_t>(id)] = def;
      d.registry.Set(*def);
      d.names.push_back(def->Name());
    }
    // The labels are not in numeric order: entries 2, 3 and 4 hold 3, 4 and 2.
    d.slotTables = {std::vector<int>{0},
                    std::vector<int>{1},
                    std::vector<int>{3},
                    std::vector<int>{4},
                    std::vector<int>{2},
                    std::vector<int>(kTortoiseSlotLabels.begin(), kTortoiseSlotLabels.end()),
                    std::vector<int>{7, 8}};
    return d;
  }();
  return data;
}

}  // namespace

// ---- PowerRegistry ----

void PowerRegistry::Set(const PowerDefinition& definition) {
  auto found = index_.find(definition.Name());
  if (found != index_.end()) {
    // Only the pointer changes, so the position stored in index_ stays right.
    entries_[found->second].second = &definition;
    return;
  }
  // The size is read before the append, so it is the position the new entry will get. Positions
  // stay valid when entries_ grows, where pointers into it would not.
  index_.emplace(definition.Name(), entries_.size());
  entries_.emplace_back(definition.Name(), &definition);
}

const PowerDefinition* PowerRegistry::Find(std::string_view displayName) const {
  auto found = index_.find(displayName);
  return found == index_.end() ? nullptr : entries_[found->second].second;
}

const PowerDefinition& PowerRegistry::At(std::string_view displayName) const {
  const PowerDefinition* def = Find(displayName);
  if (def == nullptr) {
    throw classlib::KeyNotFoundError("no power named '" + std::string(displayName) + "'");
  }
  return *def;
}

// ---- PowerDefinition ----

PowerDefinition::PowerDefinition(std::string_view rawName, int workerCount, int startWorkers,
                                 int exemptFlags, int flags, int gameFlags, int secondFlags,
                                 std::string text)
    : workerCount_(workerCount),
      startWorkers_(startWorkers),
      exemptFlags_(exemptFlags),
      flags_(flags),
      gameFlags_(gameFlags),
      secondFlags_(secondFlags),
      text_(std::move(text)),
      rawName_(rawName),
      name_(DisplayName(rawName)),
      powerId_(IdFromName(name_)),
      counterTable_(kCounterTable) {}

// The short form means two workers, two at the start, and no exempt or game flags.
PowerDefinition::PowerDefinition(std::string_view rawName, int flags, int secondFlags,
                                 std::string text)
    : PowerDefinition(rawName, 2, 2, 0, flags, 0, secondFlags, std::move(text)) {}

// Keeps the first character as it is and lowers the rest, so "STOAT" becomes "Stoat".
std::string PowerDefinition::DisplayName(std::string_view rawName) {
  if (rawName.empty()) throw classlib::ArgumentError("a power needs a name");
  std::string result(rawName);
  for (size_t i = 1; i < result.size(); ++i) {
    result[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(result[i])));
  }
  return result;
}

// Compares addresses, so a definition built elsewhere gives -1 even when it shares a registry
// power's id.
int PowerDefinition::DefinitionIndex() const {
  const int def = DefIndexOf(powerId_);
  return Data().byDef[static_cast<size_t>(def)].get() == this ? def : -1;
}

const PowerDefinition& PowerDefinition::Definition(int def) {
  if (def < 0 || def >= kPowerCount) {
    throw classlib::IndexOutOfRangeError("no power definition " + std::to_string(def));
  }
  return *Data().byDef[static_cast<size_t>(def)];
}

const PowerDefinition& PowerDefinition::ById(int powerId) {
  if (powerId < 0 || powerId >= kPowerCount) {
    throw classlib::IndexOutOfRangeError("no power id " + std::to_string(powerId));
  }
  return *Data().byId[static_cast<size_t>(powerId)];
}

const PowerDefinition& PowerDefinition::ById(PowerId id) { return ById(ToInt(id)); }

// Matches the raw spelling exactly: "STOAT" is found, "Stoat" gives null.
const PowerDefinition* PowerDefinition::FromName(std::string_view rawName) {
  const NameIndex& index = RawNameIds();
  auto found = index.find(rawName);
  return found == index.end() ? nullptr : Data().byId[static_cast<size_t>(found->second)];
}

// Catches null here, since a string_view may not be made from a null pointer.
const PowerDefinition* PowerDefinition::FromName(const char* rawName) {
  return rawName == nullptr ? nullptr : FromName(std::string_view(rawName));
}

const PowerDefinition& PowerDefinition::ByName(std::string_view displayName) {
  return Data().registry.At(displayName);
}

std::span<const PowerDefinition* const> PowerDefinition::All() { return Data().byId; }

const std::vector<std::string>& PowerDefinition::AllNames() { return Data().names; }

// Upper-cases the name, so "Stoat" and "stoat" both reach the raw name "STOAT". The constructor
// calls this while Data() is still being built, so it must not use Data().
PowerId PowerDefinition::IdFromName(std::string_view displayName) {
  const NameIndex& index = RawNameIds();
  auto found = index.find(AsciiUpper(displayName));
  if (found == index.end()) {
    throw classlib::EnumParseError("no power id named '" + std::string(displayName) + "'");
  }
  return static_cast<PowerId>(found->second);
}

const PowerRegistry& PowerDefinition::Registry() { return Data().registry; }

const std::array<std::vector<int>, 7>& PowerDefinition::SlotTables() { return Data().slotTables; }

}  // namespace rules
