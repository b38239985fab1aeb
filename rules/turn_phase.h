/*
 * Defines the phases through one macro table, which is expanded into the PhaseId enum here and
 * into the objects and the name list in the source file. TurnPhase carries one row's data and
 * offers static lookups that return references to the shared objects. A new phase needs a row at
 * the end of the table, a higher kPhaseCount, a place in the key mapping and a case in Next.
 */
#pragma once
// The 39 phases a turn is made of. Each phase is one immutable object shared by
// every rules state; states hold references to them and compare them by
// address or by id.
#include <array>
#include <string>
#include <string_view>

namespace rules {

// Shared phase texts (several phases show the same status text).
inline constexpr const char* kPhaseTextMove = "to move";
inline constexpr const char* kPhaseTextBuild = "to build";
// Used by the phases that AdvancePhase steps through by itself, such as END_TURN and START_TURN,
// where no player has a choice to make.
inline constexpr const char* kPhaseTextWaiting = "waiting";
inline constexpr const char* kPhaseTextLower = "may lower a building";
// PLACE_TOKEN_NEAR has a text of its own. As texts are shared, a text does not identify a phase.
inline constexpr const char* kPhaseTextPlaceToken = "to place a token";

// X(id, NAME, code, placement, build, move, text)
#define RULES_PHASE_TABLE(X)                                                   \
  X(0, PLACEMENT, 0, 1, 0, 0, "to place a worker")                             \
  X(1, RETURN_PLACEMENT, 1, 0, 0, 0, "to place a worker back")                 \
  X(2, MOVE, 2, 0, 0, 1, kPhaseTextMove)                                       \
  X(3, DOUBLE_MOVE, 3, 0, 0, 1, kPhaseTextMove)                                \
  X(4, CHECKED_MOVE, 4, 0, 0, 1, kPhaseTextMove)                               \
  X(5, EXTRA_MOVE, 5, 0, 0, 1, "to make an extra move")                        \
  X(6, REPEAT_MOVE, 6, 0, 0, 1, "to move again")                               \
  X(7, OPENING_MOVE, 39, 0, 0, 1, kPhaseTextMove)                              \
  X(8, LEAD_MOVE, 7, 0, 0, 1, "to make a leading move")                        \
  X(9, BUILD, 8, 0, 1, 0, kPhaseTextBuild)                                     \
  X(10, REPEAT_BUILD, 9, 0, 1, 0, "to build again")                            \
  X(11, END_TURN, 10, 0, 0, 0, kPhaseTextWaiting)                              \
  X(12, START_TURN, 11, 0, 0, 0, kPhaseTextWaiting)                            \
  X(13, QUIET_END, 12, 0, 0, 0, kPhaseTextWaiting)                             \
  X(14, LOWER_BLOCK, 13, 0, 0, 0, kPhaseTextLower)                             \
  X(15, LOWER_UNDER_WORKER, 14, 0, 0, 0, kPhaseTextLower)                      \
  X(16, PLACE_MARKER, 15, 0, 0, 0, "to place the marker")                      \
  X(17, SHIFT_MARKER, 16, 0, 0, 0, "to shift the marker")                      \
  X(18, MOVE_SHARED_TOKEN, 17, 0, 0, 0, "to move the shared token")            \
  X(19, MOVE_OPPONENTS, 18, 0, 0, 0, "to move an opposing worker")             \
  X(20, SWITCH_AND_RESET, 19, 0, 0, 0, kPhaseTextWaiting)                      \
  X(21, SWITCH_WORKER, 20, 0, 0, 0, kPhaseTextWaiting)                         \
  X(22, SPEND_COUNTER, 21, 0, 0, 0, "to spend the counter")                    \
  X(23, LAST_BUILD, 22, 0, 1, 0, kPhaseTextBuild)                              \
  X(24, SWAP_WORKERS, 23, 0, 0, 0, "to swap workers")                          \
  X(25, REMOVE_WORKER, 24, 0, 0, 0, "to remove a lower worker")                \
  X(26, REMOVE_ANY_WORKER, 25, 0, 0, 0, "to remove a worker")                  \
  X(27, PLACE_TOKEN_LOW, 26, 0, 0, 0, kPhaseTextPlaceToken)                    \
  X(28, PLACE_TOKEN, 27, 0, 0, 0, kPhaseTextPlaceToken)                        \
  X(29, MOVE_DOME, 28, 0, 0, 0, "to move a dome")                              \
  X(30, SETUP_CHOICE, 29, 0, 0, 0, "to choose a setup")                        \
  X(31, SETUP_START, 30, 0, 0, 0, kPhaseTextWaiting)                           \
  X(32, SETUP_NEXT, 31, 0, 0, 0, kPhaseTextWaiting)                            \
  X(33, OPTIONAL_BUILD, 32, 0, 1, 0, "may build")                              \
  X(34, MOVE_OR_BUILD, 33, 0, 1, 1, "to move or build")                        \
  X(35, TOKEN_CHOICE, 34, 0, 0, 0, "to choose a token")                        \
  X(36, TOKEN_MOVE, 35, 0, 0, 0, "to move a token")                            \
  X(37, TOKEN_RETURN, 36, 0, 0, 0, "may move a token back")                    \
  X(38, PLACE_TOKEN_NEAR, 37, 0, 0, 0, "to place a token nearby")

// The values are the ids from the first column, not the codes: BUILD is 9 here while its code is
// 8.
enum class PhaseId : int {
#define RULES_PHASE_ENUM(id, name, code, p, b, m, text) name = id,
  RULES_PHASE_TABLE(RULES_PHASE_ENUM)
#undef RULES_PHASE_ENUM
};

// Must equal the number of table rows. Too small a value does not compile, as the name list would
// overflow its array; too large a one leaves null entries in the tables.
inline constexpr int kPhaseCount = 39;

// The constructor is public because make_unique has to reach it, but phases should come from the
// lookups. An object made elsewhere would match by id and yet fail a comparison by address.
class TurnPhase {
 public:
  TurnPhase(int code, std::string name, int placement, int build, int move, std::string text);
  // Without copies, a phase has to be held by reference or pointer, which keeps comparison by
  // address meaningful. This also rules out moves.
  TurnPhase(const TurnPhase&) = delete;
  TurnPhase& operator=(const TurnPhase&) = delete;

