/*
 * Answers requests from memory and counts frames instead of waiting on a network. Start picks an
 * answer and either delivers it at once or parks it in pending_; Update counts the parked ones
 * down and delivers those that reach zero. Delivery ends in HttpTransfer::Finish, which pollers
 * see as done. The client must outlive the fake, whose destructor still uses it.
 */
#include "platform/http/fake_http.h"

#include <algorithm>

namespace platform::testing {

FakeHttp::FakeHttp() : FakeHttp(HttpClient::Current()) {}

FakeHttp::FakeHttp(HttpClient& client) : client_(client) { client_.SetTestTransport(this); }

FakeHttp::~FakeHttp() {
  AbortAll();
  // Another transport may have been installed since; that one must stay in place.
  if (client_.testTransport() == this) client_.SetTestTransport(nullptr);
}

void FakeHttp::Start(const std::shared_ptr<HttpTransfer>& transfer, const HttpSettings&) {
  requests_.push_back(transfer->request);
  Answer answer;
  if (!queue_.empty()) {
    answer = std::move(queue_.front());
    queue_.pop_front();
  } else if (handler_) {
    answer = handler_(transfer->request);
  }
  if (answer.frames == 0) {
    Deliver(*transfer, answer);
    return;
  }
  transfer->transport = this;
  const int frames = answer.frames;
  pending_.push_back({transfer, std::move(answer), frames});
}

void FakeHttp::Cancel(HttpTransfer& transfer) {
  const auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const Pending& p) { return p.transfer.get() == &transfer; });
  if (it == pending_.end()) return;
  transfer.transport = nullptr;
  pending_.erase(it);
  ++cancelled_;
}

void FakeHttp::Update() {
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A count of 3 goes 2, 1, 0 and is due on the third call; a negative count fails the first
    // test and stays parked until Cancel or AbortAll.
    if (it->framesLeft > 0 && --it->framesLeft == 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) Deliver(*p.transfer, p.answer);
}

void FakeHttp::AbortAll() {
  auto all = std::move(pending_);
  pending_.clear();
  for (Pending& p : all) p.transfer->Finish(HttpFailure::Aborted, 0, {});
}

void FakeHttp::Deliver(HttpTransfer& transfer, const Answer& answer) {
  transfer.responseHeaders = answer.headers;
  transfer.body.assign(answer.body.begin(), answer.body.end());
  // A failure carries no status, so the default 200 of an Answer must not show through.
  transfer.Finish(answer.failure, answer.failure == HttpFailure::None ? answer.status : 0, answer.reason);
}

}  // namespace platform::testing
