#pragma once
// Values the protected store has no kind for: booleans, 64-bit integers,
// vectors, rotations, colours, and arrays of them packed into a type-tagged
// byte blob stored as Base64 text. Everything goes through `ProtectedPrefs`,
// so every entry carries its integrity companions.
//
// Blob layout (all multi-byte numbers little-endian on every processor):
//   byte 0: the type code (`PrefsArrayType`);
//   fixed-size kinds: the elements' 4-byte components in order, no count;
//   booleans: a 32-bit count, then the bits, element i = bit i%8 of byte 5+i/8
//   (a count that needs more bytes than follow is damage);
//   strings: one length byte (UTF-16 code units) per string; the stored text
//   is Base64(blob) + separator + the strings joined. Only valid UTF-8 is
//   saved, so that the lengths agree with the joined text.
// A damaged or foreign blob reads as the default and writes an error line to
// the log; a missing key is not logged.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace app {

enum class PrefsArrayType : std::uint8_t {
  Float = 0,
  Int32 = 1,
  Bool = 2,
  String = 3,
  Vector2 = 4,
  Vector3 = 5,
  Quaternion = 6,
  Color = 7,
};

// The member name of a type code, or its number when it is none.
std::string PrefsArrayTypeName(int code);

// A blob under construction or being read, with the position of the next
// 4-byte value or length byte. Each blob operation has its own cursor, so
// operations may run on several threads or nest.
struct PrefsBlob {
  std::vector<std::uint8_t> bytes;
  std::size_t cursor = 1;

  void WriteInt32(std::int32_t value);
  void WriteFloat32(float value);
  std::int32_t ReadInt32();
  float ReadFloat32();
};

class PrefsStore {
 public:
  template <typename T>
  using ElementWriter = std::function<void(const std::vector<T>&, PrefsBlob&, std::size_t)>;
  template <typename T>
  using ElementReader = std::function<void(std::vector<T>&, PrefsBlob&)>;

  // Packs a fixed-size kind and stores it; false when the store refused it.
  template <typename T>
  static bool SaveArray(const std::string& key, const std::vector<T>& array, PrefsArrayType type,
                        int components, const ElementWriter<T>& writer);
  // Unpacks into `destination` (appending); a missing key leaves it
  // unchanged, bad data logs an error and leaves it unchanged.
  template <typename T>
  static void LoadArray(const std::string& key, std::vector<T>& destination, PrefsArrayType type,
                        int components, const ElementReader<T>& reader);

  // The blob of the key, decoded; nothing (and an error line) when the stored
  // text is not Base64.
  static bool DecodeStored(const std::string& key, std::vector<std::uint8_t>& bytes);
  static bool SaveBlob(const std::string& key, const std::vector<std::uint8_t>& blob);
  static void LogCorrupt(const std::string& key);
  static void LogTypeMismatch(const std::string& key, PrefsArrayType expected);
};

class TypedPrefs {
 public:
  static constexpr const char* lowSuffix = "~lo";
  static constexpr const char* highSuffix = "~hi";
  // Its first character is neither a Base64 character nor '='; the load looks
  // for that one character.
  static constexpr const char* stringArraySeparator = "|";

  // Log texts.
  static constexpr const char* kCorruptText = "Stored array data is corrupt: ";
  static constexpr const char* kNotBoolArrayText = " does not hold a boolean array";
  static constexpr const char* kNotStringArrayText = " does not hold a string array";
  static constexpr const char* kMissingStringText = "Cannot store a missing string under ";
  static constexpr const char* kTooLongText = "Cannot store a string of 256 or more characters under ";
  static constexpr const char* kInvalidTextText = "Cannot store a string that is not valid UTF-8 under ";
  static constexpr const char* kTypeMismatchText = " does not hold an array of type ";
  static constexpr const char* kTypeReportText = " holds an array of type ";
  static constexpr const char* kClosingText = ".";

  static bool SetBool(const std::string& key, bool value);
  static bool GetBool(const std::string& key);
  static bool GetBoolOrDefault(const std::string& key, bool fallback);

  static void SetLong(const std::string& key, std::int64_t value);
  static std::int64_t GetLong(const std::string& key);
  static std::int64_t GetLongOrDefault(const std::string& key, std::int64_t fallback);
  static void SplitLong(std::int64_t value, std::int32_t& low, std::int32_t& high);

