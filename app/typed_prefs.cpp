/*
 * Keeps typed values and arrays in ProtectedPrefs, which is used here through its string and int
 * entries. Numeric arrays become a byte blob, a type tag followed by little-endian 32-bit words,
 * and the blob is stored as Base64 text; single vectors, quaternions and colors travel the same
 * path as short float arrays. PrefsStore does the shared sizing, tag checks and logging, while
 * small per-type functions move one element at a time through the cursor of a PrefsBlob, so a Put
 * function and its Take partner must agree on field order. Bool and string arrays have layouts of
 * their own, and bools and 64-bit integers go into int entries. Array loads answer a missing key
 * with an empty list in silence, and damaged data or a wrong tag with an empty list and a logged
 * error.
 */
#include "app/typed_prefs.h"

#include <bit>
#include <cstring>

#include "platform/crypto/base64.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "classlib/text.h"

namespace app {

using platform::Color;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

// Callers pass either a PrefsArrayType value or the tag byte read from stored data, so the cases
// must follow the numbering of that enum. An unknown code comes back as its decimal digits, for
// example 9 as "9", which keeps a log line useful for a strange tag.
std::string PrefsArrayTypeName(int code) {
  switch (code) {
    case 0: return "Float";
    case 1: return "Int32";
    case 2: return "Bool";
    case 3: return "String";
    case 4: return "Vector2";
    case 5: return "Vector3";
    case 6: return "Quaternion";
    case 7: return "Color";
    default: return std::to_string(code);
  }
}

// Writes the lowest byte first whatever the byte order of the machine: 0x01020304 is stored as 04
// 03 02 01. The buffer is not grown here, so the caller must already have sized bytes to reach at
// least cursor + 4.
void PrefsBlob::WriteInt32(std::int32_t value) {
  // Shifting the unsigned form avoids dragging sign bits along for negative values.
  const auto u = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes[cursor + k] = static_cast<std::uint8_t>(u >> (8 * k));
  cursor += 4;
}

// Stores the exact bit pattern rather than a converted number, so a float reads back bit for bit.
void PrefsBlob::WriteFloat32(float value) { WriteInt32(std::bit_cast<std::int32_t>(value)); }

// Mirror of WriteInt32, and it moves the cursor by the same 4 bytes. There is no bounds check, so
// callers verify the blob size before the first read.
std::int32_t PrefsBlob::ReadInt32() {
  std::uint32_t u = 0;
  // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a top byte of 0x80
  // or more would be shifted into the sign bit. FF FF FF FF comes back as -1.
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(bytes[cursor + k]) << (8 * k);
  cursor += 4;
  return static_cast<std::int32_t>(u);
}

float PrefsBlob::ReadFloat32() { return std::bit_cast<float>(ReadInt32()); }

// --- shared blob operations -------------------------------------------------

bool PrefsStore::SaveBlob(const std::string& key, const std::vector<std::uint8_t>& blob) {
  // A std::exception from encoding or storing is turned into a logged error and a false result, so
  // the save functions built on this report failure by their return value.
  try {
    ProtectedPrefs::SetString(key, platform::Base64Encode(blob));
    return true;
  } catch (const std::exception& e) {
    classlib::Log::Error("Cannot store " + key + ": " + e.what());
    return false;
  }
}

// Leaves bytes untouched when the stored text is not valid Base64, and logs nothing itself: the
// caller decides whether that counts as corruption.
bool PrefsStore::DecodeStored(const std::string& key, std::vector<std::uint8_t>& bytes) {
  auto decoded = platform::Base64Decode(ProtectedPrefs::GetString(key));
  if (!decoded) return false;
  bytes = std::move(*decoded);
  return true;
}

void PrefsStore::LogCorrupt(const std::string& key) {
  classlib::Log::Error(std::string(TypedPrefs::kCorruptText) + key);
}

// The message names the type the caller asked for, not the one found in the data.
void PrefsStore::LogTypeMismatch(const std::string& key, PrefsArrayType expected) {
  classlib::Log::Error(key + TypedPrefs::kTypeMismatchText + PrefsArrayTypeName(static_cast<int>(expected)) +
                       TypedPrefs::kClosingText);
}

// The common save path for fixed-size elements. The count is not stored, since the load derives it
// from the blob length. That works only if components equals the number of 32-bit words the writer
// emits for one element.
template <typename T>
bool PrefsStore::SaveArray(const std::string& key, const std::vector<T>& array, PrefsArrayType type,
                           int components, const ElementWriter<T>& writer) {
  PrefsBlob blob;
  // One tag byte plus 4 bytes per component: three Vector3 values need 1 + 4 * 3 * 3 = 37 bytes.
  // Sizing everything up front matters because the write methods index into bytes without growing
  // it.
  blob.bytes.assign(1 + 4 * static_cast<std::size_t>(components) * array.size(), 0);
  blob.bytes[0] = static_cast<std::uint8_t>(type);
  // Skips the tag; from here the writers advance the cursor themselves, so elements must be
  // written in index order.
  blob.cursor = 1;
  for (std::size_t i = 0; i < array.size(); ++i) writer(array, blob, i);
  return SaveBlob(key, blob.bytes);
}

// The common load path, matching SaveArray. Elements are appended to destination, which stays as
// it was if the key is missing or a check fails.
template <typename T>
void PrefsStore::LoadArray(const std::string& key, std::vector<T>& destination, PrefsArrayType type,
                           int components, const ElementReader<T>& reader) {
  if (!ProtectedPrefs::HasKey(key)) return;
  PrefsBlob blob;
  const std::size_t elementSize = 4 * static_cast<std::size_t>(components);
  // The order of the tests matters: the empty check must come before size() - 1, which would wrap
  // around on an empty blob. A tag alone is valid and means an empty array. For Vector3 an element
  // takes 12 bytes, so 37 bytes pass (36 % 12 is 0) and 36 bytes are reported as corrupt.
  if (!DecodeStored(key, blob.bytes) || blob.bytes.empty() || (blob.bytes.size() - 1) % elementSize != 0) {
    LogCorrupt(key);
    return;
  }
  // This runs after the size test, so a mismatch is reported only when the length also fits the
  // wanted type. One stored float (5 bytes) read as Vector3 is logged as corrupt, because 4 % 12
  // is not 0.
  if (blob.bytes[0] != static_cast<std::uint8_t>(type)) {
    LogTypeMismatch(key, type);
    return;
  }
  blob.cursor = 1;
  const std::size_t count = (blob.bytes.size() - 1) / elementSize;
  // The reader is not given an index: its place comes from the cursor alone, so it must consume
  // exactly elementSize bytes per call.
  for (std::size_t i = 0; i < count; ++i) reader(destination, blob);
}

// --- element movers -----------------------------------------------------------

void TypedPrefs::PutFloatElement(const std::vector<float>& array, PrefsBlob& blob, std::size_t i) {
  blob.WriteFloat32(array[i]);
}
void TypedPrefs::PutIntElement(const std::vector<std::int32_t>& array, PrefsBlob& blob, std::size_t i) {
  blob.WriteInt32(array[i]);
}
void TypedPrefs::PutVector2Element(const std::vector<Vector2>& array, PrefsBlob& blob, std::size_t i) {
  blob.WriteFloat32(array[i].x);
  blob.WriteFloat32(array[i].y);
}
void TypedPrefs::PutVector3Element(const std::vector<Vector3>& array, PrefsBlob& blob, std::size_t i) {
  blob.WriteFloat32(array[i].x);
  blob.WriteFloat32(array[i].y);
  blob.WriteFloat32(array[i].z);
}
// The order x, y, z, w is part of the stored format; changing it here without
// TakeQuaternionElement, or for data already saved, would swap components.
void TypedPrefs::PutQuaternionElement(const std::vector<Quaternion>& array, PrefsBlob& blob, std::size_t i) {
  blob.WriteFloat32(array[i].x);
  blob.WriteFloat32(array[i].y);
  blob.WriteFloat32(array[i].z);
  blob.WriteFloat32(array[i].w);
}
void TypedPrefs::PutColorElement(const std::vector<Color>& array, PrefsBlob& blob, std::size_t i) {
  blob.WriteFloat32(array[i].r);
  blob.WriteFloat32(array[i].g);
  blob.WriteFloat32(array[i].b);
  blob.WriteFloat32(array[i].a);
}
void TypedPrefs::TakeFloatElement(std::vector<float>& list, PrefsBlob& blob) { list.push_back(blob.ReadFloat32()); }
void TypedPrefs::TakeIntElement(std::vector<std::int32_t>& list, PrefsBlob& blob) {
  list.push_back(blob.ReadInt32());
}
void TypedPrefs::TakeVector2Element(std::vector<Vector2>& list, PrefsBlob& blob) {
  // The reads go into named locals because C++ does not fix the order in which function arguments
  // are evaluated; reading inside the emplace_back call could swap x and y. The other
  // multi-component readers do the same.
  const float x = blob.ReadFloat32();
  const float y = blob.ReadFloat32();
  list.emplace_back(x, y);
}
void TypedPrefs::TakeVector3Element(std::vector<Vector3>& list, PrefsBlob& blob) {
  const float x = blob.ReadFloat32();
  const float y = blob.ReadFloat32();
  const float z = blob.ReadFloat32();
  list.emplace_back(x, y, z);
}
void TypedPrefs::TakeQuaternionElement(std::vector<Quaternion>& list, PrefsBlob& blob) {
  const float x = blob.ReadFloat32();
  const float y = blob.ReadFloat32();
  const float z = blob.ReadFloat32();
  const float w = blob.ReadFloat32();
  list.emplace_back(x, y, z, w);
}
void TypedPrefs::TakeColorElement(std::vector<Color>& list, PrefsBlob& blob) {
  const float r = blob.ReadFloat32();
  const float g = blob.ReadFloat32();
  const float b = blob.ReadFloat32();
  const float a = blob.ReadFloat32();
  list.emplace_back(r, g, b, a);
}

// --- single values ------------------------------------------------------------------

bool TypedPrefs::SetBool(const std::string& key, bool value) {
  try {
    ProtectedPrefs::SetInt(key, value ? 1 : 0);
    return true;
  } catch (const std::exception& e) {
    classlib::Log::Error("Cannot store " + key + ": " + e.what());
    return false;
  }
}

// Only a stored 1 counts as true; other numbers read as false.
bool TypedPrefs::GetBool(const std::string& key) { return ProtectedPrefs::GetInt(key) == 1; }

// The fallback is passed in the same 1 or 0 form that SetBool stores, so one comparison serves
// both the stored and the missing case.
bool TypedPrefs::GetBoolOrDefault(const std::string& key, bool fallback) {
  return ProtectedPrefs::GetIntOrDefault(key, fallback ? 1 : 0) == 1;
}

// Cuts the 64-bit pattern into two 32-bit halves without changing a bit. For -2 both halves are
// negative: low is -2 (0xFFFFFFFE) and high is -1 (0xFFFFFFFF).
void TypedPrefs::SplitLong(std::int64_t value, std::int32_t& low, std::int32_t& high) {
  const auto u = static_cast<std::uint64_t>(value);
  low = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
  high = static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32));
}

