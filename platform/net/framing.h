#pragma once
// Frames on a byte stream: a 2-byte length (least significant byte first),
// then that many bytes. One frame carries one network message.
//
// A frame is 1 to kMaxFrameSize bytes long. A length outside that range
// cannot be resynchronised on a stream, so the decoder stops at it and the
// connection is closed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::net {

inline constexpr size_t kMaxFrameSize = 32767;
inline constexpr size_t kFrameHeaderSize = 2;
// A frame of this one byte says only "still here": a transport that keeps
// its connections alive sends it while it has nothing else to send and hands
// it to nobody (every network message is longer).
inline constexpr uint8_t kKeepAliveByte = 0;
inline bool IsKeepAlive(std::span<const uint8_t> frame) { return frame.size() == 1 && frame[0] == kKeepAliveByte; }

// Appends the framed payload to `out`. Returns false (and appends nothing)
// when the payload is empty or longer than kMaxFrameSize.
bool AppendFrame(std::vector<uint8_t>& out, std::span<const uint8_t> payload);

// Cuts frames out of the bytes of one stream, in order.
class FrameDecoder {
 public:
  // Adds received bytes; false once the stream is malformed (the bytes are
  // then ignored).
  bool Feed(std::span<const uint8_t> bytes);
  // Moves the next complete frame into `frame`; false when none is complete.
  bool Next(std::vector<uint8_t>& frame);
  bool failed() const { return !error_.empty(); }
  // What was wrong with the stream, in words; empty while it is sound.
  const std::string& error() const { return error_; }
  // Bytes received and not yet handed out as frames.
  size_t pending() const { return buffer_.size() - start_; }

 private:
  void CheckHeader();
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  std::string error_;
};

}  // namespace platform::net
