/*
 * Writes and reads length-prefixed frames. The decoder appends what Feed receives to one buffer,
 * and Next copies frames out by moving start_ forward, so call Next until it returns false after
 * each Feed.
 */
#include "platform/net/framing.h"

namespace platform::net {

bool AppendFrame(std::vector<uint8_t>& out, std::span<const uint8_t> payload) {
  if (payload.empty() || payload.size() > kMaxFrameSize) return false;
  out.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
  out.push_back(static_cast<uint8_t>(payload.size() >> 8));
  out.insert(out.end(), payload.begin(), payload.end());
  return true;
}

bool FrameDecoder::Feed(std::span<const uint8_t> bytes) {
  if (failed()) return false;
  // Drop what was handed out before growing the buffer.
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  CheckHeader();
  return !failed();
}

void FrameDecoder::CheckHeader() {
  if (pending() < kFrameHeaderSize) return;
  // Header bytes 0x2C 0x01 give 0x2C + 256 = 300.
  const size_t length = buffer_[start_] | (static_cast<size_t>(buffer_[start_ + 1]) << 8);
  if (length == 0) {
    error_ = "a frame of length 0";
  } else if (length > kMaxFrameSize) {
    error_ = "a frame of " + std::to_string(length) + " bytes, more than the limit of " +
             std::to_string(kMaxFrameSize);
  }
  if (failed()) {
    buffer_.clear();
    start_ = 0;
  }
}

bool FrameDecoder::Next(std::vector<uint8_t>& frame) {
  if (failed() || pending() < kFrameHeaderSize) return false;
  const size_t length = buffer_[start_] | (static_cast<size_t>(buffer_[start_ + 1]) << 8);
  if (pending() < kFrameHeaderSize + length) return false;
  const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + kFrameHeaderSize);
  frame.assign(begin, begin + static_cast<std::ptrdiff_t>(length));
  start_ += kFrameHeaderSize + length;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  // The next header may already be buffered, so a bad one is found now; the frame just copied
  // still counts.
  CheckHeader();
  return true;
}

}  // namespace platform::net
