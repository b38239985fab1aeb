/*
 * Drives TypedPrefs against an in-memory backend and checks both the stored text and the values
 * loaded back. Some tests read the backend directly to pin the byte layout; others write hand-made
 * blobs through ProtectedPrefs and then load them. The captured log is part of the result: good
 * data and missing keys must leave it empty, while damaged or refused data must add an error line.
 * The tests share no state, because each gets a new fixture with its own store and log.
 */
#include "app/typed_prefs.h"

#include <gtest/gtest.h>

#include <bit>

#include "platform/crypto/base64.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"

namespace app {
namespace {

using platform::Color;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;
using Bytes = std::vector<std::uint8_t>;

// The backend is handed over as a pointer to a member of the fixture. TearDown takes it back
// before the fixture is destroyed, so ProtectedPrefs is not left pointing at a dead store.
class TypedPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { ProtectedPrefs::SetBackend(&prefs); }
  void TearDown() override { ProtectedPrefs::SetBackend(nullptr); }

  // The blob stored under a key (the Base64 part for string arrays).
  Bytes StoredBlob(const std::string& key) {
    // Reads the backend itself, without ProtectedPrefs, to see the text exactly as stored. Base64
    // has no '|', so the first bar is the separator even when a saved string contains one.
    std::string text = prefs.GetString(key);
    const auto bar = text.find('|');
    if (bar != std::string::npos) text = text.substr(0, bar);
    // Text that does not decode becomes the single byte 0xEE, which is no type code, so a layout
    // comparison fails instead of seeing an empty blob.
    return platform::Base64Decode(text).value_or(Bytes{0xEE});
  }

