// The answer dispatchers and the error mapper.
#include <array>

#include "game/scores/json/client_json_node.h"
#include "game/scores/protocol.h"
#include "game/scores/request_runner.h"
#include "game/scores/response_kinds.h"
#include "game/scores/service_api.h"

namespace game::scores {

namespace {

// The parsers of one kind. An empty function means that the kind has none for that form.
struct Entry {
  ResponseParsers::ObjectParser object;
  ResponseParsers::ListParser list;
};
// Kind k sits at index k - 1. The table is built on the first call, so a Register call made while
// static objects are still being set up finds it ready.
std::array<Entry, 29>& Table() {
  static std::array<Entry, 29> table;
  return table;
}

bool Present(const std::optional<std::string>& t) { return t && !t->empty(); }

// The order of the array form.
constexpr int kListOrder[] = {1, 4, 5, 6, 7, 13, 9, 16, 18, 20, 21, 23, 24, 27, 8, 28};

}  // namespace

// Whole texts are compared and case counts: "boards" gives 4, "board" gives 5, "Board" gives 0.
// Test for 0 before using the result with the table, where at() throws std::out_of_range for it.
int KindOf(const std::string& text) {
  for (int k = 1; k <= 29; ++k) {
    if (text == KindText(k)) return k;
  }
  return 0;
}

// Replaces both parsers of the kind, so leaving out listParser also removes an earlier one.
void ResponseParsers::Register(int kind, ObjectParser objectParser, ListParser listParser) {
  Table().at(kind - 1) = Entry{std::move(objectParser), std::move(listParser)};
}
void ResponseParsers::Unregister(int kind) { Table().at(kind - 1) = Entry{}; }
const ResponseParsers::ObjectParser* ResponseParsers::ObjectParserOf(int kind) {
  const auto& e = Table().at(kind - 1);
  return e.object ? &e.object : nullptr;
}
const ResponseParsers::ListParser* ResponseParsers::ListParserOf(int kind) {
  const auto& e = Table().at(kind - 1);
  return e.list ? &e.list : nullptr;
}

// The session is updated before the callback runs, so OnSuccess already sees the new values. A
// kind that is unknown or has no parser still reaches OnSuccess, with a default response; an
// exception from a parser leaves before that.
void RequestRunner::DispatchResponse(const std::string& text, const CallbackPtr& callback, const std::string& kind) {
  ServiceLog::Log("object answer of kind " + kind);
  const int k = KindOf(kind);
  ServiceResponse result;
  if (k == 15) {
    result = json::ClientJsonNode::Parse(text);
  } else if (k == 29) {
    result = text;
  } else if (k != 0) {
    if (const auto* parse = ResponseParsers::ObjectParserOf(k)) {
      std::shared_ptr<ServiceResult> record = (*parse)(text, kind);
      if (k == 1 || k == 12 || k == 14) {
        // The cast goes sideways from ServiceResult to SessionRecord and gives null when the
        // record does not implement it.
        if (const auto* session = dynamic_cast<const SessionRecord*>(record.get())) {
          const auto token = session->SessionTokenText();
          if (Present(token)) {
            // Clearing waits for a token in the answer, so an answer without one leaves the
            // current session as it is.
            ServiceApi::ClearSession();
            if (k == 14) {
              ServiceApi::SetSessionTokenAlt(token);
            } else {
              ServiceApi::SetSessionToken(token);
            }
            const auto user = session->SessionUserText();
            if (Present(user)) ServiceApi::SetSessionUser(user);
          }
        }
      }
      result = record;
    }
  }
  callback->OnSuccess(result);
}

void RequestRunner::DispatchResponseList(const std::string& text, const CallbackPtr& callback,
                                         const std::string& kind) {
  ServiceLog::Log("list answer of kind " + kind);
  const int k = KindOf(kind);
  ServiceResponse result;
  // Only kinds in kListOrder are parsed: inventory (10), for instance, is not listed and gives a
  // default response even with a list parser registered.
  for (int listed : kListOrder) {
    if (listed != k) continue;
    if (const auto* parse = ResponseParsers::ListParserOf(k)) result = (*parse)(text, kind);
  }
  callback->OnSuccess(result);
}

void RequestRunner::DispatchValueResponse(const std::string& text, const CallbackPtr& callback,
                                          const std::string& kind) {
  ServiceLog::Log("value answer of kind " + kind);
  ServiceResponse result;
  if (KindOf(kind) == 2) {
    if (const auto* parse = ResponseParsers::ObjectParserOf(2)) {
      std::shared_ptr<ServiceResult> record = (*parse)(text, kind);
      const auto* value = dynamic_cast<const ValueRecord*>(record.get());
      // A value of 0 or more goes out in a small envelope: 42 gives
      // {"result":{"response":{"value":42}}}. With a negative value, or a record that is no
      // ValueRecord, the parsed record itself is handed on.
      if (value && value->ValueField() >= 0) {
        auto plain = std::make_shared<ServiceResult>();
        plain->SetResponseText("{\"result\":{\"response\":{\"value\":" + std::to_string(value->ValueField()) +
                               "}}}");
        plain->SetSuccess(true);
        result = plain;
      } else {
        result = record;
      }
    }
  }
  callback->OnSuccess(result);
}

std::shared_ptr<ServiceException> ServiceErrorMapper::ToException(const std::string& message,
                                                                  const json::ClientJsonNodePtr& errorNode,
                                                                  const std::string& searchedText) {
  const std::int32_t status = errorNode ? errorNode->Item(protocol::kStatusMember)->AsInt() : 0;
  const std::int32_t code = errorNode ? errorNode->Item(protocol::kErrorCodeMember)->AsInt() : 0;
  const auto has = [&](int i) { return searchedText.find(protocol::kErrorMarkers[i]) != std::string::npos; };
  // Markers are tested in order and the first hit decides: a text holding markers 0 and 2 gives
  // ServiceException1.
  if (has(0)) return std::make_shared<ServiceException1>(message, status, code);
  if (has(1)) return std::make_shared<ServiceException2>(message, status, code);
  if (has(2)) return std::make_shared<ServiceException3>(message, status, code);
  if (has(3)) return std::make_shared<ServiceException4>(message, status, code);
  if (has(4)) return std::make_shared<ServiceException>(message, status, code);
  // No marker matched, so status and code are not passed on, even when the error node had them.
  return std::make_shared<ServiceException>(message);
}

}  // namespace game::scores
