#pragma once
// The client's service object for score boards: submit one player's value to
// a board, fetch a board's leading entries. Each operation checks its
// arguments at the call (a ServiceException, nothing sent), assembles and
// hands the request to the runner, and returns; the answer arrives later in
// the callback: a ScoreBoardResult on success, a ServiceException otherwise.
#include <memory>
#include <optional>
#include <string>

#include "game/scores/request_base.h"
#include "game/scores/request_runner.h"

namespace game::scores {

class RemoteService : public ServiceRequestBase {
 public:
  RemoteService(std::optional<std::string> applicationKey, std::optional<std::string> signingSecret);

  // Sends {"board":..,"entry":{"value":..,"player":..}} to the board
  // operation. A non-finite value is refused (it has no JSON form).
  void SubmitValue(const std::optional<std::string>& boardName, const std::optional<std::string>& playerName,
                   double value, CallbackPtr callback);
  // Sends {"board":..,"entry":{"increment":1,"player":..}}: the service adds
  // one to the player's value itself, so that results sent from several
  // devices at once all count (a value read, raised and written back loses
  // every result but the last).
  void IncrementValue(const std::optional<std::string>& boardName, const std::optional<std::string>& playerName,
                      CallbackPtr callback);
  // Asks for the first `count` entries of the board; the board name and the
  // count travel in the path (and are signed).
  void FetchEntries(const std::optional<std::string>& boardName, std::int32_t count, CallbackPtr callback);

  // The body of a submission.
  static std::string SubmissionBody(const std::string& boardName, const std::string& playerName, double value);
  // The body of an increment by one.
  static std::string IncrementBody(const std::string& boardName, const std::string& playerName);

  // Argument names (the start of a refusal's message).
  static constexpr char kBoardArgument[] = "board name";
  static constexpr char kPlayerArgument[] = "player name";
  static constexpr char kCountArgument[] = "count";
  // Signed-parameter names of a fetch.
  static constexpr char kBoardParam[] = "board";
  static constexpr char kCountParam[] = "count";
  // What the count's path part follows (the path separator: the count is a
  // segment of its own).
  static constexpr char kCountPathLiteral[] = "/";
  // Log literal of the submission body.
  static constexpr char kBodyLogLiteral[] = "score submission: ";

 protected:
  // A service object with another operation path (tests of other kinds).
  RemoteService(std::optional<std::string> applicationKey, std::optional<std::string> signingSecret,
                std::string operationPath);
};

}  // namespace game::scores
