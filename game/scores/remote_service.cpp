#include "game/scores/remote_service.h"

#include <cmath>

#include "classlib/formats.h"
#include "game/scores/json/client_json_node.h"
#include "game/scores/protocol.h"
#include "game/scores/request_signer.h"
#include "game/scores/response_kinds.h"
#include "game/scores/score_board_result.h"
#include "game/scores/service_api.h"

namespace game::scores {

namespace {

// The submission body's pieces.
constexpr char kBodyStart[] = "{";
constexpr char kBoardMemberStart[] = "\"board\":\"";
constexpr char kBoardMemberEnd[] = "\",";
constexpr char kEntryStart[] = "\"entry\":{";
constexpr char kValueMemberStart[] = "\"value\":";
constexpr char kIncrementMember[] = "\"increment\":1";
constexpr char kItemSeparator[] = ",";
constexpr char kPlayerMemberStart[] = "\"player\":\"";
constexpr char kPlayerMemberEnd[] = "\"";
constexpr char kEntryEnd[] = "}";
constexpr char kBodyEnd[] = "}";

}  // namespace

RemoteService::RemoteService(std::optional<std::string> applicationKey, std::optional<std::string> signingSecret)
    : RemoteService(std::move(applicationKey), std::move(signingSecret), KindText(5)) {}

RemoteService::RemoteService(std::optional<std::string> applicationKey, std::optional<std::string> signingSecret,
                             std::string operationPath)
    : ServiceRequestBase(std::move(applicationKey), protocol::kVersion, std::move(operationPath),
                         std::move(signingSecret)) {
  EnsureScoreBoardParsers();
}

namespace {

// {"board":<board>,"entry":{<amount>,"player":<player>}}
std::string EntryBody(const std::string& boardName, const std::string& playerName, const std::string& amount) {
  std::string body = kBodyStart;
  body += kBoardMemberStart;
  json::ClientJsonNode::AppendEscaped(body, boardName);
  body += kBoardMemberEnd;
  body += kEntryStart;
  body += amount;
  body += kItemSeparator;
  body += kPlayerMemberStart;
  json::ClientJsonNode::AppendEscaped(body, playerName);
  body += kPlayerMemberEnd;
  body += kEntryEnd;
  body += kBodyEnd;
  return body;
}

}  // namespace

std::string RemoteService::SubmissionBody(const std::string& boardName, const std::string& playerName,
                                          double value) {
  std::string amount = kValueMemberStart;
  amount += classlib::FormatGeneral(value);
  return EntryBody(boardName, playerName, amount);
}

std::string RemoteService::IncrementBody(const std::string& boardName, const std::string& playerName) {
  return EntryBody(boardName, playerName, kIncrementMember);
}

void RemoteService::SubmitValue(const std::optional<std::string>& boardName,
                                const std::optional<std::string>& playerName, double value, CallbackPtr callback) {
  RequestSigner::CheckPresent(boardName, kBoardArgument);
  RequestSigner::CheckPresent(playerName, kPlayerArgument);
  if (!std::isfinite(value)) throw ServiceException("The value to submit is not a finite number.");
  const Assembled a = Assemble({}, SubmissionBody(*boardName, *playerName, value), kBodyLogLiteral);
  RequestRunner::Instance()->Post(a.path, a.query, *a.body, a.signedParameters, a.headers, std::move(callback));
}

void RemoteService::IncrementValue(const std::optional<std::string>& boardName,
                                   const std::optional<std::string>& playerName, CallbackPtr callback) {
  RequestSigner::CheckPresent(boardName, kBoardArgument);
  RequestSigner::CheckPresent(playerName, kPlayerArgument);
  const Assembled a = Assemble({}, IncrementBody(*boardName, *playerName), kBodyLogLiteral);
  RequestRunner::Instance()->Post(a.path, a.query, *a.body, a.signedParameters, a.headers, std::move(callback));
}

void RemoteService::FetchEntries(const std::optional<std::string>& boardName, std::int32_t count,
                                 CallbackPtr callback) {
  RequestSigner::CheckPresent(boardName, kBoardArgument);
  RequestSigner::CheckPositiveCount(count);
  // The board name is one path segment: Assemble refuses a separator in it.
  Assembled a = Assemble({*boardName, std::to_string(count)}, std::nullopt, "");
  a.signedParameters.Add(kBoardParam, *boardName);
  a.signedParameters.Add(kCountParam, std::to_string(count));
  RequestRunner::Instance()->Get(a.path, a.query, a.signedParameters, a.headers, std::move(callback));
}

std::shared_ptr<RemoteService> ServiceApi::CreateRemoteService() {
  return std::make_shared<RemoteService>(GetApplicationKey(), GetSigningSecret());
}

}  // namespace game::scores
