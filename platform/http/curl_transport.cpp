/*
 * Runs HTTP transfers side by side on one libcurl multi handle, without blocking in Update. Start
 * configures an easy handle and puts an Active record in the list; Update drives the transfers,
 * during which the callbacks fill that record, and then hands finished ones to Complete. A record
 * leaves the list before its transfer's Finish runs, so a Start or Cancel made from there meets a
 * consistent list. Nothing here takes a lock, so calls on one transport must not overlap.
 */
#include "platform/http/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/log.h"
#include "platform/http/curl_global.h"

namespace platform::detail {
namespace {

// Returns a view into the caller's text, valid as long as that text is. Line ends are removed at
// the back only.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// One transfer in flight: the easy handle and what its callbacks fill.
struct Active {
  // Shared ownership keeps the request body alive while curl reads from it.
  std::shared_ptr<HttpTransfer> transfer;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::size_t maxBytes = 0;
  // Lets Complete tell a body over the limit from other write errors.
  bool tooLarge = false;
  std::string reason;  // the reason phrase of the last status line
  HeaderMap responseHeaders;
  std::vector<std::uint8_t> body;
  // curl keeps a pointer to this buffer, so the record is held by unique_ptr and stays put when
  // the list grows.
  char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  const std::size_t n = size * count;
  // Catches bodies whose length was not announced. A body of exactly maxBytes passes; with a limit
  // of 100 and 90 held, 20 more stop the transfer.
  if (a->body.size() + n > a->maxBytes) {
    a->tooLarge = true;
    return 0;  // stops the transfer (CURLE_WRITE_ERROR)
  }
  a->body.insert(a->body.end(), data, data + n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  const std::size_t n = size * count;
  const std::string_view line = Trim(std::string_view(data, n));
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim answer (100 Continue) or the final one.
    // Only the last block of headers is kept.
    a->responseHeaders.clear();
    a->reason.clear();
    // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, so the reason is "Not Found". "HTTP/2
    // 200" has no second space and leaves it empty.
    const std::size_t codeStart = line.find(' ');
    if (codeStart != std::string_view::npos) {
      const std::size_t reasonStart = line.find(' ', codeStart + 1);
      if (reasonStart != std::string_view::npos) a->reason = std::string(Trim(line.substr(reasonStart + 1)));
    }
    return n;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;  // the blank end line, or junk
  const std::string name(Trim(line.substr(0, colon)));
  const std::string value(Trim(line.substr(colon + 1)));
  auto [it, added] = a->responseHeaders.try_emplace(name, value);
  // Repeated headers are joined in order of arrival: "a" and "b" become "a, b".
  if (!added) it->second += ", " + value;
  return n;
}

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport() {
    if (CurlGlobalInit()) multi_ = curl_multi_init();
    if (!multi_) classlib::Log::Error("HTTP requests cannot be made: libcurl did not start");
  }

  ~CurlTransport() override {
    // The easy handles must leave the multi handle before it is cleaned up.
    AbortAll();
    if (multi_) curl_multi_cleanup(multi_);
  }

  void Start(const std::shared_ptr<HttpTransfer>& transfer, const HttpSettings& settings) override {
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
      // Finish runs before Start returns here, so the caller must be ready for an immediate
      // result.
      transfer->Finish(HttpFailure::Other, 0, {});
      return;
    }
    auto a = std::make_unique<Active>();
    a->transfer = transfer;
    a->easy = easy;
    a->maxBytes = settings.maxResponseBytes;
    const HttpRequest& r = transfer->request;

    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed; a 3xx answer reaches the caller with its own status and headers.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
    if (!settings.noProxy.empty()) curl_easy_setopt(easy, CURLOPT_NOPROXY, settings.noProxy.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
    // Refuses a body by its announced length, before any of it is read; OnBody covers the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, a->errorText);
    // Update gets the record back from the easy handle through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, a.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, a.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, a.get());
    if (r.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // The explicit size lets the body contain zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      // The body lives in the transfer, which outlives the easy handle.
      static const char kEmpty[] = "";
      // curl does not copy this data. A null pointer would make it ask a read callback for the
      // body, hence the empty string.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                       r.body.empty() ? kEmpty : reinterpret_cast<const char*>(r.body.data()));
    } else {
      // Any method other than POST is sent as GET, without the body.
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    bool expectGiven = false;
    for (const auto& [name, value] : r.headers) {
      // "Name;" sends an empty value ("Name:" would remove the header).
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      // The append copies the text, so the local line may go; the list itself must last until
      // Release.
      a->headers = curl_slist_append(a->headers, line.c_str());
      if (HeaderNameEquals(name, "Expect")) expectGiven = true;
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!expectGiven) a->headers = curl_slist_append(a->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, a->headers);

    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      Release(*a);
      transfer->Finish(HttpFailure::Other, 0, {});
      return;
    }
    transfer->transport = this;
    active_.push_back(std::move(a));
  }

