/*
 * Routes each request to a transport and turns the outcome into the state and error text that
 * callers poll. Start refuses an implausible address itself; otherwise it passes the transfer to
 * the test transport if one is installed, else to the libcurl one, which is created on first use.
 * Update, run by the frame hook that Current registers, moves both transports on.
 * HttpTransfer::Finish is where a transfer becomes done and gets its error text. The settings live
 * in the client and are handed over at each Start.
 */
#include "platform/http/http_client.h"

#include <algorithm>

#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/http/curl_transport.h"

namespace platform {
namespace {

constexpr std::size_t kMaxReasonLength = 100;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

const char* UsualReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && HeaderNameEquals(text.substr(0, prefix.size()), prefix);
}

// An http or https address with a host, and no spaces or control characters
// (libcurl checks the rest).
bool PlausibleAddress(std::string_view url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else {
    return false;
  }
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is -61 and would count as a control
    // character without the cast.
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b == 0x7F;
  });
}

}  // namespace

// Shares Lower with HeaderNameEquals, so both agree on which names are the same; a HeaderMap holds
// one entry for "Content-Type" and "content-type".
bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

bool HeaderNameEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Lower(x) == Lower(y);
         });
}

const char* HttpFailureText(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::None: return "";
    case HttpFailure::NameNotResolved: return "Cannot resolve destination host";
    case HttpFailure::NoConnection: return "Cannot connect to destination host";
    case HttpFailure::TimedOut: return "Request timeout";
    case HttpFailure::SecureConnection: return "Secure connection failed";
    case HttpFailure::BadAddress: return "Malformed URL";
    case HttpFailure::ConnectionLost: return "Failed to receive data";
    case HttpFailure::TooLarge: return "Response too large";
    case HttpFailure::Aborted: return "Request aborted";
    case HttpFailure::Other: return "Request failed";
  }
  return "Request failed";
}

std::string HttpStatusLine(int status, std::string_view reason) {
  // The phrase comes from the server: only printable ASCII of it is kept, and
  // not much of it, so the text is safe to show and to log.
  std::string phrase;
  for (char c : reason) {
    if (phrase.size() >= kMaxReasonLength) break;
    // Bytes from 0x80 up fail one of the two tests whether char is signed or not.
    if (c >= 0x20 && c < 0x7F) phrase.push_back(c);
  }
  while (!phrase.empty() && phrase.back() == ' ') phrase.pop_back();
  // Comes after the trimming, so a phrase of spaces alone also falls back: 404 gives "404 Not
  // Found", while the unlisted 299 gives just "299".
  if (phrase.empty()) phrase = UsualReason(status);
  std::string line = std::to_string(status);
  if (!phrase.empty()) line += ' ' + phrase;
  return line;
}

void HttpTransfer::Finish(HttpFailure why, int statusCode, std::string_view reason) {
  done = true;
  // Nothing moves the transfer any more; a later HttpClient::Cancel finds null here and does
  // nothing.
  transport = nullptr;
  failure = why;
  status = statusCode;
  if (why != HttpFailure::None) {
    error = HttpFailureText(why);
  } else if (statusCode < 200 || statusCode >= 300) {
    // Redirects are not followed, so a 3xx answer is not the content asked
    // for either; its headers (Location) stay readable.
    error = HttpStatusLine(statusCode, reason);
  } else {
    error.clear();
  }
}

HttpClient& HttpClient::Current() {
  // Each device has its own client, pumped from that device's frames.
  struct Hooked {
    bool done = false;
  };
  Device& device = Device::Current();
  HttpClient& client = device.State<HttpClient>();
  // The flag is kept per device, as the client is, so each device registers its hooks once.
  bool& hooked = device.State<Hooked>().done;
  if (!hooked) {
    hooked = true;
    // The hooks look the client up again when they run instead of holding a reference to this one.
    Engine::AddHook(FramePhase::Input, [] { HttpClient::Current().Update(); });
    Engine::AddHook(FramePhase::Reset, [] { HttpClient::Current().Reset(); });
  }
  return client;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  // The test transport is not owned: its transfers are ended here, but the object is left to its
  // owner.
  if (testTransport_) testTransport_->AbortAll();
}

HttpTransport& HttpClient::Curl() {
  if (!curl_) curl_ = detail::MakeCurlTransport();
  return *curl_;
}

void HttpClient::Start(const std::shared_ptr<HttpTransfer>& transfer) {
  if (!PlausibleAddress(transfer->request.url)) {
    transfer->Finish(HttpFailure::BadAddress, 0, {});
    return;
  }
  HttpTransport& transport = testTransport_ ? *testTransport_ : Curl();
  transport.Start(transfer, settings_);
}

void HttpClient::Cancel(HttpTransfer& transfer) {
  if (transfer.transport) transfer.transport->Cancel(transfer);
}

void HttpClient::Update() {
  // Both are pumped, because transfers started before a test transport was installed remain with
  // libcurl.
  if (curl_) curl_->Update();
  if (testTransport_) testTransport_->Update();
}

void HttpClient::Reset() {
  if (curl_) curl_->AbortAll();
  // The test transport stays installed; only its transfers end.
  if (testTransport_) testTransport_->AbortAll();
  settings_ = HttpSettings{};
}

void HttpClient::Wait(int timeoutMs) {
  if (curl_) curl_->Wait(timeoutMs);
}

int HttpClient::pendingCount() const {
  return (curl_ ? curl_->pendingCount() : 0) + (testTransport_ ? testTransport_->pendingCount() : 0);
}

}  // namespace platform
