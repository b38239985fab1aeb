#pragma once
// The request kinds: the kind text of a request selects the parser of its
// answer. Kinds are numbered 1 to 29 in the order the object-form dispatcher
// tests them; kind 5 is the score board kind, kind 29 (the event kind)
// hands back the answer text itself and kind 15 the parsed answer.
//
// The parsers of the kinds live with their record types and register
// themselves here; a kind without one answers with nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/scores/service_errors.h"

namespace game::scores {

inline constexpr const char* kKindTexts[29] = {
    "account",  "ledger",   "items",          "boards",  "board",   "board_near", "profile", "friends",
    "groups",   "inventory", "catalog",       "account_items", "notice", "linked_account", "raw", "reward",
    "messages", "setting",  "offers",         "purchase", "progress", "status",  "history", "tags",
    "featured", "upload",   "stat",           "rankings", "events"};
// The kind text of kind 1..29.
inline const char* KindText(int kind) { return kKindTexts[kind - 1]; }
// The kind of a text, 0 when it is none of them.
int KindOf(const std::string& text);

class ResponseParsers {
 public:
  using ObjectParser = std::function<std::shared_ptr<ServiceResult>(const std::string& text, const std::string& kind)>;
  using ListParser =
      std::function<std::vector<std::shared_ptr<ServiceResult>>(const std::string& text, const std::string& kind)>;
  static void Register(int kind, ObjectParser objectParser, ListParser listParser = {});
  static void Unregister(int kind);
  static const ObjectParser* ObjectParserOf(int kind);
  static const ListParser* ListParserOf(int kind);
};

// The user-like records of kinds 1, 12 and 14 carry the session values.
class SessionRecord {
 public:
  virtual ~SessionRecord() = default;
  virtual std::optional<std::string> SessionTokenText() const = 0;
  virtual std::optional<std::string> SessionUserText() const = 0;
};

// Kind 2's record carries the value the value form reports.
class ValueRecord {
 public:
  virtual ~ValueRecord() = default;
  virtual std::int64_t ValueField() const = 0;
};

}  // namespace game::scores