namespace {
// Inverse of SplitLong. The low half must pass through uint32_t: a negative low would otherwise be
// sign-extended and overwrite the high half with ones. With low -2 and high 0 the result is
// 4294967294, not -2.
std::int64_t JoinLong(std::int32_t low, std::int32_t high) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
                                   static_cast<std::uint32_t>(low));
}
}  // namespace

// One value takes two int entries, the key with lowSuffix and the key with highSuffix; nothing is
// stored under the bare key. An exception from SetInt passes on to the caller, as there is no
// result to report it with.
void TypedPrefs::SetLong(const std::string& key, std::int64_t value) {
  std::int32_t low;
  std::int32_t high;
  SplitLong(value, low, high);
  ProtectedPrefs::SetInt(key + lowSuffix, low);
  ProtectedPrefs::SetInt(key + highSuffix, high);
}

std::int64_t TypedPrefs::GetLong(const std::string& key) {
  return JoinLong(ProtectedPrefs::GetInt(key + lowSuffix), ProtectedPrefs::GetInt(key + highSuffix));
}

// The fallback is split just as SetLong splits a value, so when both halves are missing they join
// back to exactly the fallback.
std::int64_t TypedPrefs::GetLongOrDefault(const std::string& key, std::int64_t fallback) {
  std::int32_t low;
  std::int32_t high;
  SplitLong(fallback, low, high);
  return JoinLong(ProtectedPrefs::GetIntOrDefault(key + lowSuffix, low),
                  ProtectedPrefs::GetIntOrDefault(key + highSuffix, high));
}

