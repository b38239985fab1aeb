#pragma once
// What every answer of the score service becomes: a result record on
// success, a ServiceException (or one of its four kinds) on failure; and the
// readers of the answer envelope that every response parser uses.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classlib/errors.h"

namespace game::scores {

class ServiceException : public classlib::Error {
 public:
  explicit ServiceException(const std::string& message) : classlib::Error(message) {}
  ServiceException(const std::string& message, std::int32_t status, std::int32_t errorCode)
      : classlib::Error(message), status(status), errorCode(errorCode), details(message) {}
  std::int32_t GetErrorCode() const { return errorCode; }
  // The short text for the player: the message without any program detail.
  std::string message() const { return what(); }

  std::int32_t status = 0;
  std::int32_t errorCode = 0;
  std::optional<std::string> details;
};

#define SCORES_SERVICE_EXCEPTION(Name)                                                     \
  class Name : public ServiceException {                                                   \
   public:                                                                                 \
    Name(const std::string& message, std::int32_t status, std::int32_t errorCode)          \
        : ServiceException(message, status, errorCode) {}                                  \
  }
// The service refused the caller's credentials or signature.
SCORES_SERVICE_EXCEPTION(ServiceException1);
// A bad argument.
SCORES_SERVICE_EXCEPTION(ServiceException2);
// Something named does not exist.
SCORES_SERVICE_EXCEPTION(ServiceException3);
// A limit of the service was reached.
SCORES_SERVICE_EXCEPTION(ServiceException4);
#undef SCORES_SERVICE_EXCEPTION

// The base of every result record.
class ServiceResult {
 public:
  virtual ~ServiceResult() = default;
  void SetSuccess(bool v) { success = v; }
  void SetResponseText(std::optional<std::string> v) { responseText = std::move(v); }
  void SetCount(std::int32_t v) { count = v; }
  const std::optional<std::string>& GetResponseText() const { return responseText; }
  // The text form of a result: its response text (so a queued event reads
  // like an answered one).
  virtual std::string ToString() const { return responseText.value_or(""); }

  bool success = false;
  std::optional<std::string> responseText;
  std::int32_t count = -1;
};

// The answer the offline queue gives for a request it keeps.
class SubstituteResult : public ServiceResult {};

class NameValuePair {
 public:
  void SetName(std::optional<std::string> v) { name = std::move(v); }
  void SetValue(std::optional<std::string> v) { value = std::move(v); }
  std::string ToString() const;

  std::optional<std::string> name;
  std::optional<std::string> value;
};

// What ServiceCallback::OnSuccess receives: a result record
// (std::shared_ptr<ServiceResult>), a list of them
// (std::vector<std::shared_ptr<ServiceResult>>), a parsed answer (the JSON
// node), the answer text (std::string), or nothing (an empty std::any).
using ServiceResponse = std::any;
// The text form of a response (empty for nothing).
std::string ResponseTextOf(const ServiceResponse& response);

class ServiceCallback {
 public:
  virtual ~ServiceCallback() = default;
  virtual void OnSuccess(const ServiceResponse& response) = 0;
  virtual void OnException(const ServiceException& error) = 0;
};

}  // namespace game::scores