  MemoryPrefs prefs;
  classlib::LogCapture log;
};

// Pins the bytes themselves: a round trip alone would still pass if saving and loading changed
// together, and entries already stored would become unreadable.
TEST_F(TypedPrefsTest, BlobLayouts) {
  ASSERT_TRUE(TypedPrefs::SaveFloatArray("empty", {}));
  // One zero byte, the type code of Float, encodes as "AA==". An empty array is therefore a
  // present entry, distinct from a missing key.
  EXPECT_EQ(prefs.GetString("empty"), "AA==");
  EXPECT_TRUE(TypedPrefs::LoadFloatArray("empty").empty());

  ASSERT_TRUE(TypedPrefs::SaveFloatArray("f", {0.5f, -2.0f}));
  // 0.5f is 0x3F000000 and -2.0f is 0xC0000000, so with the low byte first the significant byte
  // comes last in each group of four.
  EXPECT_EQ(StoredBlob("f"), (Bytes{0, 0, 0, 0, 0x3F, 0, 0, 0, 0xC0}));

  ASSERT_TRUE(TypedPrefs::SaveIntArray("i", {1, 256}));
  EXPECT_EQ(StoredBlob("i"), (Bytes{1, 1, 0, 0, 0, 0, 1, 0, 0}));

  ASSERT_TRUE(TypedPrefs::SaveBoolArray("b", {true, false, true}));
  // Elements 0 and 2 are set, giving 1 + 4 = 5 in the single data byte after the count of 3.
  EXPECT_EQ(StoredBlob("b"), (Bytes{2, 3, 0, 0, 0, 5}));
  ASSERT_TRUE(TypedPrefs::SaveBoolArray("b0", {}));
  // Unlike the fixed-size kinds, an empty boolean array still has its four count bytes, so the
  // shortest valid blob is five bytes.
  EXPECT_EQ(StoredBlob("b0"), (Bytes{2, 0, 0, 0, 0}));
  EXPECT_TRUE(TypedPrefs::LoadBoolArray("b0").empty());

  ASSERT_TRUE(TypedPrefs::SaveStringArray("s", {"ab", ""}));
  // The empty string leaves no trace in the joined text; its zero length byte is what preserves
  // it.
  EXPECT_EQ(prefs.GetString("s"), platform::Base64Encode(Bytes{3, 2, 0}) + "|ab");

  ASSERT_TRUE(TypedPrefs::SetVector3("v", Vector3(1, 2, 3)));
  // One type byte plus three 4-byte components make 13.
  EXPECT_EQ(StoredBlob("v").size(), 13u);
  EXPECT_EQ(StoredBlob("v")[0], 0);  // single vectors are float arrays

  // Everything carries the integrity companions.
  EXPECT_TRUE(prefs.HasKey("f" + ProtectedPrefs::Store().Settings().hashSuffix));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TypedPrefsTest, EveryKindRoundTrips) {
  // Includes negative zero and values close to the smallest normal and the largest finite float.
  const std::vector<float> floats = {0.0f, -0.0f, 1.5e-38f, 3.4e38f, -7.25f, 0.1f};
  const std::vector<std::int32_t> ints = {0, -1, INT32_MIN, INT32_MAX, 42};
  std::vector<bool> bools;
  // Nineteen bits fill two bytes and three bits of a third. The period of three does not line up
  // with the byte boundaries, so a wrong bit or byte order changes the result.
  for (int i = 0; i < 19; ++i) bools.push_back(i % 3 == 0);
  // The accented text has 5 bytes but 3 UTF-16 units, so lengths taken in bytes would cut the
  // joined text in the wrong places. 255 is the largest length one byte can hold, and the last
  // string has a bar of its own to be kept as text.
  const std::vector<std::string> strings = {"", "plain", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x99\x82 two units",
                                            std::string(255, 'x'), "with|bar"};
  const std::vector<Vector2> v2 = {{1, 2}, {-3.5f, 4}};
  const std::vector<Vector3> v3 = {{1, 2, 3}, {-1, -2, -3}, {0.25f, 0, 9}};
  const std::vector<Quaternion> q = {{0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}};
  const std::vector<Color> c = {{1, 0, 0, 1}, {0.2f, 0.4f, 0.6f, 0.8f}};

  ASSERT_TRUE(TypedPrefs::SaveFloatArray("f", floats));
  ASSERT_TRUE(TypedPrefs::SaveIntArray("i", ints));
  ASSERT_TRUE(TypedPrefs::SaveBoolArray("b", bools));
  ASSERT_TRUE(TypedPrefs::SaveStringArray("s", strings));
  ASSERT_TRUE(TypedPrefs::SaveVector2Array("v2", v2));
  ASSERT_TRUE(TypedPrefs::SaveVector3Array("v3", v3));
  ASSERT_TRUE(TypedPrefs::SaveQuaternionArray("q", q));
  ASSERT_TRUE(TypedPrefs::SaveColorArray("c", c));

  const auto f = TypedPrefs::LoadFloatArray("f");
  ASSERT_EQ(f.size(), floats.size());
  for (std::size_t k = 0; k < f.size(); ++k) {
    // Compares bit patterns because -0.0f == 0.0f, so a plain comparison would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f[k]), std::bit_cast<std::uint32_t>(floats[k])) << k;
  }
  EXPECT_EQ(TypedPrefs::LoadIntArray("i"), ints);
  EXPECT_EQ(TypedPrefs::LoadBoolArray("b"), bools);
  EXPECT_EQ(TypedPrefs::LoadStringArray("s"), strings);
  const auto l2 = TypedPrefs::LoadVector2Array("v2");
  ASSERT_EQ(l2.size(), 2u);
  EXPECT_EQ(l2[1].x, -3.5f);
  EXPECT_EQ(l2[1].y, 4.0f);
  const auto l3 = TypedPrefs::LoadVector3Array("v3");
  ASSERT_EQ(l3.size(), 3u);
  EXPECT_EQ(l3[2].x, 0.25f);
  EXPECT_EQ(l3[2].z, 9.0f);
  const auto lq = TypedPrefs::LoadQuaternionArray("q");
  ASSERT_EQ(lq.size(), 2u);
  EXPECT_EQ(lq[1].w, 0.5f);
  const auto lc = TypedPrefs::LoadColorArray("c");
  ASSERT_EQ(lc.size(), 2u);
  EXPECT_EQ(lc[1].a, 0.8f);
  EXPECT_EQ(lc[1].g, 0.4f);

  ASSERT_TRUE(TypedPrefs::SetBool("flag", true));
  EXPECT_TRUE(TypedPrefs::GetBool("flag"));
  // Needs both halves: the high one is -2 and the low one, taken as unsigned, is 3589934592, and
  // -2 * 2^32 + 3589934592 = -5000000000.
  TypedPrefs::SetLong("long", -5000000000LL);
  EXPECT_EQ(TypedPrefs::GetLong("long"), -5000000000LL);
  TypedPrefs::SetLong("long", INT64_MIN);
  EXPECT_EQ(TypedPrefs::GetLong("long"), INT64_MIN);
  TypedPrefs::SetVector2("p2", {7, 8});
  EXPECT_EQ(TypedPrefs::GetVector2("p2").y, 8.0f);
  TypedPrefs::SetQuaternion("pq", {0.1f, 0.2f, 0.3f, 0.9f});
  EXPECT_EQ(TypedPrefs::GetQuaternion("pq").z, 0.3f);
  TypedPrefs::SetColor("pc", {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(TypedPrefs::GetColor("pc").a, 0.4f);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TypedPrefsTest, StringLimits) {
  EXPECT_TRUE(TypedPrefs::SaveStringArray("s", {std::string(255, 'a')}));
  EXPECT_FALSE(TypedPrefs::SaveStringArray("t", {"ok", std::string(256, 'a')}));
  // The valid first string is not stored either: a refused array leaves no partial entry.
  EXPECT_FALSE(prefs.HasKey("t"));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, TypedPrefs::kTooLongText));
  // 128 two-unit characters are 256 UTF-16 code units.
  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "\xF0\x9F\x99\x82";
  EXPECT_FALSE(TypedPrefs::SaveStringArray("u", {wide}));
}

TEST_F(TypedPrefsTest, BoolCountsThatTheDataHoldsLoad) {
  // Nine elements in two bytes; bits past the count are dropped.
  ProtectedPrefs::SetString("k", platform::Base64Encode(Bytes{2, 9, 0, 0, 0, 0xFF, 0xFF}));
  // The first data byte supplies elements 0 to 7 and bit 0 of the second supplies element 8.
  EXPECT_EQ(TypedPrefs::LoadBoolArray("k"), std::vector<bool>(9, true));
  ProtectedPrefs::SetString("k", platform::Base64Encode(Bytes{2, 3, 0, 0, 0, 0x05, 0x00}));
  // Three booleans need one byte, yet a second one follows. Surplus bytes are tolerated; a
  // shortage is what counts as damage.
  EXPECT_EQ(TypedPrefs::LoadBoolArray("k"), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(log.Lines().empty());
}

// Text that is not valid UTF-8 is refused on save, and the value stored
// before stays: a saved array loads back exactly.
TEST_F(TypedPrefsTest, StringArraysWithInvalidUtf8AreRefusedOnSave) {
  const std::vector<std::string> kept = {"before", "\xC3\xA9"};
  ASSERT_TRUE(TypedPrefs::SaveStringArray("s", kept));
  // In the first case the two halves join into a valid character, so a check of the joined text
  // alone would let it through. Each string has to be valid by itself.
  const std::vector<std::vector<std::string>> refused = {
      {"\xC3", "\xA9"},              // a sequence split over two strings
      {"ok", "bad \xFF byte"},        // a byte that starts nothing
      {"\xC0\xAF"},                  // an overlong form
      {"\xED\xA0\x80"},              // an encoded surrogate
      {"cut \xF0\x9F\x99"},          // a truncated sequence
  };
  for (const auto& array : refused) {
    // Clearing here makes each array produce its own error line instead of matching one left by
    // the array before.
    log.Clear();
    EXPECT_FALSE(TypedPrefs::SaveStringArray("s", array)) << array.back();
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, TypedPrefs::kInvalidTextText)) << array.back();
    EXPECT_EQ(TypedPrefs::LoadStringArray("s"), kept) << array.back();
  }
  // Valid text of every width loads back as it was.
  const std::vector<std::string> wide = {"\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF",
                                         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82", ""};
  // The first string is U+FFFD itself, which is valid text and must not be taken for the mark of a
  // failed decode. The second is U+10FFFF, the highest code point, and the third mixes sequences
  // of one to four bytes.
  ASSERT_TRUE(TypedPrefs::SaveStringArray("w", wide));
  EXPECT_EQ(TypedPrefs::LoadStringArray("w"), wide);
}

TEST_F(TypedPrefsTest, DamagedDataReadsAsDefaultWithALogLine) {
  // One row of the table: `store` puts bad data under "k", `loadsEmpty` loads it as some kind, and
  // `logged` is text the error line must contain. In the row whose length is not a multiple, for
  // example, 8 payload bytes follow the type code where a Vector3 takes 12.
  struct Case {
    const char* name;
    std::function<void()> store;
    std::function<bool()> loadsEmpty;
    const char* logged;
  };
  // Writing through ProtectedPrefs gives the bad text matching integrity companions, so it passes
  // that check and reaches the blob parsing under test.
  auto setProtected = [](const char* key, const std::string& text) { ProtectedPrefs::SetString(key, text); };
  const Case cases[] = {
      {"int array read as floats",
       [] { TypedPrefs::SaveIntArray("k", {1, 2}); },
       [] { return TypedPrefs::LoadFloatArray("k").empty(); }, " does not hold an array of type Float."},
      {"length not a multiple", [&] { setProtected("k", platform::Base64Encode(Bytes{5, 1, 2, 3, 4, 5, 6, 7, 8})); },
       [] { return TypedPrefs::LoadVector3Array("k").empty(); }, TypedPrefs::kCorruptText},
      {"empty blob", [&] { setProtected("k", ""); }, [] { return TypedPrefs::LoadIntArray("k").empty(); },
       TypedPrefs::kCorruptText},
      {"not Base64", [&] { setProtected("k", "***"); }, [] { return TypedPrefs::LoadFloatArray("k").empty(); },
       TypedPrefs::kCorruptText},
      {"tampered value fails its check",
       [&] {
         TypedPrefs::SaveFloatArray("k", {1, 2});
         // Replaces the value behind the back of ProtectedPrefs, leaving the companions of the
         // first save. The new blob is a well-formed array of one float, so the integrity check is
         // what has to reject it.
         prefs.SetString("k", platform::Base64Encode(Bytes{0, 0, 0, 0, 0}));
       },
       [] { return TypedPrefs::LoadFloatArray("k").empty(); }, TypedPrefs::kCorruptText},
      {"short bool blob", [&] { setProtected("k", platform::Base64Encode(Bytes{2, 1})); },
       [] { return TypedPrefs::LoadBoolArray("k").empty(); }, TypedPrefs::kCorruptText},
      {"bool load of a float array", [] { TypedPrefs::SaveFloatArray("k", {1}); },
       [] { return TypedPrefs::LoadBoolArray("k").empty(); }, TypedPrefs::kNotBoolArrayText},
      {"negative bool count", [&] { setProtected("k", platform::Base64Encode(Bytes{2, 0xFF, 0xFF, 0xFF, 0xFF})); },
       [] { return TypedPrefs::LoadBoolArray("k").empty(); }, TypedPrefs::kCorruptText},
      // An 8-character entry must not become 2^31 booleans.
      {"bool count far beyond the data", [&] { setProtected("k", "Av///38A"); },
       [] { return TypedPrefs::LoadBoolArray("k").empty(); }, TypedPrefs::kCorruptText},
      {"bool count one byte beyond the data",
       [&] { setProtected("k", platform::Base64Encode(Bytes{2, 9, 0, 0, 0, 0xFF})); },
       [] { return TypedPrefs::LoadBoolArray("k").empty(); }, TypedPrefs::kCorruptText},
      {"bool count without any data", [&] { setProtected("k", platform::Base64Encode(Bytes{2, 1, 0, 0, 0})); },
       [] { return TypedPrefs::LoadBoolArray("k").empty(); }, TypedPrefs::kCorruptText},
      {"string array without separator", [&] { setProtected("k", "AwIA"); },
       [] { return TypedPrefs::LoadStringArray("k").empty(); }, TypedPrefs::kCorruptText},
      {"string array with short head", [&] { setProtected("k", "Aw=|x"); },
       [] { return TypedPrefs::LoadStringArray("k").empty(); }, TypedPrefs::kCorruptText},
      {"string lengths past the end", [&] { setProtected("k", platform::Base64Encode(Bytes{3, 5}) + "|abc"); },
       [] { return TypedPrefs::LoadStringArray("k").empty(); }, TypedPrefs::kCorruptText},
      {"string load of an int array", [&] { setProtected("k", platform::Base64Encode(Bytes{1, 0, 0, 0, 0}) + "|"); },
       [] { return TypedPrefs::LoadStringArray("k").empty(); }, TypedPrefs::kNotStringArrayText},
  };
  for (const auto& c : cases) {
    // All rows use the same key, so the store and the log are emptied first; otherwise a row could
    // pass on the previous row's leftovers.
    prefs.DeleteAll();
    log.Clear();
    c.store();
    EXPECT_TRUE(c.loadsEmpty()) << c.name;
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, c.logged)) << c.name;
  }
}