// Single vectors, quaternions and colors are saved with the Float tag, not their own. They must
// therefore be read by the matching single getter or LoadFloatArray; LoadVector2Array on this key
// would log a type mismatch.
bool TypedPrefs::SetVector2(const std::string& key, const Vector2& v) { return SaveFloatArray(key, {v.x, v.y}); }
bool TypedPrefs::SetVector3(const std::string& key, const Vector3& v) {
  return SaveFloatArray(key, {v.x, v.y, v.z});
}
bool TypedPrefs::SetQuaternion(const std::string& key, const Quaternion& q) {
  return SaveFloatArray(key, {q.x, q.y, q.z, q.w});
}
bool TypedPrefs::SetColor(const std::string& key, const Color& c) {
  return SaveFloatArray(key, {c.r, c.g, c.b, c.a});
}

// A missing key, damaged data or fewer than two floats all end in the default vector, because
// LoadFloatArray returns an empty list on failure. Floats beyond the second are ignored.
Vector2 TypedPrefs::GetVector2(const std::string& key) {
  const auto f = LoadFloatArray(key);
  return f.size() < 2 ? Vector2() : Vector2(f[0], f[1]);
}
Vector3 TypedPrefs::GetVector3(const std::string& key) {
  const auto f = LoadFloatArray(key);
  return f.size() < 3 ? Vector3() : Vector3(f[0], f[1], f[2]);
}
// The failure value is the identity rotation, so a caller that applies the result gets no
// rotation.
Quaternion TypedPrefs::GetQuaternion(const std::string& key) {
  const auto f = LoadFloatArray(key);
  return f.size() < 4 ? Quaternion::identity() : Quaternion(f[0], f[1], f[2], f[3]);
}
// The failure value has alpha 0 as well, that is, fully transparent black.
Color TypedPrefs::GetColor(const std::string& key) {
  const auto f = LoadFloatArray(key);
  return f.size() < 4 ? Color(0, 0, 0, 0) : Color(f[0], f[1], f[2], f[3]);
}
// The fallback stands in only for a missing key. If the key exists but its data cannot be read,
// the result is the default vector of GetVector2, not the fallback. The three variants below
// follow the same rule with their own getters.
Vector2 TypedPrefs::GetVector2OrDefault(const std::string& key, const Vector2& fallback) {
  return ProtectedPrefs::HasKey(key) ? GetVector2(key) : fallback;
}
Vector3 TypedPrefs::GetVector3OrDefault(const std::string& key, const Vector3& fallback) {
  return ProtectedPrefs::HasKey(key) ? GetVector3(key) : fallback;
}
Quaternion TypedPrefs::GetQuaternionOrDefault(const std::string& key, const Quaternion& fallback) {
  return ProtectedPrefs::HasKey(key) ? GetQuaternion(key) : fallback;
}
Color TypedPrefs::GetColorOrDefault(const std::string& key, const Color& fallback) {
  return ProtectedPrefs::HasKey(key) ? GetColor(key) : fallback;
}

