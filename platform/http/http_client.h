#pragma once
// The machinery behind WWW: the transfers in flight, the transport that moves
// them (libcurl, or a test's fake), and the settings they start with.
//
// HttpClient is the one object that holds all of it (the libcurl multi handle,
// every pending transfer, the settings and an installed test transport);
// nothing else here keeps state. HttpClient::Current() is the client WWW uses.
// The frame loop pumps it once a frame (FramePhase::Input), so answers are
// noticed at the start of a frame and never in the middle of one; no thread is
// started for it (libcurl's own name resolver may use one internally).
// Engine::Reset aborts what is in flight and restores the default settings.
//
// Main-thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Header names compare without regard to ASCII case.
struct HeaderNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
using HeaderMap = std::map<std::string, std::string, HeaderNameLess>;
bool HeaderNameEquals(std::string_view a, std::string_view b);

// Why a request failed. Each kind has one fixed text (HttpFailureText), which
// is what WWW::error() reads; an HTTP error status reads as its status line.
enum class HttpFailure {
  None,
  NameNotResolved,   // "Cannot resolve destination host"
  NoConnection,      // "Cannot connect to destination host"
  TimedOut,          // "Request timeout"
  SecureConnection,  // "Secure connection failed": TLS handshake or certificate
  BadAddress,        // "Malformed URL": not an http or https address
  ConnectionLost,    // "Failed to receive data": the peer closed or reset
  TooLarge,          // "Response too large"
  Aborted,           // "Request aborted": Engine::Reset or the client went away
  Other,             // "Request failed"
};
const char* HttpFailureText(HttpFailure failure);
// "404 Not Found": the status code and the server's reason phrase, or the
// usual phrase when the server gave none (HTTP/2 has none).
std::string HttpStatusLine(int status, std::string_view reason = {});

struct HttpSettings {
  // Bounds on every transfer: connecting (name resolution and the TLS
  // handshake included), and the whole transfer.
  long connectTimeoutMs = 20000;
  long totalTimeoutMs = 300000;
  // A larger answer fails with TooLarge instead of filling memory.
  std::size_t maxResponseBytes = std::size_t{64} << 20;
  // PEM file of the certificate authorities to trust; empty means the
  // system's trust store. The certificate and the host name are always
  // verified.
  std::string caFile;
  // Hosts reached without a proxy (libcurl's no-proxy list; "*" for all).
  // Empty leaves the environment's proxy settings in charge.
  std::string noProxy;
};

struct HttpRequest {
  std::string method;  // "GET" or "POST"
  std::string url;
  std::vector<std::uint8_t> body;
  HeaderMap headers;
};

class HttpTransport;

// One request and, once done, its answer. Shared by the WWW that asked and the
// transport that moves it.
struct HttpTransfer {
  HttpRequest request;
  bool done = false;
  HttpFailure failure = HttpFailure::None;
  std::string error;
  int status = 0;
  HeaderMap responseHeaders;
  std::vector<std::uint8_t> body;
  // The transport that still moves it; null once done.
  HttpTransport* transport = nullptr;

  // Marks the transfer done. The error text: the failure's text, else the
  // status line when the status is not 2xx, else empty.
  void Finish(HttpFailure why, int statusCode, std::string_view reason);
};

// What moves transfers. Start may finish the transfer at once; Update runs
// once a frame; Cancel drops a transfer quietly (it is not finished).
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual void Start(const std::shared_ptr<HttpTransfer>& transfer, const HttpSettings& settings) = 0;
  virtual void Cancel(HttpTransfer& transfer) = 0;
  virtual void Update() = 0;
  // Finishes every transfer in flight as Aborted.
  virtual void AbortAll() = 0;
  virtual int pendingCount() const = 0;
  // Blocks up to `timeoutMs` for activity on the transfers in flight.
  virtual void Wait(int timeoutMs) { (void)timeoutMs; }
};

class HttpClient {
 public:
  // The client the frame loop pumps and WWW uses. Its first use adds the
  // frame hooks.
  static HttpClient& Current();

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Checks the address, then hands the transfer to the installed test
  // transport or else to libcurl. A bad address finishes it at once.
  void Start(const std::shared_ptr<HttpTransfer>& transfer);
  // Drops a transfer quietly, on whichever transport moves it.
  static void Cancel(HttpTransfer& transfer);
  // Moves every transfer on without blocking; done ones are marked done.
  void Update();
  // Aborts every transfer in flight and restores the default settings.
  void Reset();
  // Blocks up to `timeoutMs` for network activity of libcurl's transfers
  // (tests and tools that wait on a real server; the frame loop never calls
  // it). Returns at once when nothing is in flight.
  void Wait(int timeoutMs);

  HttpSettings& settings() { return settings_; }
  // Transfers in flight on libcurl and on the test transport.
  int pendingCount() const;

  // A test transport that takes every new transfer while installed (null
  // removes it). Transfers already started stay where they are.
  void SetTestTransport(HttpTransport* transport) { testTransport_ = transport; }
  HttpTransport* testTransport() const { return testTransport_; }

 private:
  HttpTransport& Curl();

  HttpSettings settings_;
  std::unique_ptr<HttpTransport> curl_;
  HttpTransport* testTransport_ = nullptr;
};

}  // namespace platform