TEST_F(TypedPrefsTest, MissingKeysAndDefaults) {
  EXPECT_TRUE(TypedPrefs::LoadFloatArray("none").empty());
  EXPECT_TRUE(TypedPrefs::LoadStringArray("none").empty());
  EXPECT_EQ(TypedPrefs::LoadIntArrayOrDefault("none", 3, 7), (std::vector<std::int32_t>{7, 7, 7}));
  EXPECT_EQ(TypedPrefs::LoadStringArrayOrDefault("none", 2, "d"), (std::vector<std::string>{"d", "d"}));
  EXPECT_EQ(TypedPrefs::LoadBoolArrayOrDefault("none", 2, true), (std::vector<bool>{true, true}));
  EXPECT_TRUE(log.Lines().empty());  // a missing key is not logged

  const Quaternion q = TypedPrefs::GetQuaternion("none");
  // A missing quaternion reads as the identity rotation, with w = 1, whereas a missing colour
  // below has alpha 0.
  EXPECT_EQ(q.w, 1.0f);
  EXPECT_EQ(TypedPrefs::GetColor("none").a, 0.0f);
  EXPECT_EQ(TypedPrefs::GetVector3OrDefault("none", {1, 2, 3}).z, 3.0f);

  // A present key with too few floats gives the zero vector, not the default.
  TypedPrefs::SaveFloatArray("two", {4, 5});
  EXPECT_EQ(TypedPrefs::GetVector3("two").x, 0.0f);
  EXPECT_EQ(TypedPrefs::GetVector3OrDefault("two", {1, 2, 3}).x, 0.0f);
  TypedPrefs::SaveIntArray("ints", {1});
  // The key exists but holds integers, so the result is empty rather than two copies of 1.0f: the
  // fallback covers absence, not bad data.
  EXPECT_TRUE(TypedPrefs::LoadFloatArrayOrDefault("ints", 2, 1.0f).empty());
}