// --- arrays -------------------------------------------------------------------

bool TypedPrefs::SaveFloatArray(const std::string& key, const std::vector<float>& array) {
  // The tag, the component count and the element function belong together, and LoadFloatArray must
  // name the same tag and count. The same holds for the other save and load pairs.
  return PrefsStore::SaveArray<float>(key, array, PrefsArrayType::Float, 1, PutFloatElement);
}
bool TypedPrefs::SaveIntArray(const std::string& key, const std::vector<std::int32_t>& array) {
  return PrefsStore::SaveArray<std::int32_t>(key, array, PrefsArrayType::Int32, 1, PutIntElement);
}
bool TypedPrefs::SaveVector2Array(const std::string& key, const std::vector<Vector2>& array) {
  return PrefsStore::SaveArray<Vector2>(key, array, PrefsArrayType::Vector2, 2, PutVector2Element);
}
bool TypedPrefs::SaveVector3Array(const std::string& key, const std::vector<Vector3>& array) {
  return PrefsStore::SaveArray<Vector3>(key, array, PrefsArrayType::Vector3, 3, PutVector3Element);
}
bool TypedPrefs::SaveQuaternionArray(const std::string& key, const std::vector<Quaternion>& array) {
  return PrefsStore::SaveArray<Quaternion>(key, array, PrefsArrayType::Quaternion, 4, PutQuaternionElement);
}
bool TypedPrefs::SaveColorArray(const std::string& key, const std::vector<Color>& array) {
  return PrefsStore::SaveArray<Color>(key, array, PrefsArrayType::Color, 4, PutColorElement);
}