  static bool SetVector2(const std::string& key, const platform::Vector2& value);
  static bool SetVector3(const std::string& key, const platform::Vector3& value);
  static bool SetQuaternion(const std::string& key, const platform::Quaternion& value);
  static bool SetColor(const std::string& key, const platform::Color& value);
  static platform::Vector2 GetVector2(const std::string& key);
  static platform::Vector3 GetVector3(const std::string& key);
  static platform::Quaternion GetQuaternion(const std::string& key);
  static platform::Color GetColor(const std::string& key);
  // The default only when the key is missing; bad data gives the plain read.
  static platform::Vector2 GetVector2OrDefault(const std::string& key, const platform::Vector2& fallback);
  static platform::Vector3 GetVector3OrDefault(const std::string& key, const platform::Vector3& fallback);
  static platform::Quaternion GetQuaternionOrDefault(const std::string& key, const platform::Quaternion& fallback);
  static platform::Color GetColorOrDefault(const std::string& key, const platform::Color& fallback);

  static bool SaveFloatArray(const std::string& key, const std::vector<float>& array);
  static bool SaveIntArray(const std::string& key, const std::vector<std::int32_t>& array);
  static bool SaveBoolArray(const std::string& key, const std::vector<bool>& array);
  static bool SaveStringArray(const std::string& key, const std::vector<std::string>& array);
  static bool SaveVector2Array(const std::string& key, const std::vector<platform::Vector2>& array);
  static bool SaveVector3Array(const std::string& key, const std::vector<platform::Vector3>& array);
  static bool SaveQuaternionArray(const std::string& key, const std::vector<platform::Quaternion>& array);
  static bool SaveColorArray(const std::string& key, const std::vector<platform::Color>& array);

  static std::vector<float> LoadFloatArray(const std::string& key);
  static std::vector<std::int32_t> LoadIntArray(const std::string& key);
  static std::vector<bool> LoadBoolArray(const std::string& key);
  static std::vector<std::string> LoadStringArray(const std::string& key);
  static std::vector<platform::Vector2> LoadVector2Array(const std::string& key);
  static std::vector<platform::Vector3> LoadVector3Array(const std::string& key);
  static std::vector<platform::Quaternion> LoadQuaternionArray(const std::string& key);
  static std::vector<platform::Color> LoadColorArray(const std::string& key);

  // When the key is missing: `size` copies of `fallback`; else the plain load.
  static std::vector<float> LoadFloatArrayOrDefault(const std::string& key, int size, float fallback);
  static std::vector<std::int32_t> LoadIntArrayOrDefault(const std::string& key, int size, std::int32_t fallback);
  static std::vector<bool> LoadBoolArrayOrDefault(const std::string& key, int size, bool fallback);
  static std::vector<std::string> LoadStringArrayOrDefault(const std::string& key, int size,
                                                           const std::string& fallback);
  static std::vector<platform::Vector2> LoadVector2ArrayOrDefault(const std::string& key, int size,
                                                                  const platform::Vector2& fallback);
  static std::vector<platform::Vector3> LoadVector3ArrayOrDefault(const std::string& key, int size,
                                                                  const platform::Vector3& fallback);
  static std::vector<platform::Quaternion> LoadQuaternionArrayOrDefault(const std::string& key, int size,
                                                                        const platform::Quaternion& fallback);
  static std::vector<platform::Color> LoadColorArrayOrDefault(const std::string& key, int size,
                                                              const platform::Color& fallback);

  // Logs the type of the blob under the key (nothing for a missing key).
  static void ShowArrayType(const std::string& key);

  // Element movers of the fixed-size kinds.
  static void PutFloatElement(const std::vector<float>& array, PrefsBlob& blob, std::size_t i);
  static void PutIntElement(const std::vector<std::int32_t>& array, PrefsBlob& blob, std::size_t i);
  static void PutVector2Element(const std::vector<platform::Vector2>& array, PrefsBlob& blob, std::size_t i);
  static void PutVector3Element(const std::vector<platform::Vector3>& array, PrefsBlob& blob, std::size_t i);
  static void PutQuaternionElement(const std::vector<platform::Quaternion>& array, PrefsBlob& blob, std::size_t i);
  static void PutColorElement(const std::vector<platform::Color>& array, PrefsBlob& blob, std::size_t i);
  static void TakeFloatElement(std::vector<float>& list, PrefsBlob& blob);
  static void TakeIntElement(std::vector<std::int32_t>& list, PrefsBlob& blob);
  static void TakeVector2Element(std::vector<platform::Vector2>& list, PrefsBlob& blob);
  static void TakeVector3Element(std::vector<platform::Vector3>& list, PrefsBlob& blob);
  static void TakeQuaternionElement(std::vector<platform::Quaternion>& list, PrefsBlob& blob);
  static void TakeColorElement(std::vector<platform::Color>& list, PrefsBlob& blob);
};

}  // namespace app
