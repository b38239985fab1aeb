/*
 * Builds the phase objects once from the table macro and answers lookups by id, by code key and by
 * name, as well as the question which phase follows another. Get, ByCode and All read the same
 * tables, so they return the same objects for the life of the program. ParseId works on a separate
 * list of names, because the constructor calls it while the tables are still being built.
 */
#include "rules/turn_phase.h"

#include <cctype>
#include <memory>

#include "classlib/errors.h"

namespace rules {
namespace {

// byId owns the objects and the other two arrays point into it. Moving the struct moves the owners
// but not the phases, so those pointers stay valid.
struct PhaseTables {
  std::array<std::unique_ptr<TurnPhase>, kPhaseCount> byId;
  // Code-table key -> phase; keys 0..38.
  std::array<const TurnPhase*, kPhaseCount> byKey{};
  // Code-table entries in insertion order (key order 0..38).
  std::array<const TurnPhase*, kPhaseCount> all{};
};

// The local static is filled on the first call, and the language makes that initialization
// thread-safe.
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
      // For example, key 6 gives id 6, key 7 gives id 8, key 37 gives id 38 and key 38 gives id 7.
      int id = key <= 6 ? key : (key <= 37 ? key + 1 : 7);
      t.byKey[key] = t.byId[id].get();
      t.all[key] = t.byKey[key];
    }
    return t;
  }();
  return tables;
}

// A name's position here is what ParseId returns as the id, so the table rows must stay in id
// order without gaps. Being constexpr, the list is ready before any phase is constructed.
constexpr std::array<std::string_view, kPhaseCount> kPhaseNames = {
#define RULES_PHASE_NAME(id, name, code, p, b, m, text) #name,
    RULES_PHASE_TABLE(RULES_PHASE_NAME)
#undef RULES_PHASE_NAME
};

}  // namespace

// The id is looked up from the stored name, since the parameter has been moved from by then; a
// name outside the table throws EnumParseError.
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

// The key is not always the phase's Code(): OPENING_MOVE has code 39, which throws here, and is
// found under 38.
const TurnPhase& TurnPhase::ByCode(int key) {
  if (key < 0 || key >= kPhaseCount) {
    throw classlib::KeyNotFoundError("no turn phase under code " + std::to_string(key));
  }
  return *Tables().byKey[static_cast<size_t>(key)];
}

const std::array<const TurnPhase*, kPhaseCount>& TurnPhase::All() { return Tables().all; }

int TurnPhase::ParseId(std::string_view name) {
  std::string upper(name);
  // The cast matters because toupper is undefined for negative char values other than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int id = 0; id < kPhaseCount; ++id) {
    if (kPhaseNames[static_cast<size_t>(id)] == upper) return id;
  }
  throw classlib::EnumParseError("no turn phase named '" + std::string(name) + "'");
}

// Gives the fixed successor only; AdvancePhase and the powers may choose another phase.
const TurnPhase& TurnPhase::Next(const TurnPhase& phase) {
  switch (phase.Id()) {
    case PhaseId::PLACEMENT:
      return Get(PhaseId::SETUP_START);
    case PhaseId::MOVE:
    case PhaseId::CHECKED_MOVE:
    case PhaseId::EXTRA_MOVE:
    case PhaseId::LEAD_MOVE:
    case PhaseId::MOVE_OPPONENTS:
    case PhaseId::MOVE_DOME:
    case PhaseId::TOKEN_MOVE:
      return Get(PhaseId::BUILD);
    case PhaseId::DOUBLE_MOVE:
    case PhaseId::START_TURN:
    case PhaseId::TOKEN_CHOICE:
      return Get(PhaseId::MOVE);
    case PhaseId::REPEAT_MOVE:
    case PhaseId::OPENING_MOVE:
      // A phase that follows itself repeats until something other than this function changes it.
      return Get(PhaseId::REPEAT_MOVE);
    case PhaseId::REPEAT_BUILD:
      return Get(PhaseId::REPEAT_BUILD);
    case PhaseId::END_TURN:
    case PhaseId::SWITCH_AND_RESET:
    case PhaseId::SWITCH_WORKER:
      return Get(PhaseId::START_TURN);
    case PhaseId::LOWER_UNDER_WORKER:
      return Get(PhaseId::LOWER_UNDER_WORKER);
    case PhaseId::SPEND_COUNTER:
      return Get(PhaseId::SWITCH_WORKER);
    case PhaseId::REMOVE_WORKER:
      return Get(PhaseId::REMOVE_WORKER);
    case PhaseId::SETUP_CHOICE:
      // SETUP_CHOICE and SETUP_NEXT lead to each other; the countdown in AdvancePhase is what ends
      // the loop.
      return Get(PhaseId::SETUP_NEXT);
    case PhaseId::SETUP_START:
    case PhaseId::SETUP_NEXT:
      return Get(PhaseId::SETUP_CHOICE);
    case PhaseId::RETURN_PLACEMENT:
    case PhaseId::BUILD:
    case PhaseId::QUIET_END:
    case PhaseId::LOWER_BLOCK:
    case PhaseId::PLACE_MARKER:
    case PhaseId::SHIFT_MARKER:
    case PhaseId::MOVE_SHARED_TOKEN:
    case PhaseId::LAST_BUILD:
    case PhaseId::SWAP_WORKERS:
    case PhaseId::REMOVE_ANY_WORKER:
    case PhaseId::PLACE_TOKEN_LOW:
    case PhaseId::PLACE_TOKEN:
    case PhaseId::OPTIONAL_BUILD:
    case PhaseId::MOVE_OR_BUILD:
    case PhaseId::TOKEN_RETURN:
    case PhaseId::PLACE_TOKEN_NEAR:
      return Get(PhaseId::END_TURN);
    default:
      // Every current phase has a case above, so this is reached only if a table row is added
      // without one.
      throw classlib::NotSupportedError("no successor for turn phase " + phase.Name());
  }
}

}  // namespace rules