std::vector<float> TypedPrefs::LoadFloatArray(const std::string& key) {
  std::vector<float> list;
  PrefsStore::LoadArray<float>(key, list, PrefsArrayType::Float, 1, TakeFloatElement);
  return list;
}
std::vector<std::int32_t> TypedPrefs::LoadIntArray(const std::string& key) {
  std::vector<std::int32_t> list;
  PrefsStore::LoadArray<std::int32_t>(key, list, PrefsArrayType::Int32, 1, TakeIntElement);
  return list;
}
std::vector<Vector2> TypedPrefs::LoadVector2Array(const std::string& key) {
  std::vector<Vector2> list;
  PrefsStore::LoadArray<Vector2>(key, list, PrefsArrayType::Vector2, 2, TakeVector2Element);
  return list;
}
std::vector<Vector3> TypedPrefs::LoadVector3Array(const std::string& key) {
  std::vector<Vector3> list;
  PrefsStore::LoadArray<Vector3>(key, list, PrefsArrayType::Vector3, 3, TakeVector3Element);
  return list;
}
std::vector<Quaternion> TypedPrefs::LoadQuaternionArray(const std::string& key) {
  std::vector<Quaternion> list;
  PrefsStore::LoadArray<Quaternion>(key, list, PrefsArrayType::Quaternion, 4, TakeQuaternionElement);
  return list;
}
std::vector<Color> TypedPrefs::LoadColorArray(const std::string& key) {
  std::vector<Color> list;
  PrefsStore::LoadArray<Color>(key, list, PrefsArrayType::Color, 4, TakeColorElement);
  return list;
}

