// The score service's session values: the session file of the data folder
// read back (game/scores: SessionStore), and the answers whose session
// values the client takes over (the user-like kinds 1, 12 and 14 through
// RequestRunner::DispatchResponse). The first byte picks what the rest is.
// Properties: a session file of any content loads without harm, and a value
// saved next reads back while the readable others stay; what an answer puts
// in memory is what the session file then holds.
#include <exception>
#include <memory>
#include <string>

#include "fuzz/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "game/scores/kind_parsers.h"
#include "game/scores/request_runner.h"
#include "game/scores/response_kinds.h"
#include "game/scores/service_api.h"

using game::scores::ServiceApi;
using game::scores::SessionStore;

namespace {

class Ignore : public game::scores::ServiceCallback {
 public:
  void OnSuccess(const game::scores::ServiceResponse&) override {}
  void OnException(const game::scores::ServiceException&) override {}
};

void SessionFile(const uint8_t* data, size_t size) {
  fuzz::WriteDataFile(SessionStore::kSessionFileName, fuzz::Text(data, size));
  const std::string token = SessionStore::LoadSessionToken();
  const std::string user = SessionStore::LoadSessionUser();
  SessionStore::LoadSessionTokenAlt();
  SessionStore::SaveSessionTokenAlt("second");
  fuzz::Check(SessionStore::LoadSessionTokenAlt() == "second", "a saved session value reads back");
  // A damaged file starts an empty session; a readable one keeps its values.
  const std::string keptToken = SessionStore::LoadSessionToken();
  fuzz::Check(keptToken == token || keptToken.empty(), "saving one value changes no other", keptToken);
  fuzz::Check(SessionStore::LoadSessionUser() == user || SessionStore::LoadSessionUser().empty(),
              "saving one value changes no other");
}

void Answer(int kind, const uint8_t* data, size_t size) {
  ServiceApi::ClearSession();
  const std::string text(fuzz::Text(data, size));
  try {
    game::scores::RequestRunner::DispatchResponse(text, std::make_shared<Ignore>(), game::scores::KindText(kind));
  } catch (const std::exception&) {
    // A malformed answer: the runner reports it to the caller.
  }
  const auto stored = [](const game::scores::OptText& memory, const std::string& file) {
    return memory.value_or("") == file;
  };
  fuzz::Check(stored(ServiceApi::GetSessionToken(), SessionStore::LoadSessionToken()),
              "the session token in memory is the stored one", text);
  fuzz::Check(stored(ServiceApi::GetSessionTokenAlt(), SessionStore::LoadSessionTokenAlt()),
              "the second session token in memory is the stored one", text);
  fuzz::Check(stored(ServiceApi::GetSessionUser(), SessionStore::LoadSessionUser()),
              "the session user in memory is the stored one", text);
  fuzz::Check(!ServiceApi::GetSessionUser().has_value() || ServiceApi::GetSessionToken().has_value() ||
                  ServiceApi::GetSessionTokenAlt().has_value(),
              "a session user comes with a token", text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::DataFolder();
  game::scores::RegisterKindParsers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr int kUserKinds[] = {1, 12, 14};
  switch (data[0] % 4) {
    case 0:
      SessionFile(data + 1, size - 1);
      break;
    default:
      Answer(kUserKinds[data[0] % 4 - 1], data + 1, size - 1);
      break;
  }
  return 0;
}
