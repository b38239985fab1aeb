#pragma once
// What a score board answer becomes: a ScoreBoardResult with its entries,
// each entry with an optional detail record and its attached records; the
// readers of attached records (also used, in two twin forms, by the answers
// of kinds 1 and 2); and the number pair such records hold.
//
// The parser of the three score board kinds (4, 5 and 6) registers with
// ResponseParsers (EnsureScoreBoardParsers); all three read the payload
// under kind 4's member.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/scores/json/client_json_node.h"
#include "game/scores/response_parser.h"
#include "game/scores/service_errors.h"

namespace game::scores {

// Member names of a board answer and of its attached records.
namespace board_members {
inline constexpr char kName[] = "name";
inline constexpr char kEntries[] = "entries";
inline constexpr char kEntry[] = "entry";
inline constexpr char kDetail[] = "detail";
inline constexpr char kRecords[] = "records";
inline constexpr char kPlayer[] = "player";
inline constexpr char kValue[] = "value";
inline constexpr char kRank[] = "rank";
// Attached record members: a (the number pair), b, c (holding d), e
// (holding f), g, h and i (the tags).
inline constexpr char kA[] = "pair";
inline constexpr char kB[] = "label";
inline constexpr char kC[] = "origin";
inline constexpr char kD[] = "text";
inline constexpr char kE[] = "source";
inline constexpr char kF[] = "text";
inline constexpr char kG[] = "kind";
inline constexpr char kH[] = "note";
inline constexpr char kI[] = "tags";
// The one name every tag carries and the member its value is read from.
inline constexpr char kTagKey[] = "tag";
}  // namespace board_members

// Between the c.d text and the rest of a record in its text form.
inline constexpr char kRecordSeparator[] = " | ";

class NumberPair {
 public:
  void SetFirst(double v) { first = v; }
  void SetSecond(double v) { second = v; }
  // The pair as the request text of a position: {"x":<first>,"y":<second>}.
  std::string ToRequestText() const;

  double first = 0;
  double second = 0;

  static constexpr char kFirstLead[] = "{\"x\":";
  static constexpr char kSecondLead[] = "\"y\":";
  static constexpr char kPairEnd[] = "}";
};

// The fields every attached-record form shares, and their text form.
class AttachedRecordFields {
 public:
  virtual ~AttachedRecordFields() = default;
  void SetRestJson(std::optional<std::string> v) { restJson = std::move(v); }
  void SetPair(std::shared_ptr<NumberPair> v) { pair = std::move(v); }
  // attachedOrigin, the separator and restJson when both are present; else the type
  // name.
  std::string ToString() const;

  std::optional<std::string> restJson;
  std::optional<std::string> attachedOrigin;
  std::optional<std::string> attachedLabel;
  std::optional<std::string> attachedSource;
  std::optional<std::string> attachedKind;
  std::optional<std::string> attachedNote;
  std::shared_ptr<NumberPair> pair;
  // Held by identity: equal tags are not merged.
  std::vector<std::shared_ptr<NameValuePair>> tags;

 protected:
  virtual const char* TypeName() const = 0;
};

class AttachedRecord;
// Base of the records that carry attached records.
class RecordHolder {
 public:
  virtual ~RecordHolder() = default;
  std::vector<std::shared_ptr<AttachedRecord>> records;
};

// The record of kinds 4, 5 and 6. Appends itself to its owner's records.
class AttachedRecord : public AttachedRecordFields {
 public:
  // Appends the new record to the owner's records.
  static std::shared_ptr<AttachedRecord> Make(RecordHolder& owner);

 protected:
  const char* TypeName() const override { return "AttachedRecord"; }
};

// The entry of kind 2's answer; appends itself to the owner's entry list.
// Its sub-entries are filled by the kind 2 parser.
class Kind2Entry : public AttachedRecordFields {
 public:
  // Appends the new entry to the owner's entry list.
  static std::shared_ptr<Kind2Entry> Make(std::vector<std::shared_ptr<Kind2Entry>>& ownerEntries);
  std::vector<std::shared_ptr<FieldRecord>> subEntries;

 protected:
  const char* TypeName() const override { return "Kind2Entry"; }
};

// The record of kind 1's answer; appends itself to the owner's record list.
class Kind1Record : public AttachedRecordFields {
 public:
  // Appends the new record to the owner's record list.
  static std::shared_ptr<Kind1Record> Make(std::vector<std::shared_ptr<Kind1Record>>& ownerRecords);

 protected:
  const char* TypeName() const override { return "Kind1Record"; }
};

class ScoreEntry;
class ScoreBoardResult : public ServiceResult, public FieldRecord {
 public:
  FieldTable Fields() override { return {{board_members::kName, &name}}; }
  std::optional<std::string> name;
  std::vector<std::shared_ptr<ScoreEntry>> entries;
};

class ScoreEntryDetail : public FieldRecord {
 public:
  // Sets the owner's detail to the new record.
  static std::shared_ptr<ScoreEntryDetail> Make(ScoreEntry& owner);
  FieldTable Fields() override { return {{"country", &country}, {"recorded", &recorded}}; }
  std::optional<std::string> country;
  std::int64_t recorded = 0;
};

class ScoreEntry : public RecordHolder, public FieldRecord {
 public:
  // Appends the new entry to the owner's entries.
  static std::shared_ptr<ScoreEntry> Make(ScoreBoardResult& owner);
  FieldTable Fields() override {
    return {{board_members::kPlayer, &playerName}, {board_members::kValue, &value}, {board_members::kRank, &rank}};
  }
  std::shared_ptr<ScoreEntryDetail> detail;
  std::optional<std::string> playerName;
  double value = 0;
  // The service's own rank of the entry (0 when it sends none).
  std::int32_t rank = 0;
};

// The parser of kinds 4, 5 and 6.
class ScoreBoardParser : public ResponseParser {
 public:
  // The board object a of board answer: its name, its entries (one object or
  // an array), each entry's detail and attached records. An entries.entry or
  // records member that is neither an object nor an array raises
  // classlib::InvalidCastError.
  std::shared_ptr<ScoreBoardResult> BuildScoreBoard(const json::ClientJsonNodePtr& node) const;
  // Object form: the result built from the payload's board object; success,
  // count and response text set.
  std::shared_ptr<ServiceResult> Parse(const std::string& text) const;
  // Array form: one result per board object of the payload.
  std::vector<std::shared_ptr<ServiceResult>> ParseList(const std::string& text) const;
};

// The attached-record readers. They take the known members out of the node
// (which changes it) and keep the rest as JSON text.
void ReadAttachedRecord(AttachedRecord& record, const json::ClientJsonNodePtr& node);
void ReadKind2Entry(Kind2Entry& record, const json::ClientJsonNodePtr& node);
void ReadKind1Record(Kind1Record& record, const json::ClientJsonNodePtr& node);

// Registers the score board parser for kinds 4, 5 and 6 where no parser is
// registered for them yet.
void EnsureScoreBoardParsers();

}  // namespace game::scores
