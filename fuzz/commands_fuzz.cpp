// The JSON commands of the command interface, one command a line on one
// match. Agent requests are left out: a search may run for seconds, and its
// limits are the agents' business, not the parser's. Properties: no crash; a
// command fails only with the project's own errors.
#include <string>

#include "classlib/errors.h"
#include "classlib/json_value.h"
#include "fuzz/fuzz_support.h"
#include "match/commands.h"

namespace {

bool IsAgentRequest(std::string_view line) {
  try {
    const classlib::JsonItem command = classlib::JsonValue::ParseOrThrow(line);
    if (!command.IsObject()) return false;
    const classlib::JsonItem* name = command.AsObject().Find("command");
    if (name == nullptr || !name->IsText()) return false;
    return name->AsText() == match::CommandNames::kAgentMove ||
           name->AsText() == match::CommandNames::kRankedAgentMove;
  } catch (const classlib::Error&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  match::MatchCommandFacade facade;
  int count = 0;
  for (std::string_view line : fuzz::Lines(fuzz::Text(data, size))) {
    if (++count > 16) break;
    if (IsAgentRequest(line)) continue;
    try {
      facade.Execute(line);
    } catch (const classlib::Error&) {
    }
    // The direct calls take the same command texts.
    for (auto call : {&match::MatchCommandFacade::PowerInfoCommand,
                      &match::MatchCommandFacade::CombinationCommand,
                      &match::MatchCommandFacade::RegisterCommand}) {
      try {
        (facade.*call)(line);
      } catch (const classlib::Error&) {
      }
    }
  }
  return 0;
}
