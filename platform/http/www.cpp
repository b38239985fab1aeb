/*
 * Turns the caller's arguments into a shared HttpTransfer, starts it on the current HttpClient and
 * reads the answer back from it. Headers are checked before StartTransfer runs, so a bad one
 * throws with nothing sent. The transport fills in the same object the handle holds, and the
 * accessors read it through state(), which supplies a fixed aborted transfer for a handle that was
 * moved from. Nothing here waits or pumps, so a caller must let frames pass between polls.
 */
#include "platform/http/www.h"

#include <string_view>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "classlib/text.h"
#include "platform/http/www_form.h"

namespace platform {
namespace {

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Headers go onto the wire as they are: nothing in them may end the line or
// start another header.
HeaderMap CheckedHeaders(const HeaderMap& headers) {
  HeaderMap out;
  for (const auto& [name, value] : headers) {
    if (name.empty()) throw classlib::ArgumentError("An HTTP header name is empty.");
    for (char c : name) {
      // The name has not passed the check here, so it goes through EchoText; the message about the
      // value can print it directly.
      if (!IsTokenChar(c)) throw classlib::ArgumentError("The HTTP header name \"" + classlib::EchoText(name) +
                                                         "\" holds a character that header names cannot hold.");
    }
    for (char c : value) {
      const auto b = static_cast<unsigned char>(c);
      // Tab is allowed, and bytes from 0x80 up pass, so UTF-8 values go through.
      if ((b < 0x20 && b != '\t') || b == 0x7F)
        throw classlib::ArgumentError("The value of the HTTP header \"" + name + "\" holds a line break or a control character.");
    }
    if (HeaderNameEquals(name, "Content-Length") || HeaderNameEquals(name, "Transfer-Encoding")) {
      classlib::Log::Warning("WWW: the " + name + " header is set from the body; the given value is ignored");
      continue;
    }
    out.emplace(name, value);
  }
  return out;
}

const HttpTransfer& AbortedTransfer() {
  static const HttpTransfer aborted = [] {
    HttpTransfer t;
    t.Finish(HttpFailure::Aborted, 0, {});
    return t;
  }();
  return aborted;
}

std::shared_ptr<HttpTransfer> StartTransfer(std::string method, std::string url, std::vector<std::uint8_t> body,
                                            HeaderMap headers) {
  auto t = std::make_shared<HttpTransfer>();
  t->request.method = std::move(method);
  t->request.url = std::move(url);
  t->request.body = std::move(body);
  t->request.headers = std::move(headers);
  HttpClient::Current().Start(t);
  return t;
}

}  // namespace

WWW::WWW(std::string url) : transfer_(StartTransfer("GET", std::move(url), {}, {})) {}

WWW::WWW(std::string url, std::vector<std::uint8_t> postData, const HeaderMap& headers)
    : transfer_(StartTransfer("POST", std::move(url), std::move(postData), CheckedHeaders(headers))) {}

WWW::WWW(std::string url, const WWWForm& form) : WWW(std::move(url), form.data(), form.headers()) {}

WWW::~WWW() { Dispose(); }

// The transfer stays where it is in memory, so a running request is not disturbed; other is left
// with null, which state() reads as aborted.
WWW::WWW(WWW&& other) noexcept : transfer_(std::move(other.transfer_)) {}

WWW& WWW::operator=(WWW&& other) noexcept {
  // Without this test, self-assignment would cancel the request it is meant to keep.
  if (this != &other) {
    Dispose();
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

void WWW::Dispose() {
  // A finished transfer keeps its answer, so Dispose after completion changes nothing.
  if (!transfer_ || transfer_->done) return;
  // Through the transfer's own transport, whichever client is current now.
  if (transfer_->transport) transfer_->transport->Cancel(*transfer_);
  // Cancel leaves the transfer unfinished; without this, a loop polling a disposed object would
  // never end.
  transfer_->Finish(HttpFailure::Aborted, 0, {});
}

const HttpTransfer& WWW::state() const { return transfer_ ? *transfer_ : AbortedTransfer(); }

bool WWW::isDone() const { return state().done; }

const std::string& WWW::error() const { return state().error; }

std::string WWW::text() const {
  const auto& bytes = state().body;
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Only one mark at the very start is dropped, and bytes() still includes it.
  if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
  return classlib::ToValidUtf8(raw);
}

const std::vector<std::uint8_t>& WWW::bytes() const { return state().body; }

const HeaderMap& WWW::responseHeaders() const { return state().responseHeaders; }

int WWW::responseCode() const { return state().status; }

const std::string& WWW::url() const { return state().request.url; }

}  // namespace platform
