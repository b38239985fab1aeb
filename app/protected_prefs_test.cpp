/*
 * Runs the store over an in-memory service, so a test can write through the store and then inspect
 * or alter the raw entries behind it. The draw is fixed through `nextRandom`, which makes the
 * chosen salt predictable. Separate tests cover the two static facades sharing one service and a
 * service that throws on reads and writes.
 */
#include "app/protected_prefs.h"

#include <gtest/gtest.h>

#include "classlib/log.h"
#include "platform/crypto/digest.h"

namespace app {
namespace {

// `prefs` is declared before `store`, so it is destroyed after the store that points to it. The
// random source reads `nextRandom` at each draw, so a test can change it between writes; the
// initial 0.5 picks salt 2.
class ProtectedPrefsTest : public ::testing::Test {
 protected:
  ProtectedPrefsTest() {
    store.SetBackend(&prefs);
    store.SetRandomSource([this] { return nextRandom; });
  }
  MemoryPrefs prefs;
  ProtectedPrefsStore store;
  float nextRandom = 0.5f;
  const ProtectedPrefsSettings& s() const { return store.Settings(); }
};

TEST_F(ProtectedPrefsTest, NeverWrittenKeyGivesDefaults) {
  EXPECT_EQ(store.GetInt("K"), 0);
  EXPECT_EQ(store.GetIntOrDefault("K", 7), 7);
  EXPECT_EQ(store.GetString("K"), "");
  EXPECT_EQ(store.GetStringOrDefault("K", "d"), "d");
  EXPECT_FALSE(store.HasKey("K"));
}

TEST_F(ProtectedPrefsTest, StoredEntriesHaveThePublishedLayout) {
  nextRandom = 0.45f;  // floor(0.45 * 5) = 2
  store.SetInt("K", -3);
  EXPECT_EQ(prefs.GetInt("K"), -3);
  EXPECT_EQ(prefs.GetInt("K" + s().indexSuffix), 2);
  // Spelled out by hand rather than taken from CheckText, so a change in the order of the parts
  // shows up here.
  const std::string text = s().intTag + s().separator + s().privateKey + s().separator +
                           s().salts[2] + s().separator + "-3";
  EXPECT_EQ(store.CheckText(s().intTag, 2, "-3"), text);
  EXPECT_EQ(prefs.GetString("K" + s().hashSuffix), platform::Md5Hex(text));
  EXPECT_EQ(store.GetInt("K"), -3);
}

TEST_F(ProtectedPrefsTest, ReadAsAnotherKindGivesDefault) {
  store.SetInt("K", 5);
  EXPECT_EQ(store.GetInt("K"), 5);
  // The int entry reads as 0.0 through the float getter, and the text "0" under the float tag does
  // not match the digest made from "5" under the int tag.
  EXPECT_EQ(store.GetFloat("K"), 0.0f);
  EXPECT_EQ(store.GetString("K"), "");
  EXPECT_EQ(store.GetStringOrDefault("K", "x"), "x");
}

TEST_F(ProtectedPrefsTest, FloatValueText) {
  EXPECT_EQ(ProtectedPrefsStore::FloatValueText(0.1234567f), "123");
  EXPECT_EQ(ProtectedPrefsStore::FloatValueText(-0.0005f), "-1");
  EXPECT_EQ(ProtectedPrefsStore::FloatValueText(0.0f), "0");
  EXPECT_EQ(ProtectedPrefsStore::FloatValueText(-0.0f), "0");
  // The thousandfold value has seven digits and still prints plainly; the next case has eight, so
  // it is rounded to seven and takes an exponent.
  EXPECT_EQ(ProtectedPrefsStore::FloatValueText(9999.0f), "9999000");
  EXPECT_EQ(ProtectedPrefsStore::FloatValueText(12345.678f), "1.234568E+07");
  EXPECT_EQ(ProtectedPrefsStore::FloatValueText(-20000.0f), "-2E+07");
}

TEST_F(ProtectedPrefsTest, FloatKeepsFullValueAndChecksOnlyTheThousandths) {
  store.SetFloat("F", 0.1234567f);
  EXPECT_EQ(store.GetFloat("F"), 0.1234567f);
  // Same floor of the thousandfold value: still passes.
  prefs.SetFloat("F", 0.1239f);
  // 123.9 has the same floor as 123.4567, so the check passes and the full stored value comes
  // back, not a rounded one. With 0.125 the text becomes "125" and the check fails.
  EXPECT_EQ(store.GetFloat("F"), 0.1239f);
  prefs.SetFloat("F", 0.125f);
  EXPECT_EQ(store.GetFloatOrDefault("F", -1.0f), -1.0f);
}

TEST_F(ProtectedPrefsTest, TamperingGivesTheDefault) {
  store.SetInt("I", 42);
  prefs.SetInt("I", 43);
  EXPECT_EQ(store.GetIntOrDefault("I", -1), -1);

  store.SetString("S", "hello");
  prefs.SetString("S", "hellO");
  EXPECT_EQ(store.GetStringOrDefault("S", "d"), "d");

  // Written outside the store: present but unchecked.
  prefs.SetInt("raw", 9);
  // Presence and validity are separate: the key exists, but it has no digest, so the read falls
  // back.
  EXPECT_TRUE(store.HasKey("raw"));
  EXPECT_EQ(store.GetIntOrDefault("raw", 1), 1);
}

TEST_F(ProtectedPrefsTest, CompanionEntries) {
  store.SetInt("K", 8);
  prefs.DeleteKey("K" + s().hashSuffix);
  EXPECT_EQ(store.GetIntOrDefault("K", -1), -1);

  // Takes the nearest index on either side of the valid range. Each pass writes the entry anew, so
  // the previous bad index does not carry over.
  for (int bad : {5, -1}) {
    store.SetInt("K", 8);
    prefs.SetInt("K" + s().indexSuffix, bad);
    EXPECT_EQ(store.GetIntOrDefault("K", -1), -1) << bad;
  }

  // Missing index entry: salt 0 is assumed.
  nextRandom = 0.0f;
  // A draw of 0.0 stores the digest under salt 0, which is what a missing index stands for, so the
  // value survives. The later draw of 0.7 uses salt 3, and checking under salt 0 fails.
  store.SetInt("K", 8);
  prefs.DeleteKey("K" + s().indexSuffix);
  EXPECT_EQ(store.GetIntOrDefault("K", -1), 8);
  nextRandom = 0.7f;
  store.SetInt("K", 8);
  prefs.DeleteKey("K" + s().indexSuffix);
  EXPECT_EQ(store.GetIntOrDefault("K", -1), -1);
}

TEST_F(ProtectedPrefsTest, SaltIndexFromTheRandomDraw) {
  // The products are 0, 0.95, 1, 4.95 and 5, so the cases sit on both sides of the first step and
  // at the upper end, where 5 is held to 4.
  const std::pair<float, int> cases[] = {{0.0f, 0}, {0.19f, 0}, {0.2f, 1}, {0.99f, 4}, {1.0f, 4}};
  for (auto [r, index] : cases) {
    nextRandom = r;
    store.SetString("K", "v");
    EXPECT_EQ(prefs.GetInt("K" + s().indexSuffix), index) << r;
    EXPECT_EQ(store.GetString("K"), "v");
  }
}

TEST_F(ProtectedPrefsTest, DeleteKeyAndDeleteAll) {
  store.SetInt("K", 1);
  store.DeleteKey("K");
  EXPECT_FALSE(store.HasKey("K"));
  EXPECT_FALSE(prefs.HasKey("K" + s().hashSuffix));
  EXPECT_FALSE(prefs.HasKey("K" + s().indexSuffix));

  store.SetInt("A", 1);
  // Written past the store, to show that DeleteAll clears such entries as well.
  prefs.SetString("plain", "x");
  store.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("A"));
  EXPECT_FALSE(prefs.HasKey("plain"));
}

TEST_F(ProtectedPrefsTest, ChangedSettingsInvalidateStoredValues) {
  store.SetInt("K", 3);
  ProtectedPrefsSettings other;
  other.privateKey = "another key";
  store.Configure(other);
  // Configure leaves the stored entries alone; only the expected digest differs. That is why the
  // value is readable again once the default settings return.
  EXPECT_EQ(store.GetIntOrDefault("K", -1), -1);
  store.Configure(ProtectedPrefsSettings{});
  EXPECT_EQ(store.GetInt("K"), 3);
}

TEST(ProtectedPrefsStaticTest, CopyAndMainStoreReadEachOther) {
  MemoryPrefs prefs;
  ProtectedPrefs::SetBackend(&prefs);
  ProtectedPrefsCopy::SetBackend(&prefs);
  ProtectedPrefsCopy::SetString("a", "from copy");
  EXPECT_EQ(ProtectedPrefs::GetString("a"), "from copy");
  ProtectedPrefs::SetString("b", "from main");
  EXPECT_EQ(ProtectedPrefsCopy::GetString("b"), "from main");
  // The two stores are static and outlive the local `prefs`, so their pointers must be cleared
  // before it goes out of scope.
  ProtectedPrefs::SetBackend(nullptr);
  ProtectedPrefsCopy::SetBackend(nullptr);
}

// A service that fails every call: reads give defaults, writes raise.
class FailingPrefs : public PrefsBackend {
 public:
  void SetInt(const std::string&, std::int32_t) override { throw std::runtime_error("full"); }
  void SetFloat(const std::string&, float) override { throw std::runtime_error("full"); }
  void SetString(const std::string&, const std::string&) override { throw std::runtime_error("full"); }
  std::int32_t GetInt(const std::string&) override { throw std::runtime_error("io"); }
  float GetFloat(const std::string&) override { throw std::runtime_error("io"); }
  // StringEquals is not overridden, so its default form would come through here and throw too.
  std::string GetString(const std::string&) override { throw std::runtime_error("io"); }
  bool HasKey(const std::string&) override { throw std::runtime_error("io"); }
  void DeleteKey(const std::string&) override {}
  void DeleteAll() override {}
};

TEST(ProtectedPrefsFailureTest, ReadsNeverThrowWritesReport) {
  classlib::LogCapture log;
  FailingPrefs failing;
  ProtectedPrefsStore store;
  store.SetBackend(&failing);
  EXPECT_EQ(store.GetIntOrDefault("K", 4), 4);
  EXPECT_EQ(store.GetFloatOrDefault("K", 1.5f), 1.5f);
  EXPECT_EQ(store.GetStringOrDefault("K", "d"), "d");
  EXPECT_FALSE(store.HasKey("K"));
  // Each read that fell back to its default says what failed.
  int reported = 0;
  for (const auto& line : log.Lines()) {
    if (line.level == classlib::LogLevel::Error && line.text == "protected preference K not read: runtime_error: io") {
      ++reported;
    }
  }
  // Three getters and HasKey make four. Each getter fails while fetching the value, before Check
  // runs, so no read logs twice.
  EXPECT_EQ(reported, 4);
  // The value write throws first, so SaveCheck is not reached.
  EXPECT_THROW(store.SetInt("K", 1), std::runtime_error);
}

}  // namespace
}  // namespace app
