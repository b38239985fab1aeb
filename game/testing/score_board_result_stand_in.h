#pragma once
// Stand-in for the attached-record twins of the score board results
// (game/scores/score_board_result.h, built with the board operations): the
// number pair, the records of kinds 1 and 2 and their two readers, with the
// same names, member names and declarations, so that the records of kinds 1
// and 2 build on them. Delete this file and its .cpp once the board results
// are in, and include game/scores/score_board_result.h instead.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/scores/json/client_json_node.h"
#include "game/scores/response_parser.h"
#include "game/scores/service_errors.h"

namespace game::scores {

namespace board_members {
inline constexpr char kA[] = "pair";
inline constexpr char kB[] = "label";
inline constexpr char kC[] = "origin";
inline constexpr char kD[] = "text";
inline constexpr char kE[] = "source";
inline constexpr char kF[] = "text";
inline constexpr char kG[] = "kind";
inline constexpr char kH[] = "note";
inline constexpr char kI[] = "tags";
inline constexpr char kTagKey[] = "tag";
}  // namespace board_members

inline constexpr char kRecordSeparator[] = " | ";

class NumberPair {
 public:
  void SetFirst(double v) { first = v; }
  void SetSecond(double v) { second = v; }
  double first = 0;
  double second = 0;
};

class AttachedRecordFields {
 public:
  virtual ~AttachedRecordFields() = default;
  // textCD, the separator and restJson when both are present; else the type
  // name.
  std::string ToString() const;

  std::optional<std::string> restJson;
  std::optional<std::string> textCD;
  std::optional<std::string> textB;
  std::optional<std::string> textEF;
  std::optional<std::string> textG;
  std::optional<std::string> textH;
  std::shared_ptr<NumberPair> pair;
  std::vector<std::shared_ptr<NameValuePair>> tags;

 protected:
  virtual const char* TypeName() const = 0;
};

class Kind2Entry : public AttachedRecordFields {
 public:
  static std::shared_ptr<Kind2Entry> Make(std::vector<std::shared_ptr<Kind2Entry>>& ownerEntries);
  std::vector<std::shared_ptr<FieldRecord>> subEntries;

 protected:
  const char* TypeName() const override { return "Kind2Entry"; }
};

class Kind1Record : public AttachedRecordFields {
 public:
  static std::shared_ptr<Kind1Record> Make(std::vector<std::shared_ptr<Kind1Record>>& ownerRecords);

 protected:
  const char* TypeName() const override { return "Kind1Record"; }
};

// Members pair, kind, label, note, origin, tags, source in that order, each
// taken out of the node once read; the rest stays as restJson. Kind 2 always
// sets the kind, label and note texts (the empty text when missing), kind 1
// only the label, and kind and note when present.
void ReadKind2Entry(Kind2Entry& record, const json::ClientJsonNodePtr& node);
void ReadKind1Record(Kind1Record& record, const json::ClientJsonNodePtr& node);

}  // namespace game::scores