TEST_F(TypedPrefsTest, BoolAndLongHalves) {
  ProtectedPrefs::SetInt("two", 2);
  // A stored 2 reads as false, so a boolean is not simply any nonzero integer.
  EXPECT_FALSE(TypedPrefs::GetBool("two"));
  EXPECT_TRUE(TypedPrefs::GetBoolOrDefault("none", true));
  EXPECT_FALSE(TypedPrefs::GetBoolOrDefault("none", false));

  std::int32_t low;
  std::int32_t high;
  // The low 32 bits are all ones, which is -1 as a signed half. Joining must treat that half as
  // unsigned, or the -1 would borrow from the high half and give 0xFFFFFFFF.
  TypedPrefs::SplitLong(0x00000001FFFFFFFFLL, low, high);
  EXPECT_EQ(low, -1);
  EXPECT_EQ(high, 1);

  ProtectedPrefs::SetInt(std::string("half") + TypedPrefs::lowSuffix, 5);
  // With just the low half stored, the missing high half comes from the fallback: 7 above, the
  // stored 5 below. GetLong fills the same gap with zero and returns 5.
  EXPECT_EQ(TypedPrefs::GetLongOrDefault("half", 0x0000000700000009LL), 0x0000000700000005LL);
  EXPECT_EQ(TypedPrefs::GetLong("half"), 5);
}

TEST_F(TypedPrefsTest, ShowArrayTypeNamesTheCode) {
  // An empty array is enough here, since the type code is present even without elements.
  TypedPrefs::SaveColorArray("c", {});
  TypedPrefs::ShowArrayType("c");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, "c holds an array of type Color."));
  // 42 matches no type code, so the report falls back to the number.
  ProtectedPrefs::SetString("odd", platform::Base64Encode(Bytes{42}));
  TypedPrefs::ShowArrayType("odd");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, "odd holds an array of type 42."));
  log.Clear();
  TypedPrefs::ShowArrayType("none");
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace app
