// Typed-preference blobs (app/typed_prefs): the stored text of a key is the
// input, read as every kind. Properties: no crash; an array that loads saves
// to a text that loads back and saves the same.
// Two faults are mended separately and left out here: a boolean blob's count
// is not checked against its data (a short entry can ask for 2^31 elements),
// and string arrays holding invalid UTF-8 do not read back.
#include <string>
#include <vector>

#include "platform/crypto/base64.h"
#include "app/prefs_backend.h"
#include "app/protected_prefs.h"
#include "app/typed_prefs.h"
#include "classlib/text.h"
#include "fuzz/fuzz_support.h"

using app::TypedPrefs;

namespace {

app::MemoryPrefs& Backend() {
  static app::MemoryPrefs prefs;
  return prefs;
}

bool BoolCountBeyondData(std::string_view text) {
  const auto blob = platform::Base64Decode(text);
  if (!blob || blob->size() < 5 || (*blob)[0] != static_cast<uint8_t>(app::PrefsArrayType::Bool)) return false;
  const uint64_t count = static_cast<uint64_t>((*blob)[1]) | static_cast<uint64_t>((*blob)[2]) << 8 |
                         static_cast<uint64_t>((*blob)[3]) << 16 | static_cast<uint64_t>((*blob)[4]) << 24;
  return count > (blob->size() - 5) * 8;
}

bool ValidUtf8(const std::string& s) { return classlib::EncodeUtf8(classlib::DecodeUtf8(s)) == s; }

// Saves the loaded array, loads it again and saves that: both saved texts
// must be the same.
template <typename T, typename Save, typename Load>
void RoundTrip(const std::vector<T>& loaded, Save save, Load load, const char* what) {
  if (loaded.empty()) return;
  if (!save("first", loaded)) return;
  const std::vector<T> again = load("first");
  fuzz::Check(again.size() == loaded.size(), what);
  fuzz::Check(save("second", again), what);
  fuzz::Check(Backend().GetString("first") == Backend().GetString("second"), what, Backend().GetString("first"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  app::ProtectedPrefs::SetBackend(&Backend());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  app::ProtectedPrefs::SetString("k", text);
  TypedPrefs::ShowArrayType("k");
  TypedPrefs::GetBool("k");
  TypedPrefs::GetLong("k");
  TypedPrefs::GetVector2("k");
  TypedPrefs::GetVector3("k");
  TypedPrefs::GetQuaternion("k");
  TypedPrefs::GetColor("k");

  RoundTrip(TypedPrefs::LoadFloatArray("k"), TypedPrefs::SaveFloatArray, TypedPrefs::LoadFloatArray, "float arrays read back");
  RoundTrip(TypedPrefs::LoadIntArray("k"), TypedPrefs::SaveIntArray, TypedPrefs::LoadIntArray, "integer arrays read back");
  RoundTrip(TypedPrefs::LoadVector2Array("k"), TypedPrefs::SaveVector2Array, TypedPrefs::LoadVector2Array, "vector arrays read back");
  RoundTrip(TypedPrefs::LoadVector3Array("k"), TypedPrefs::SaveVector3Array, TypedPrefs::LoadVector3Array, "vector arrays read back");
  RoundTrip(TypedPrefs::LoadQuaternionArray("k"), TypedPrefs::SaveQuaternionArray, TypedPrefs::LoadQuaternionArray,
            "rotation arrays read back");
  RoundTrip(TypedPrefs::LoadColorArray("k"), TypedPrefs::SaveColorArray, TypedPrefs::LoadColorArray, "colour arrays read back");
  if (!BoolCountBeyondData(text)) {
    RoundTrip(TypedPrefs::LoadBoolArray("k"), TypedPrefs::SaveBoolArray, TypedPrefs::LoadBoolArray, "boolean arrays read back");
  }
  const std::vector<std::string> strings = TypedPrefs::LoadStringArray("k");
  bool valid = true;
  for (const std::string& s : strings) valid = valid && ValidUtf8(s);
  if (valid) RoundTrip(strings, TypedPrefs::SaveStringArray, TypedPrefs::LoadStringArray, "string arrays read back");
  return 0;
}