  // Drops the transfer without calling Finish. A transfer that is not in the list is left alone.
  void Cancel(HttpTransfer& transfer) override {
    auto it = Find(transfer);
    if (it == active_.end()) return;
    std::unique_ptr<Active> a = std::move(*it);
    active_.erase(it);
    transfer.transport = nullptr;
    Release(*a);
  }

  void Update() override {
    if (active_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Active* a = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&a));
      // The result is passed by value, because msg is no longer valid once Complete removes the
      // handle.
      if (a) Complete(*a, msg->data.result);
    }
  }

  void AbortAll() override {
    // The list is emptied first, so a transfer started from within Finish goes into the new list
    // and is not aborted by this loop.
    auto all = std::move(active_);
    active_.clear();
    for (auto& a : all) {
      Release(*a);
      a->transfer->Finish(HttpFailure::Aborted, 0, {});
    }
  }

  int pendingCount() const override { return static_cast<int>(active_.size()); }

  void Wait(int timeoutMs) override {
    if (active_.empty() || !multi_) return;
    // Returns early on network activity; a negative timeout counts as 0.
    curl_multi_poll(multi_, nullptr, 0, std::max(timeoutMs, 0), nullptr);
  }

 private:
  std::vector<std::unique_ptr<Active>>::iterator Find(const HttpTransfer& transfer) {
    return std::find_if(active_.begin(), active_.end(),
                        [&](const std::unique_ptr<Active>& a) { return a->transfer.get() == &transfer; });
  }

  void Release(Active& a) {
    if (a.easy) {
      // The handle leaves the multi handle before its clean-up, and the header list is freed after
      // it, since the easy handle refers to the list. The nulled pointers make a second call
      // harmless.
      curl_multi_remove_handle(multi_, a.easy);
      curl_easy_cleanup(a.easy);
      a.easy = nullptr;
    }
    curl_slist_free_all(a.headers);
    a.headers = nullptr;
  }

  void Complete(Active& done, CURLcode code) {
    auto it = Find(*done.transfer);
    if (it == active_.end()) return;
    std::unique_ptr<Active> a = std::move(*it);
    active_.erase(it);
    long status = 0;
    // The status has to be read before Release destroys the handle.
    curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &status);
    Release(*a);

    HttpFailure why = HttpFailure::None;
    if (code != CURLE_OK) {
      // A stop by OnBody arrives as CURLE_WRITE_ERROR, which would map to Other, so the flag is
      // looked at first.
      why = a->tooLarge || code == CURLE_FILESIZE_EXCEEDED ? HttpFailure::TooLarge : FailureFromCurlCode(code);
      classlib::Log::Debug(std::string("HTTP request failed: ") +
                           (a->errorText[0] ? a->errorText : curl_easy_strerror(code)));
    } else if (status <= 0) {
      // curl reported success but no HTTP status was received.
      why = HttpFailure::ConnectionLost;
    }
    HttpTransfer& t = *a->transfer;
    // The results are moved in before Finish, so they are in place when it runs. After a failure
    // they hold whatever had arrived.
    t.responseHeaders = std::move(a->responseHeaders);
    t.body = std::move(a->body);
    t.Finish(why, static_cast<int>(status), a->reason);
  }

  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Active>> active_;
};

}  // namespace

std::unique_ptr<HttpTransport> MakeCurlTransport() { return std::make_unique<CurlTransport>(); }

HttpFailure FailureFromCurlCode(int code) {
  switch (static_cast<CURLcode>(code)) {
    case CURLE_OK:
      return HttpFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpFailure::NameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return HttpFailure::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return HttpFailure::SecureConnection;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return HttpFailure::BadAddress;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_WEIRD_SERVER_REPLY:
      return HttpFailure::ConnectionLost;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpFailure::TooLarge;
    // Codes without a case, CURLE_WRITE_ERROR among them, end up here.
    default:
      return HttpFailure::Other;
  }
}

}  // namespace platform::detail
