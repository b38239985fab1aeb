#pragma once
// NetworkWriter and NetworkReader: the byte layout of network messages.
//
// Fixed-width numbers are least significant byte first. Packed unsigned
// 32-bit numbers take 1 to 5 bytes:
//   0..240          1 byte: v
//   241..2287       2 bytes: ((v - 240) >> 8) + 241, (v - 240) & 0xFF
//   2288..67823     3 bytes: 249, (v - 2288) >> 8, (v - 2288) & 0xFF
//   67824..2^24-1   4 bytes: 250, then the three low bytes of v
//   above           5 bytes: 251, then the four bytes of v
// A string is a 2-byte byte count, then its UTF-8 bytes (at most 32767).
// A bool is one byte, 1 for true; the reader takes only 1 as true.
// Vector2 is x, y; Color is r, g, b, a; each a 4-byte IEEE float.
//
// A message is: 2-byte body length (the bytes after the first 4), 2-byte
// signed message type, the body. StartMessage writes the length as 0;
// FinishMessage fills it in.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/errors.h"
#include "platform/core/math.h"

namespace platform {

// The network identity of a spawned object, the same on every device.
struct NetworkInstanceId {
  uint32_t value = 0;
  bool IsEmpty() const { return value == 0; }
  friend bool operator==(NetworkInstanceId, NetworkInstanceId) = default;
  friend auto operator<=>(NetworkInstanceId, NetworkInstanceId) = default;
  std::string ToString() const { return std::to_string(value); }
};

inline constexpr size_t kMaxStringBytes = 32767;
inline constexpr size_t kMaxMessageSize = 32767;

class NetworkWriter {
 public:
  NetworkWriter() = default;

  void Write(int16_t value);
  void Write(uint16_t value);
  void Write(int32_t value);   // 4 bytes
  void Write(uint32_t value);  // 4 bytes
  void Write(uint8_t value);
  void Write(float value);
  void Write(bool value);
  // More than kMaxStringBytes bytes: nothing is written, the writer is marked
  // failed and an error is logged.
  void Write(std::string_view value);
  void Write(const char* value) { Write(std::string_view(value ? value : "")); }
  void Write(const std::string& value) { Write(std::string_view(value)); }
  void Write(const Vector2& value);
  void Write(const Vector3& value);
  void Write(const Quaternion& value);
  void Write(const Color& value);
  void Write(NetworkInstanceId value) { WritePackedUInt32(value.value); }
  void WritePackedUInt32(uint32_t value);
  void WriteBytes(std::span<const uint8_t> bytes);

  void StartMessage(int16_t msgType);
  void FinishMessage();

  uint32_t Position() const { return static_cast<uint32_t>(bytes_.size()); }
  // A write was refused (a string too long): the message must not be sent.
  bool failed() const { return failed_; }
  std::span<const uint8_t> AsArraySegment() const { return bytes_; }
  const std::vector<uint8_t>& ToArray() const { return bytes_; }
  void SeekZero() {
    bytes_.clear();
    failed_ = false;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t messageStart_ = 0;
  bool failed_ = false;
};

// A read past the end, a malformed packed number or string: the message is
// refused.
class NetworkReaderError : public classlib::FormatError {
 public:
  explicit NetworkReaderError(const std::string& message) : classlib::FormatError(message) {}
};

class NetworkReader {
 public:
  NetworkReader() = default;
  explicit NetworkReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  int16_t ReadInt16();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  uint8_t ReadByte();
  float ReadSingle();
  bool ReadBoolean();
  std::string ReadString();
  Vector2 ReadVector2();
  Vector3 ReadVector3();
  Quaternion ReadQuaternion();
  Color ReadColor();
  NetworkInstanceId ReadNetworkId() { return {ReadPackedUInt32()}; }
  uint32_t ReadPackedUInt32();
  std::span<const uint8_t> ReadBytes(size_t count);

  size_t Position() const { return position_; }
  size_t Length() const { return bytes_.size(); }
  size_t Remaining() const { return bytes_.size() - position_; }
  void SeekZero() { position_ = 0; }

 private:
  void Need(size_t count, const char* what) const;
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace platform
