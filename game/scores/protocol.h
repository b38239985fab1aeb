#pragma once
// The texts the score-service client and the service agree on: parameter,
// header and member names, path parts and the fixed values of the wire form.
// The service end of the loopback tests (scores/testdata/score_server.py)
// carries the same names.
namespace game::scores::protocol {

// Version text: first part of every path and a signed parameter.
inline constexpr char kVersion[] = "v1";
inline constexpr char kPathSeparator[] = "/";

// Common signed parameters (also sent as headers).
inline constexpr char kAppKeyParam[] = "X-Score-App-Key";
inline constexpr char kVersionParam[] = "X-Score-Version";
inline constexpr char kAltTokenParam[] = "X-Score-Alt-Token";
inline constexpr char kSessionTokenParam[] = "X-Score-Session-Token";
inline constexpr char kTimestampParam[] = "X-Score-Timestamp";
// Header-only parameters (signed too, see RequestSigner::SignRequest).
inline constexpr char kClientParam[] = "X-Score-Client";
inline constexpr char kClientValue[] = "towers-native";
inline constexpr char kDeviceIdParam[] = "X-Score-Device";
inline constexpr char kSessionUserParam[] = "X-Score-User";
// Identifies one logical request across resends, so that the service can
// refuse a second delivery of the same request.
inline constexpr char kRequestIdParam[] = "X-Score-Request-Id";
// Pseudo-headers: taken out of the headers before a request goes out.
inline constexpr char kKindHeader[] = "X-Score-Kind";
inline constexpr char kFormHeader[] = "X-Score-Form";
inline constexpr char kValueFormMarker[] = "value";

// The body travels as the signed parameter of this name.
inline constexpr char kBodyParam[] = "body";
inline constexpr char kSignatureHeader[] = "X-Score-Signature";
// The method the service is to apply (every request is an HTTP POST).
inline constexpr char kMethodHeader[] = "X-Score-Method";
inline constexpr char kMethodGet[] = "GET";
inline constexpr char kMethodPost[] = "POST";
inline constexpr char kMethodPut[] = "PUT";
inline constexpr char kMethodDelete[] = "DELETE";
// Body of the requests that carry none of their own.
inline constexpr char kPlaceholderBody[] = "{}";
// Set on a request sent again from the offline queue.
inline constexpr char kReplayHeader[] = "X-Score-Replay";
inline constexpr char kTrueText[] = "true";
// Response header with the error object when the service refused a request
// with an HTTP error status.
inline constexpr char kErrorHeader[] = "X-Score-Error";
// Extra header of the form uploads.
inline constexpr char kUploadHeader[] = "X-Score-Upload";
inline constexpr char kUploadMimeType[] = "application/octet-stream";

// Default headers added when a request lacks them.
inline constexpr char kAcceptHeaderName[] = "Accept";
inline constexpr char kContentTypeHeaderName[] = "Content-Type";

// Answer envelope: {"result":{"response":{"success":..,"count":..,<kind>:..}}}
// or {"error":{"code":..,"status":..,...}}.
inline constexpr char kEnvelopeMember[] = "result";
inline constexpr char kResponseMember[] = "response";
inline constexpr char kSuccessMember[] = "success";
inline constexpr char kCountMember[] = "count";
inline constexpr char kErrorMember[] = "error";
inline constexpr char kErrorCodeMember[] = "code";
inline constexpr char kStatusMember[] = "status";
inline constexpr char kNullLiteral[] = "null";

// Markers of the service's error text that select the error type, in the
// order they are tested.
inline constexpr const char* kErrorMarkers[5] = {"\"kind\":\"auth\"", "\"kind\":\"argument\"", "\"kind\":\"missing\"",
                                                 "\"kind\":\"limit\"", "\"kind\":\"service\""};

// Query text.
inline constexpr char kQueryStart[] = "?";
inline constexpr char kQueryNameValue[] = "=";
inline constexpr char kQueryPairSeparator[] = "&";
// What the path encoder makes of a space and of the separator, and what a
// space becomes in a path.
inline constexpr char kEncodedPlus[] = "+";
inline constexpr char kSpaceEscape[] = "%20";
inline constexpr char kSlashEscape[] = "%2f";

}  // namespace game::scores::protocol
