#pragma once
// The engine's web request: WWW(url, body, headers) sends a POST (WWW(url) a
// GET), and the caller polls it once a frame.
//
//   WWW request(url, body, {{"X-Kind", "scores"}});
//   while (!request.isDone()) co_yield nullptr;
//   if (request.error().empty()) Use(request.text());
//
// - The answer is noticed at the start of a frame (HttpClient, pumped by the
//   frame loop). A request can be done at its first poll: an address that is
//   not http or https fails inside the constructor, and a test transport may
//   answer at once.
// - error() is empty on success. It holds one of the fixed failure texts
//   (HttpFailureText: "Cannot resolve destination host", "Cannot connect to
//   destination host", "Request timeout", ...) when the transfer failed, and
//   the status line ("404 Not Found") when the server answered with a status
//   other than 2xx; responseHeaders() and text() then hold what the server
//   sent. Redirects are not followed (a 3xx answer is an error status).
// - responseHeaders() looks names up without regard to case; a header sent
//   twice reads as its values joined with ", ".
// - HTTPS verifies the server's certificate and host name, always.
// - Destroying the object (or Dispose) while the request runs cancels it
//   quietly: no answer, nothing logged.
//
// Main-thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/http/http_client.h"

namespace platform {

class WWWForm;

class WWW {
 public:
  // A GET.
  explicit WWW(std::string url);
  // A POST of `postData` (an empty body is still a POST). Header names and
  // values may not hold line breaks or control characters, nor names a colon
  // or a space (classlib::ArgumentError); Content-Length and
  // Transfer-Encoding come from the body and are ignored.
  WWW(std::string url, std::vector<std::uint8_t> postData, const HeaderMap& headers = {});
  // The same from any map of text to text (a std::map, an unordered_map).
  template <class Map, class = std::enable_if_t<!std::is_same_v<Map, HeaderMap>>>
  WWW(std::string url, std::vector<std::uint8_t> postData, const Map& headers)
      : WWW(std::move(url), std::move(postData), HeaderMap(headers.begin(), headers.end())) {}
  // A POST of the form's encoded data with its headers (the content type).
  WWW(std::string url, const WWWForm& form);

  ~WWW();
  WWW(WWW&& other) noexcept;
  WWW& operator=(WWW&& other) noexcept;
  WWW(const WWW&) = delete;
  WWW& operator=(const WWW&) = delete;

  bool isDone() const;
  // Empty while running and on success.
  const std::string& error() const;
  // The answer's body as UTF-8 text: a byte-order mark is dropped and each
  // byte that is not valid UTF-8 reads as U+FFFD. Empty while running.
  std::string text() const;
  const std::vector<std::uint8_t>& bytes() const;
  const HeaderMap& responseHeaders() const;
  // The HTTP status of the answer; 0 while running or when none came.
  int responseCode() const;
  const std::string& url() const;

  // Cancels a running request quietly; afterwards the object reads as done
  // with the "Request aborted" error. Also what a moved-from object reads as.
  void Dispose();

 private:
  const HttpTransfer& state() const;

  std::shared_ptr<HttpTransfer> transfer_;
};

}  // namespace platform
