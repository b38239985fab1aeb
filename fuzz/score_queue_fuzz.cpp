// The score queue's kept entries as they are read back from the preferences
// (game/scores: QueuedRequest::FromJson), then made ready for a resend as the
// queue does: session values and timestamp set, then signed. Properties: a
// readable entry has an address below a configured base; it writes to a text
// that reads back to the same entry; a resend is signed or refused with the
// project's own error, never worse.
#include <exception>
#include <optional>
#include <string>

#include "fuzz/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "game/scores/protocol.h"
#include "game/scores/request_base.h"
#include "game/scores/request_signer.h"
#include "game/scores/service_api.h"

using game::scores::QueuedRequest;
using game::scores::RequestSigner;

namespace {
constexpr const char* kBase = "http://127.0.0.1:9/scores/";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::DataFolder();
  game::scores::ClientSettings::Instance().SetBaseAddresses(kBase, std::string(kBase) + "b/", std::string(kBase) + "c/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  const std::optional<QueuedRequest> entry = QueuedRequest::FromJson(text);
  // The flat map of the same text: a number beyond the double range or
  // nesting too deep is refused with an error of the project.
  try {
    RequestSigner::ParseTextMap(text);
  } catch (const std::exception&) {
  }
  if (!entry) return 0;
  fuzz::Check(!entry->method.empty(), "a readable entry has a method");
  fuzz::Check(entry->Address().rfind(kBase, 0) == 0, "a readable entry goes below a configured base");

  const std::string written = entry->ToJson();
  fuzz::Check(!written.empty(), "a readable entry can be written", text);
  const std::optional<QueuedRequest> again = QueuedRequest::FromJson(written);
  fuzz::Check(again.has_value(), "a written entry reads back", written);
  fuzz::Check(again->method == entry->method && again->base == entry->base && again->path == entry->path &&
                  again->headers == entry->headers && again->parameters == entry->parameters &&
                  again->bodyText == entry->bodyText,
              "a written entry reads back the same", written);

  // The resend's preparation.
  game::scores::TextMap parameters = entry->parameters;
  game::scores::TextMap headers = entry->headers;
  const std::string timestamp = RequestSigner::UtcTimestamp();
  if (!entry->bodyText.empty()) parameters.Set(game::scores::protocol::kBodyParam, entry->bodyText);
  parameters.Remove(game::scores::protocol::kSessionTokenParam);
  headers.Remove(game::scores::protocol::kSessionTokenParam);
  parameters.Set(game::scores::protocol::kSessionTokenParam, std::string("token"));
  headers.Set(game::scores::protocol::kSessionTokenParam, std::string("token"));
  parameters.Set(game::scores::protocol::kTimestampParam, timestamp);
  headers.Set(game::scores::protocol::kTimestampParam, timestamp);
  if (!headers.Contains(game::scores::protocol::kMethodHeader))
    headers.Add(game::scores::protocol::kMethodHeader, entry->method);
  try {
    const std::string signature = RequestSigner::SignRequest(
        std::string("secret"), headers.Text(game::scores::protocol::kMethodHeader), entry->path, parameters, headers);
    fuzz::Check(!signature.empty(), "a signed resend carries a signature");
  } catch (const std::exception&) {
    // Refused: the entry stays kept (the queue logs the reason).
  }
  return 0;
}
