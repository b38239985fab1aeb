#pragma once
// The response parsers of the other answer kinds (every kind but the score
// board kinds 4 to 6, the parsed-answer kind 15 and the text kind 29): Parse
// makes the record the object form hands over, ParseList the list of the
// array form. Each kind reads its answer along fixed member paths of the
// response member; the member names are the kind's own (KindMembers).
//
// Errors leave the parsers: a record filled from a node that is missing or
// not an object, a one-or-many member that is neither an object nor an array
// (classlib::InvalidCastError), a missing or non-boolean success member
// (classlib::FormatError), a text that is not JSON.
#include <memory>
#include <string>
#include <vector>

#include "game/scores/json/client_json_node.h"
#include "game/scores/kind_records.h"
#include "game/scores/response_parser.h"

namespace game::scores {

using ResultList = std::vector<std::shared_ptr<ServiceResult>>;

// The member names of the answer paths, by kind.
namespace kind_members {
// Wrapper member of the kinds that put their payload one level down.
inline constexpr char kData[] = "data";
}  // namespace kind_members

// Builders that more than one parser form uses (object and array form).
class KindBuilders : public ResponseParser {
 public:
  std::shared_ptr<Kind1Result> BuildKind1Result(const json::ClientJsonNodePtr& node) const;
  std::shared_ptr<Kind7Result> BuildKind7Result(const json::ClientJsonNodePtr& node) const;
  std::shared_ptr<Kind20Result> BuildKind20Result(const json::ClientJsonNodePtr& node) const;
  std::shared_ptr<Kind21Result> BuildKind21Result(const json::ClientJsonNodePtr& node) const;
  std::shared_ptr<Kind26Result> BuildKind26Result(const json::ClientJsonNodePtr& node) const;
  std::shared_ptr<Kind27Result> BuildKind27Result(const json::ClientJsonNodePtr& node) const;
  Kind23Result& FillKind23Entries(Kind23Result& result, const json::ClientJsonNodePtr& node) const;
};

// Parses an answer of the kind (1..29; not 4-6, 15, 29). Raises as above;
// classlib::ArgumentError for a kind without a parser here.
std::shared_ptr<ServiceResult> ParseKind(int kind, const std::string& text);
// The array form of the kinds that have one; ArgumentError for the others.
ResultList ParseKindList(int kind, const std::string& text);
bool HasKindListParser(int kind);

// Registers the parsers of all these kinds with ResponseParsers. Called by
// ServiceApi::Initialize; calling it again registers them again.
void RegisterKindParsers();

}  // namespace game::scores
