#pragma once
// A test transport behind WWW: while it lives, every new request goes to it
// instead of the network, and the test says what the answer is and in which
// frame it arrives.
//
//   platform::testing::FakeHttp http;
//   http.Enqueue({.status = 200, .body = "{}", .frames = 3});
//   WWW request(url, body, headers);   // done at the start of the third frame
//
// `frames` counts the frame-loop pumps (one per Engine::Step, at the start of
// the frame) after the request is made: 0 answers inside the WWW constructor,
// so the request is done at its first poll; a negative count never answers.
// Answers come from the queue (first in, first out), else from the handler,
// else the default answer (200, empty body, one frame). Status and failure
// turn into WWW::error() exactly as for the network.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_client.h"

namespace platform::testing {

class FakeHttp : public HttpTransport {
 public:
  struct Answer {
    int status = 200;
    std::string reason{};  // empty: the usual phrase
    HeaderMap headers{};
    std::string body{};
    HttpFailure failure = HttpFailure::None;  // a transport failure instead of an answer
    int frames = 1;
  };
  using Handler = std::function<Answer(const HttpRequest&)>;

  // Installs itself on `client` (HttpClient::Current() by default); removes
  // itself on destruction, aborting what it still holds.
  FakeHttp();
  explicit FakeHttp(HttpClient& client);
  ~FakeHttp() override;
  FakeHttp(const FakeHttp&) = delete;
  FakeHttp& operator=(const FakeHttp&) = delete;

  void Enqueue(Answer answer) { queue_.push_back(std::move(answer)); }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // Every request made while installed, in order.
  const std::vector<HttpRequest>& requests() const { return requests_; }
  // Requests dropped (WWW destroyed or disposed) before their answer.
  int cancelled() const { return cancelled_; }

  void Start(const std::shared_ptr<HttpTransfer>& transfer, const HttpSettings& settings) override;
  void Cancel(HttpTransfer& transfer) override;
  void Update() override;
  void AbortAll() override;
  int pendingCount() const override { return static_cast<int>(pending_.size()); }

 private:
  struct Pending {
    std::shared_ptr<HttpTransfer> transfer;
    Answer answer;
    int framesLeft;
  };
  static void Deliver(HttpTransfer& transfer, const Answer& answer);

  HttpClient& client_;
  std::deque<Answer> queue_;
  Handler handler_;
  std::vector<HttpRequest> requests_;
  std::vector<Pending> pending_;
  int cancelled_ = 0;
};

}  // namespace platform::testing
