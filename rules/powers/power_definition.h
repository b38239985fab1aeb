#pragma once
// One player power: its counts, flag words, names and text. The 102
// definitions are made once, on first use, and never change; a player's power
// in the rules state is always one of them, so definitions compare by address.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/flag_words.h"
#include "rules/powers/power_data.h"

namespace rules {

class PowerRegistry;

class PowerDefinition {
 public:
  // Full form. The raw name must not be empty (ArgumentError).
  PowerDefinition(std::string_view rawName, int workerCount, int startWorkers, int exemptFlags,
                  int flags, int gameFlags, int secondFlags, std::string text);
  // Short form: two workers, no exemption, no game flags.
  PowerDefinition(std::string_view rawName, int flags, int secondFlags, std::string text);
  PowerDefinition(const PowerDefinition&) = delete;
  PowerDefinition& operator=(const PowerDefinition&) = delete;

  int WorkerCount() const { return workerCount_; }
  int StartWorkers() const { return startWorkers_; }
  int ExemptFlags() const { return exemptFlags_; }
  int Flags() const { return flags_; }
  int GameFlags() const { return gameFlags_; }
  int SecondFlags() const { return secondFlags_; }
  const std::string& Text() const { return text_; }
  // Display name: the raw name's first character, then the rest in lower case.
  const std::string& Name() const { return name_; }
  // The upper-case raw name (the text of the power-id constant).
  const std::string& RawName() const { return rawName_; }
  // Power id (position in the registry order).
  PowerId Id() const { return powerId_; }
  bool Is(PowerId id) const { return powerId_ == id; }
  // Definition index (creation order); -1 for a definition made outside the
  // registry.
  int DefinitionIndex() const;
  const std::array<int, 8>& CounterTable() const { return counterTable_; }
  // Text form of the definition: its display name.
  const std::string& ToString() const { return name_; }

  // --- Registry lookups (built once, thread-safely, on first use) ---

  // Definition k of the registry (0..101); IndexOutOfRangeError otherwise.
  static const PowerDefinition& Definition(int def);
  // The definition with the given power id (0..101); IndexOutOfRangeError otherwise.
  static const PowerDefinition& ById(int powerId);
  static const PowerDefinition& ById(PowerId id);
  // The definition whose raw name equals the text exactly; null otherwise.
  static const PowerDefinition* FromName(std::string_view rawName);
  static const PowerDefinition* FromName(const char* rawName);
  // The definition of a display name; KeyNotFoundError otherwise.
  static const PowerDefinition& ByName(std::string_view displayName);
  // All 102 definitions in registry order (position = power id).
  static std::span<const PowerDefinition* const> All();
  // The display names in registry order.
  static const std::vector<std::string>& AllNames();
  // The power id of the constant named by the upper-cased name; EnumParseError
  // when there is none.
  static PowerId IdFromName(std::string_view displayName);
  // Display name -> definition, in registry order.
  static const PowerRegistry& Registry();
  // The seven worker-slot label tables: {0}, {1}, {3}, {4}, {2}, TORTOISE's
  // three labels, {7, 8}.
  static const std::array<std::vector<int>, 7>& SlotTables();

  // The display form of a raw name.
  static std::string DisplayName(std::string_view rawName);

 private:
  int workerCount_;
  int startWorkers_;
  int exemptFlags_;
  int flags_;
  int gameFlags_;
  int secondFlags_;
  std::string text_;
  std::string rawName_;
  std::string name_;
  PowerId powerId_;
  std::array<int, 8> counterTable_;
};

}  // namespace rules