  // The phase with the given id (0..38); IndexOutOfRangeError otherwise.
  static const TurnPhase& Get(PhaseId id);
  // A scoped enum does not convert to int, so the two overloads cannot be confused.
  static const TurnPhase& Get(int id);
  // The phase that follows the given one.
  static const TurnPhase& Next(const TurnPhase& phase);
  const TurnPhase& Next() const { return Next(*this); }
  // The phase stored under a code-table key (0..38); KeyNotFoundError otherwise.
  static const TurnPhase& ByCode(int key);
  // The code table in insertion order: phases 0-6, 8-38, then 7.
  static const std::array<const TurnPhase*, kPhaseCount>& All();
  // The PhaseId of the name, upper-cased; EnumParseError when none.
  static int ParseId(std::string_view name);

  // Equals the id for ids 0 to 6 and is one less for ids 8 to 38; id 7 has code 39.
  int Code() const { return code_; }
  const std::string& Name() const { return name_; }
  // True for PLACEMENT alone; RETURN_PLACEMENT does not count.
  bool IsPlacement() const { return isPlacement_; }
  bool IsBuild() const { return isBuild_; }
  // Covers ids 2 to 8 and MOVE_OR_BUILD, which is a build phase too. MOVE_OPPONENTS, MOVE_DOME and
  // TOKEN_MOVE are not move phases by this flag, despite their names.
  bool IsMove() const { return isMove_; }
  const std::string& Text() const { return text_; }
  PhaseId Id() const { return id_; }
  int IdValue() const { return static_cast<int>(id_); }
  bool Is(PhaseId id) const { return id_ == id; }

 private:
  int code_;
  std::string name_;
  bool isPlacement_;
  bool isBuild_;
  bool isMove_;
  std::string text_;
  // Must stay declared after name_: members are initialized in declaration order, and the id is
  // parsed from the name.
  PhaseId id_;
};

}  // namespace rules
