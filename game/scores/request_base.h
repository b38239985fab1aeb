#pragma once
// The base of the client's service classes: what all their requests share
// (key, secret, version, operation path) and the parameter sets every
// request carries; and the record form of a request kept by the offline
// queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/scores/service_errors.h"
#include "game/scores/text_map.h"

namespace game::scores {

class ServiceRequestBase {
 public:
  virtual ~ServiceRequestBase() = default;

  // Application key, version, one session token (the second token when set,
  // else the first, else none) and the timestamp.
  TextMap BuildSignedParameters() const;
  // Client marker, device id and session user (when set), a new request id,
  // and the kind pseudo-header (the operation path).
  TextMap BuildHeaderParameters() const;
  // The first map's entries, then the second's; a name in both is an error
  // (classlib::ArgumentError).
  static TextMap MergeMaps(const TextMap& first, const TextMap& second);

  // One request, assembled in the fixed order every operation follows.
  struct Assembled {
    std::string path;
    TextMap query;
    std::optional<std::string> body;
    TextMap signedParameters;
    TextMap headers;
  };
  // Steps 2 to 9 of an operation (after its argument checks): the query,
  // the signed and header parameters, the body (logged) added as the body
  // parameter, and the path version/operation/parts. The signature is added
  // by the sender, which knows the method and the full path it covers.
  Assembled Assemble(const std::vector<std::string>& pathParts, const std::optional<std::string>& body,
                     const std::string& bodyLogLiteral) const;

  const std::optional<std::string>& applicationKey() const { return applicationKey_; }
  const std::string& version() const { return version_; }
  const std::string& operationPath() const { return operationPath_; }
  const std::optional<std::string>& signingSecret() const { return signingSecret_; }

 protected:
  ServiceRequestBase() = default;
  ServiceRequestBase(std::optional<std::string> key, std::string version, std::string operationPath,
                     std::optional<std::string> secret)
      : applicationKey_(std::move(key)),
        version_(std::move(version)),
        operationPath_(std::move(operationPath)),
        signingSecret_(std::move(secret)) {}

 private:
  std::optional<std::string> applicationKey_;
  std::string version_;
  std::string operationPath_;
  std::optional<std::string> signingSecret_;
};

// A request kept for sending again. It holds no secret and no address: the
// session tokens, the timestamp and the signature are left out (they are made
// again when the request is resent), and the address is stored as which of
// the configured base addresses it went to plus the path below it, so that
// an edited entry cannot send a signed request to another host.
class QueuedRequest {
 public:
  // Which configured base address a request went to.
  static constexpr char kPrimaryBase[] = "primary";
  static constexpr char kSecondaryBase[] = "secondary";
  static constexpr char kThirdBase[] = "third";

  QueuedRequest() = default;
  // From a request as it went out. Raises classlib::ArgumentError when the
  // address lies below none of the configured base addresses.
  QueuedRequest(std::string method, const std::string& address, const TextMap& signedParameters,
                const TextMap& headers, std::string bodyText);

  // The entry text (a JSON object; every text escaped); the empty text when
  // it cannot be written (logged).
  std::string ToJson() const;
  // A map as a JSON object text (an absent value as an empty object).
  static std::string MapToJson(const TextMap& map);
  // Reads an entry text back; nothing when it is not a complete entry.
  static std::optional<QueuedRequest> FromJson(const std::string& text);
  // The full address below the base address configured now; empty when the
  // base name is unknown.
  std::string Address() const;

  std::string method;
  std::string base;
  std::string path;
  TextMap headers;
  TextMap parameters;
  std::string bodyText;
  // The request id (empty when the request carried none).
  std::string RequestId() const;

  // Entry member names.
  static constexpr char kBaseMember[] = "base";
  static constexpr char kPathMember[] = "path";
  static constexpr char kBodyMember[] = "body";
  static constexpr char kHeadersMember[] = "headers";
  static constexpr char kMethodMember[] = "method";
  static constexpr char kParametersMember[] = "parameters";
  static constexpr char kWrittenMember[] = "written";
};

}  // namespace game::scores
