#include "rules/turn_phase.h"

#include <cctype>
#include <memory>

#include "classlib/errors.h"

namespace rules {
namespace {

struct PhaseTables {
  std::array<std::unique_ptr<TurnPhase>, kPhaseCount> byId;
  // Code-table key -> phase; keys 0..38.
  std::array<const TurnPhase*, kPhaseCount> byKey{};
  // Code-table entries in insertion order (key order 0..38).
  std::array<const TurnPhase*, kPhaseCount> all{};
};

const PhaseTables& Tables() {
  static const PhaseTables tables = [] {
    PhaseTables t;
#define RULES_PHASE_MAKE(id, name, code, p, b, m, text) \
  t.byId[id] = std::make_unique<TurnPhase>(code, #name, p, b, m, text);
    RULES_PHASE_TABLE(RULES_PHASE_MAKE)
#undef RULES_PHASE_MAKE
    // Codes 0-6 belong to phases 0-6 and codes 7-37 to phases 8-38; phase 7
    // has code 39, outside the keys, and sits under the spare key 38.
    for (int key = 0; key < kPhaseCount; ++key) {
      int id = key <= 6 ? key : (key <= 37 ? key + 1 : 7);
      t.byKey[key] = t.byId[id].get();
      t.all[key] = t.byKey[key];
    }
    return t;
  }();
  return tables;
}

constexpr std::array<std::string_view, kPhaseCount> kPhaseNames = {
#define RULES_PHASE_NAME(id, name, code, p, b, m, text) #name,
    RULES_PHASE_TABLE(RULES_PHASE_NAME)
#undef RULES_PHASE_NAME
};

}  // namespace

TurnPhase::TurnPhase(int code, std::string name, int placement, int build, int move,
                     std::string text)
    : code_(code),
      name_(std::move(name)),
      isPlacement_(placement == 1),
      isBuild_(build == 1),
      isMove_(move == 1),
      text_(std::move(text)),
      id_(static_cast<PhaseId>(ParseId(name_))) {}

const TurnPhase& TurnPhase::Get(int id) {
  if (id < 0 || id >= kPhaseCount) {
    throw classlib::IndexOutOfRangeError("no turn phase with id " + std::to_string(id));
  }
  return *Tables().byId[static_cast<size_t>(id)];
}

const TurnPhase& TurnPhase::Get(PhaseId id) { return Get(static_cast<int>(id)); }

const TurnPhase& TurnPhase::ByCode(int key) {
  if (key < 0 || key >= kPhaseCount) {
    throw classlib::KeyNotFoundError("no turn phase under code " + std::to_string(key));
  }
  return *Tables().byKey[static_cast<size_t>(key)];
}

const std::array<const TurnPhase*, kPhaseCount>& TurnPhase::All() { return Tables().all; }

int TurnPhase::ParseId(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int id = 0; id < kPhaseCount; ++id) {
    if (kPhaseNames[static_cast<size_t>(id)] == upper) return id;
  }
  throw classlib::EnumParseError("no turn phase named '" + std::string(name) + "'");
}

const TurnPhase& TurnPhase::Next(const TurnPhase& phase) {
  switch (phase.IdValue()) {
    case 0: return Get(31);
    case 2: case 4: case 5: case 8: case 19: case 29: case 36: return Get(9);
    case 3: case 12: case 35: return Get(2);
    case 6: case 7: return Get(6);
    case 10: return Get(10);
    case 11: case 20: case 21: return Get(12);
    case 15: return Get(15);
    case 22: return Get(21);
    case 25: return Get(25);
    case 30: return Get(32);
    case 31: case 32: return Get(30);
    case 1: case 9: case 13: case 14: case 16: case 17: case 18: case 23: case 24:
    case 26: case 27: case 28: case 33: case 34: case 37: case 38:
      return Get(11);
    default:
      throw classlib::NotSupportedError("no successor for turn phase " + phase.Name());
  }
}

}  // namespace rules