// Packs the flags eight to a byte behind a 5-byte header of tag and 32-bit count. The count has to
// be stored because the last byte may be partly filled, so the length alone could not tell 9 flags
// from 16.
bool TypedPrefs::SaveBoolArray(const std::string& key, const std::vector<bool>& array) {
  const std::size_t n = array.size();
  // The count is written as a signed 32-bit number, so a longer array is refused, without a log
  // entry.
  if (n > static_cast<std::size_t>(INT32_MAX)) return false;
  PrefsBlob blob;
  // The + 7 rounds up to whole bytes: 10 flags need 17 / 8 = 2 bytes, 7 with the header. The zero
  // fill matters, since the loop below only sets bits for true elements.
  blob.bytes.assign((n + 7) / 8 + 5, 0);
  blob.bytes[0] = static_cast<std::uint8_t>(PrefsArrayType::Bool);
  for (std::size_t i = 0; i < n; ++i) {
    // The lowest bit comes first: element 9 lands in byte 5 + 1 = 6, bit 1.
    if (array[i]) blob.bytes[5 + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  }
  // Places the count right behind the tag, in bytes 1 to 4.
  blob.cursor = 1;
  blob.WriteInt32(static_cast<std::int32_t>(n));
  return PrefsStore::SaveBlob(key, blob.bytes);
}

std::vector<bool> TypedPrefs::LoadBoolArray(const std::string& key) {
  if (!ProtectedPrefs::HasKey(key)) return {};
  PrefsBlob blob;
  // Fewer than 5 bytes cannot hold the header. Checking it here is what allows the unchecked
  // ReadInt32 and the subtraction of 5 below.
  if (!PrefsStore::DecodeStored(key, blob.bytes) || blob.bytes.size() < 5) {
    PrefsStore::LogCorrupt(key);
    return {};
  }
  if (blob.bytes[0] != static_cast<std::uint8_t>(PrefsArrayType::Bool)) {
    classlib::Log::Error(key + kNotBoolArrayText);
    return {};
  }
  blob.cursor = 1;
  const std::int32_t count = blob.ReadInt32();
  // The count must be one the stored bits can hold: a damaged count must not
  // make up (or allocate) elements the data never had.
  if (count < 0 || (static_cast<std::size_t>(count) + 7) / 8 > blob.bytes.size() - 5) {
    PrefsStore::LogCorrupt(key);
    return {};
  }
  std::vector<bool> result(static_cast<std::size_t>(count), false);
  // Uses the same byte and bit position as SaveBoolArray, so the two expressions must change
  // together.
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = (blob.bytes[5 + i / 8] >> (i % 8)) & 1u;
  return result;
}


// Stores two parts in one text: the Base64 form of a tag and one length byte per string, then the
// separator and all strings run together. For {"ab", "c"} the bytes are the tag, 2 and 1, and the
// text part is "abc". Nothing is stored unless the whole array passes the checks.
bool TypedPrefs::SaveStringArray(const std::string& key, const std::vector<std::string>& array) {
  std::vector<std::uint8_t> blob(array.size() + 1, 0);
  blob[0] = static_cast<std::uint8_t>(PrefsArrayType::String);
  std::string joined;
  for (std::size_t i = 0; i < array.size(); ++i) {
    // The lengths count the UTF-16 units of each string, and the load counts
    // them in the joined text: only valid UTF-8 gives the same count both
    // ways (a broken sequence may join with its neighbour), and it comes back
    // unchanged.
    if (classlib::FirstInvalidUtf8(array[i]) != std::string_view::npos) {
      classlib::Log::Error(std::string(kInvalidTextText) + key);
      return false;
    }
    const std::size_t units = classlib::Utf16Length(array[i]);
    // Each length has a single byte, so 255 units is the longest string accepted. The limit counts
    // UTF-16 units: a character outside the basic plane takes two.
    if (units >= 256) {
      classlib::Log::Error(std::string(kTooLongText) + key);
      return false;
    }
    blob[i + 1] = static_cast<std::uint8_t>(units);
    joined += array[i];
  }
  try {
    // The separator has to be a character that Base64 text never contains, since the load takes
    // its first occurrence as the end of the length table. The strings themselves may then contain
    // it.
    ProtectedPrefs::SetString(key, platform::Base64Encode(blob) + stringArraySeparator + joined);
    return true;
  } catch (const std::exception& e) {
    classlib::Log::Error("Cannot store " + key + ": " + e.what());
    return false;
  }
}

// Reverses SaveStringArray: finds the separator, decodes the length table before it and cuts the
// text behind it by those lengths. One bad length discards the whole result instead of returning
// the strings read so far.
std::vector<std::string> TypedPrefs::LoadStringArray(const std::string& key) {
  if (!ProtectedPrefs::HasKey(key)) return {};
  // Lengths count UTF-16 code units, so the text is walked in those units.
  const std::u16string text = classlib::Utf8ToUtf16(ProtectedPrefs::GetString(key));
  const char16_t separator = static_cast<char16_t>(stringArraySeparator[0]);
  const std::size_t p = text.find(separator);
  // The table has at least its tag byte, and a single byte already encodes to four Base64
  // characters, so a separator at index 3 or lower cannot follow a valid table.
  if (p == std::u16string::npos || p <= 3) {
    PrefsStore::LogCorrupt(key);
    return {};
  }
  const auto blob = platform::Base64Decode(classlib::Utf16ToUtf8(text.substr(0, p)));
  if (!blob || blob->empty()) {
    PrefsStore::LogCorrupt(key);
    return {};
  }
  if ((*blob)[0] != static_cast<std::uint8_t>(PrefsArrayType::String)) {
    classlib::Log::Error(key + kNotStringArrayText);
    return {};
  }
  std::vector<std::string> result;
  // Steps over one UTF-16 unit for the separator.
  std::size_t position = p + 1;
  // Entry 0 is the tag, so the lengths start at 1. A table with only the tag gives an empty array.
  for (std::size_t i = 1; i < blob->size(); ++i) {
    const std::size_t length = (*blob)[i];
    // substr cuts an overlong length down to what is left, so without this test truncated text
    // would come back as shortened strings instead of being reported.
    if (position + length > text.size()) {
      PrefsStore::LogCorrupt(key);
      return {};
    }
    result.push_back(classlib::Utf16ToUtf8(text.substr(position, length)));
    position += length;
  }
  return result;
}

namespace {
// A zero or negative size gives an empty list. Without the test, converting -1 to std::size_t
// would ask for an enormous vector.
template <typename T>
std::vector<T> Filled(int size, const T& value) {
  return std::vector<T>(size > 0 ? static_cast<std::size_t>(size) : 0, value);
}
}  // namespace

// size and fallback matter only when the key is missing. A stored array keeps its own length,
// whatever size says, and unreadable data gives an empty list rather than the filled one. The
// other array variants below work alike.
std::vector<float> TypedPrefs::LoadFloatArrayOrDefault(const std::string& key, int size, float fallback) {
  return ProtectedPrefs::HasKey(key) ? LoadFloatArray(key) : Filled(size, fallback);
}
std::vector<std::int32_t> TypedPrefs::LoadIntArrayOrDefault(const std::string& key, int size, std::int32_t fallback) {
  return ProtectedPrefs::HasKey(key) ? LoadIntArray(key) : Filled(size, fallback);
}
std::vector<bool> TypedPrefs::LoadBoolArrayOrDefault(const std::string& key, int size, bool fallback) {
  return ProtectedPrefs::HasKey(key) ? LoadBoolArray(key) : Filled(size, fallback);
}
std::vector<std::string> TypedPrefs::LoadStringArrayOrDefault(const std::string& key, int size,
                                                              const std::string& fallback) {
  return ProtectedPrefs::HasKey(key) ? LoadStringArray(key) : Filled(size, fallback);
}
std::vector<Vector2> TypedPrefs::LoadVector2ArrayOrDefault(const std::string& key, int size, const Vector2& fallback) {
  return ProtectedPrefs::HasKey(key) ? LoadVector2Array(key) : Filled(size, fallback);
}
std::vector<Vector3> TypedPrefs::LoadVector3ArrayOrDefault(const std::string& key, int size, const Vector3& fallback) {
  return ProtectedPrefs::HasKey(key) ? LoadVector3Array(key) : Filled(size, fallback);
}
std::vector<Quaternion> TypedPrefs::LoadQuaternionArrayOrDefault(const std::string& key, int size,
                                                                 const Quaternion& fallback) {
  return ProtectedPrefs::HasKey(key) ? LoadQuaternionArray(key) : Filled(size, fallback);
}
std::vector<Color> TypedPrefs::LoadColorArrayOrDefault(const std::string& key, int size, const Color& fallback) {
  return ProtectedPrefs::HasKey(key) ? LoadColorArray(key) : Filled(size, fallback);
}

// A diagnostic that logs the type named by the first decoded byte. Unlike the loads, it stays
// silent when the data cannot be decoded or is empty.
void TypedPrefs::ShowArrayType(const std::string& key) {
  if (!ProtectedPrefs::HasKey(key)) return;
  std::vector<std::uint8_t> bytes;
  if (!PrefsStore::DecodeStored(key, bytes) || bytes.empty()) return;
  classlib::Log::Info(key + kTypeReportText + PrefsArrayTypeName(bytes[0]) + kClosingText);
}

// The template bodies live in this source file, so code in other source files can link only
// against the instantiations listed here. A new fixed-size element type used from elsewhere needs
// both a SaveArray and a LoadArray entry; bool and string have none because their layouts bypass
// these templates.
template bool PrefsStore::SaveArray<float>(const std::string&, const std::vector<float>&, PrefsArrayType, int,
                                           const ElementWriter<float>&);
template bool PrefsStore::SaveArray<std::int32_t>(const std::string&, const std::vector<std::int32_t>&,
                                                  PrefsArrayType, int, const ElementWriter<std::int32_t>&);
template bool PrefsStore::SaveArray<Vector2>(const std::string&, const std::vector<Vector2>&, PrefsArrayType, int,
                                             const ElementWriter<Vector2>&);
template bool PrefsStore::SaveArray<Vector3>(const std::string&, const std::vector<Vector3>&, PrefsArrayType, int,
                                             const ElementWriter<Vector3>&);
template bool PrefsStore::SaveArray<Quaternion>(const std::string&, const std::vector<Quaternion>&, PrefsArrayType,
                                                int, const ElementWriter<Quaternion>&);
template bool PrefsStore::SaveArray<Color>(const std::string&, const std::vector<Color>&, PrefsArrayType, int,
                                           const ElementWriter<Color>&);
template void PrefsStore::LoadArray<float>(const std::string&, std::vector<float>&, PrefsArrayType, int,
                                           const ElementReader<float>&);
template void PrefsStore::LoadArray<std::int32_t>(const std::string&, std::vector<std::int32_t>&, PrefsArrayType,
                                                  int, const ElementReader<std::int32_t>&);
template void PrefsStore::LoadArray<Vector2>(const std::string&, std::vector<Vector2>&, PrefsArrayType, int,
                                             const ElementReader<Vector2>&);
template void PrefsStore::LoadArray<Vector3>(const std::string&, std::vector<Vector3>&, PrefsArrayType, int,
                                             const ElementReader<Vector3>&);
template void PrefsStore::LoadArray<Quaternion>(const std::string&, std::vector<Quaternion>&, PrefsArrayType, int,
                                                const ElementReader<Quaternion>&);
template void PrefsStore::LoadArray<Color>(const std::string&, std::vector<Color>&, PrefsArrayType, int,
                                           const ElementReader<Color>&);

}  // namespace app
