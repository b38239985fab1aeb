/*
 * Turns values into a growing byte buffer and back again, in an order that writer and reader must
 * share, since no type tags or field names go into the bytes. The composite writes and reads
 * reduce to the fixed-width integer ones, so byte order is decided in a few places. On the writing
 * side a message is opened with StartMessage, filled, then closed with FinishMessage, which
 * patches the header in place. On the reading side a single position moves forward, and Need
 * guards it by throwing before bytes are touched.
 */
#include "platform/net/network_writer.h"

#include <bit>
#include <cstring>

#include "classlib/log.h"
#include "classlib/text.h"

namespace platform {

void NetworkWriter::Write(uint8_t value) { bytes_.push_back(value); }

// The cast keeps the bit pattern, so -2 becomes 0xFFFE and goes out as FE FF; ReadInt16 casts it
// back.
void NetworkWriter::Write(int16_t value) { Write(static_cast<uint16_t>(value)); }

void NetworkWriter::Write(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void NetworkWriter::Write(int32_t value) { Write(static_cast<uint32_t>(value)); }

void NetworkWriter::Write(uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void NetworkWriter::Write(float value) { Write(std::bit_cast<uint32_t>(value)); }

void NetworkWriter::Write(bool value) { bytes_.push_back(value ? 1 : 0); }

void NetworkWriter::Write(std::string_view value) {
  if (value.size() > kMaxStringBytes) {
    classlib::Log::Error("NetworkWriter: a text of " + std::to_string(value.size()) +
                         " bytes is longer than the limit of " + std::to_string(kMaxStringBytes) +
                         "; the message will not be sent");
    // The flag stays set until SeekZero, and later writes still append, so callers check failed()
    // once at the end. Returning before the count is written keeps a prefix without its text out
    // of the buffer.
    failed_ = true;
    return;
  }
  Write(static_cast<uint16_t>(value.size()));
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void NetworkWriter::Write(const Vector2& v) {
  Write(v.x);
  Write(v.y);
}

void NetworkWriter::Write(const Vector3& v) {
  Write(v.x);
  Write(v.y);
  Write(v.z);
}

void NetworkWriter::Write(const Quaternion& q) {
  Write(q.x);
  Write(q.y);
  Write(q.z);
  Write(q.w);
}

void NetworkWriter::Write(const Color& c) {
  Write(c.r);
  Write(c.g);
  Write(c.b);
  Write(c.a);
}

void NetworkWriter::WritePackedUInt32(uint32_t v) {
  if (v <= 240) {
    bytes_.push_back(static_cast<uint8_t>(v));
  } else if (v <= 2287) {
    // For v = 1000, v - 240 is 760, giving the bytes 2 + 241 = 243 and 248. The largest value
    // here, 2287, gives a first byte of 248, just below the marker 249.
    bytes_.push_back(static_cast<uint8_t>(((v - 240) >> 8) + 241));
    bytes_.push_back(static_cast<uint8_t>((v - 240) & 0xFF));
  } else if (v <= 67823) {
    bytes_.push_back(249);
    bytes_.push_back(static_cast<uint8_t>((v - 2288) >> 8));
    bytes_.push_back(static_cast<uint8_t>((v - 2288) & 0xFF));
  } else if (v <= 16777215) {
    bytes_.push_back(250);
    for (int i = 0; i < 3; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  } else {
    bytes_.push_back(251);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}

// No count is written, so the reader must learn the length some other way before calling
// ReadBytes.
void NetworkWriter::WriteBytes(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

void NetworkWriter::StartMessage(int16_t msgType) {
  // Only the latest start is remembered, so a message must be finished before the next one is
  // started in the same buffer.
  messageStart_ = bytes_.size();
  // The cast selects the two-byte overload; a plain 0 would not reserve the right field.
  Write(static_cast<uint16_t>(0));
  Write(msgType);
}

void NetworkWriter::FinishMessage() {
  if (bytes_.size() < messageStart_ + 4) return;
  const size_t body = bytes_.size() - messageStart_ - 4;
  // A longer body does not fit the field; the send refuses the message.
  const auto length = static_cast<uint16_t>(body > 0xFFFF ? 0xFFFF : body);
  bytes_[messageStart_] = static_cast<uint8_t>(length & 0xFF);
  bytes_[messageStart_ + 1] = static_cast<uint8_t>(length >> 8);
}

// --- NetworkReader ---------------------------------------------------------

void NetworkReader::Need(size_t count, const char* what) const {
  // Comparing with what remains, instead of adding count to the position, cannot overflow for a
  // huge count.
  if (Remaining() < count)
    throw NetworkReaderError(std::string("NetworkReader: ") + what + " needs " + std::to_string(count) +
                             " bytes at position " + std::to_string(position_) + ", and only " +
                             std::to_string(Remaining()) + " remain");
}

uint8_t NetworkReader::ReadByte() {
  Need(1, "a byte");
  return bytes_[position_++];
}

uint16_t NetworkReader::ReadUInt16() {
  Need(2, "an unsigned 16-bit number");
  const uint16_t v = static_cast<uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
  position_ += 2;
  return v;
}

int16_t NetworkReader::ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }

uint32_t NetworkReader::ReadUInt32() {
  Need(4, "a 32-bit number");
  uint32_t v = 0;
  // Widening before the shift matters: a byte promotes to signed int, and shifting it by 24 could
  // reach the sign bit.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[position_ + i]) << (8 * i);
  position_ += 4;
  return v;
}

int32_t NetworkReader::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

float NetworkReader::ReadSingle() { return std::bit_cast<float>(ReadUInt32()); }

bool NetworkReader::ReadBoolean() { return ReadByte() == 1; }

std::string NetworkReader::ReadString() {
  const uint16_t count = ReadUInt16();
  if (count > kMaxStringBytes)
    throw NetworkReaderError("NetworkReader: a text of " + std::to_string(count) + " bytes is longer than the limit of " +
                             std::to_string(kMaxStringBytes));
  auto raw = ReadBytes(count);
  std::string text(reinterpret_cast<const char*>(raw.data()), raw.size());
  // Bytes that are not UTF-8 become U+FFFD, so the text is always valid.
  return classlib::ToValidUtf8(text);
}

Vector2 NetworkReader::ReadVector2() {
  Vector2 v;
  v.x = ReadSingle();
  v.y = ReadSingle();
  return v;
}

Vector3 NetworkReader::ReadVector3() {
  Vector3 v;
  v.x = ReadSingle();
  v.y = ReadSingle();
  v.z = ReadSingle();
  return v;
}

Quaternion NetworkReader::ReadQuaternion() {
  Quaternion q;
  q.x = ReadSingle();
  q.y = ReadSingle();
  q.z = ReadSingle();
  q.w = ReadSingle();
  return q;
}

Color NetworkReader::ReadColor() {
  Color c;
  c.r = ReadSingle();
  c.g = ReadSingle();
  c.b = ReadSingle();
  c.a = ReadSingle();
  return c;
}

uint32_t NetworkReader::ReadPackedUInt32() {
  // Remembered so that a packed number that fails part-way leaves the position at its first byte.
  const size_t start = position_;
  const uint8_t a0 = ReadByte();
  try {
    if (a0 <= 240) return a0;
    if (a0 <= 248) {
      const uint8_t a1 = ReadByte();
      // Reverses the two-byte form: 243 and 248 give 240 + 512 + 248 = 1000.
      return 240 + 256u * (a0 - 241) + a1;
    }
    if (a0 == 249) {
      const uint8_t a1 = ReadByte();
      const uint8_t a2 = ReadByte();
      return 2288 + 256u * a1 + a2;
    }
    if (a0 == 250) {
      Need(3, "a packed number");
      uint32_t v = 0;
      for (int i = 0; i < 3; ++i) v |= static_cast<uint32_t>(bytes_[position_ + i]) << (8 * i);
      position_ += 3;
      return v;
    }
    if (a0 == 251) return ReadUInt32();
  } catch (...) {
    position_ = start;
    throw;
  }
  // Reached only for first bytes 252 to 255, which the writer never produces as a marker.
  position_ = start;
  throw NetworkReaderError("NetworkReader: a packed number cannot begin with the byte " + std::to_string(a0));
}

std::span<const uint8_t> NetworkReader::ReadBytes(size_t count) {
  Need(count, "a run of bytes");
  // The result is a view, not a copy, so it is valid only while the buffer given to the reader
  // lives unchanged.
  auto out = bytes_.subspan(position_, count);
  position_ += count;
  return out;
}

}  // namespace platform
