#pragma once
// The integrity-protected preference store. Each value stands in the
// preferences unchanged, next to two companion entries: an MD5 check digest
// over a tagged text with a private key and one of five salts, and the index
// of that salt. A read hands the value back only when the digest matches,
// otherwise the caller's default. This detects values changed outside the
// store; it does not hide them and is no security boundary (anyone with the
// key can forge a digest), which is why the key and salts are settings rather
// than secrets.
//
// Reads never throw: a missing, damaged or foreign entry gives the default.
// Writes pass an error of the preference service on to the caller.
//
// Persistence and concurrency: entries reach the disk through the preference
// service. Two processes that share the preference file each keep their own
// copy in memory and write the whole file atomically, so the file is never
// torn; when both write, the last writer's entries win. A value and its
// companions are always written together by one process, so a value that
// survives always carries its own digest.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "app/prefs_backend.h"

namespace app {

// The texts that shape the stored entries. Changing any of them makes every
// value stored before read as its default, so the defaults must stay stable.
struct ProtectedPrefsSettings {
  std::string intTag = "tI";
  std::string floatTag = "tF";
  std::string stringTag = "tS";
  std::string separator = "|";
  std::string hashSuffix = "#chk";
  std::string indexSuffix = "#slt";
  std::string privateKey = "kp7Qw2-towers-local-check";
  std::array<std::string, 5> salts = {"s0-Lh3v", "s1-Pq9m", "s2-Xe4t",
                                      "s3-Nw8b", "s4-Jc6r"};
};

class ProtectedPrefsStore;

// A key read again and again (every frame, say): the names of its two
// companion entries are built on the first read through a store and kept,
// and built again only when that store's settings change; the expected
// digest is kept for the last value and salt index read. So reading an
// unchanged or missing entry builds no text. A key object is read from one
// thread at a time.
class ProtectedPrefsKey {
 public:
  explicit ProtectedPrefsKey(std::string_view key) : key_(key) {}
  const std::string& key() const { return key_; }

 private:
  friend class ProtectedPrefsStore;
  std::string key_;
  mutable std::string hashKey_;
  mutable std::string indexKey_;
  mutable const ProtectedPrefsStore* builtFor_ = nullptr;
  mutable std::uint64_t builtAtRevision_ = 0;
  // The digest expected for `digestValue_` under salt `digestIndex_`.
  mutable bool digestKept_ = false;
  mutable std::int32_t digestIndex_ = 0;
  mutable std::string digestValue_;
  mutable std::string digest_;
};

// One store over one preference service. `ProtectedPrefs` and
// `ProtectedPrefsCopy` below are the two process-wide instances.
class ProtectedPrefsStore {
 public:
  // A uniform number from 0.0 to 1.0, both ends included; by default the
  // engine layer's random value.
  using RandomSource = std::function<float()>;

  explicit ProtectedPrefsStore(ProtectedPrefsSettings settings = {});

  // Settings, service and random source may be replaced at any time (tests,
  // start-up configuration). A null service means the process default.
  void Configure(ProtectedPrefsSettings settings);
  const ProtectedPrefsSettings& Settings() const { return settings_; }
  void SetBackend(PrefsBackend* backend);
  PrefsBackend& Backend() const;
  void SetRandomSource(RandomSource random);

  void SetInt(const std::string& key, std::int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  std::int32_t GetIntOrDefault(const std::string& key, std::int32_t fallback) const;
  std::int32_t GetInt(const std::string& key) const { return GetIntOrDefault(key, 0); }
  float GetFloatOrDefault(const std::string& key, float fallback) const;
  float GetFloat(const std::string& key) const { return GetFloatOrDefault(key, 0.0f); }
  std::string GetStringOrDefault(const std::string& key, const std::string& fallback) const;
  std::string GetString(const std::string& key) const { return GetStringOrDefault(key, ""); }
  // The same read with the companion names kept in the key.
  std::string GetStringOrDefault(const ProtectedPrefsKey& key, const std::string& fallback) const;
  std::string GetString(const ProtectedPrefsKey& key) const { return GetStringOrDefault(key, std::string()); }

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Wipes every preference of the application, also those kept outside the
  // store.
  void DeleteAll();

  void SaveCheck(const std::string& key, const std::string& tag, const std::string& valueText);
  bool Check(const std::string& key, const std::string& tag, const std::string& valueText) const;
  void LoadSalts() const;

  // tag, separator, key, separator, salt, separator, value text.
  std::string CheckText(const std::string& tag, int saltIndex, const std::string& valueText) const;

  static std::string Hash(std::string_view text);
  static std::string IntValueText(std::int32_t value);
  // The floor of the thousandfold single-precision value, in the general
  // single-precision format (plain integer below 10^7, else 7 digits and an
  // exponent).
  static std::string FloatValueText(float value);

 private:
  int DrawSaltIndex();
  bool CheckEntry(const std::string& indexKey, const std::string& hashKey, const std::string& tag,
                  const std::string& valueText) const;

  ProtectedPrefsSettings settings_;
  PrefsBackend* backend_ = nullptr;
  RandomSource random_;
  mutable std::mutex saltMutex_;
  mutable std::array<std::string, 5> salts_;
  mutable bool saltsLoaded_ = false;
  // Counts the settings changes, so kept companion names know when to rebuild.
  std::uint64_t settingsRevision_ = 1;
};

// The preference service the stores use when none was set: the engine layer's
// player preferences.
PrefsBackend& DefaultPrefsBackend();

namespace detail {
// Static facade over one process-wide store; `Id` keeps the two facades'
// state apart.
template <int Id>
class ProtectedPrefsStatic {
 public:
  static ProtectedPrefsStore& Store() {
    static ProtectedPrefsStore store;
    return store;
  }
  static void Configure(ProtectedPrefsSettings settings) { Store().Configure(std::move(settings)); }
  static void SetBackend(PrefsBackend* backend) { Store().SetBackend(backend); }
  static void SetRandomSource(ProtectedPrefsStore::RandomSource random) {
    Store().SetRandomSource(std::move(random));
  }

  static void SetInt(const std::string& key, std::int32_t value) { Store().SetInt(key, value); }
  static void SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
  static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
  static std::int32_t GetIntOrDefault(const std::string& key, std::int32_t fallback) {
    return Store().GetIntOrDefault(key, fallback);
  }
  static std::int32_t GetInt(const std::string& key) { return Store().GetInt(key); }
  static float GetFloatOrDefault(const std::string& key, float fallback) {
    return Store().GetFloatOrDefault(key, fallback);
  }
  static float GetFloat(const std::string& key) { return Store().GetFloat(key); }
  static std::string GetStringOrDefault(const std::string& key, const std::string& fallback) {
    return Store().GetStringOrDefault(key, fallback);
  }
  static std::string GetString(const std::string& key) { return Store().GetString(key); }
  static std::string GetString(const ProtectedPrefsKey& key) { return Store().GetString(key); }
  static bool HasKey(const std::string& key) { return Store().HasKey(key); }
  static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static void SaveCheck(const std::string& key, const std::string& tag, const std::string& valueText) {
    Store().SaveCheck(key, tag, valueText);
  }
  static bool Check(const std::string& key, const std::string& tag, const std::string& valueText) {
    return Store().Check(key, tag, valueText);
  }
  static std::string Hash(std::string_view text) { return ProtectedPrefsStore::Hash(text); }
  static void LoadSalts() { Store().LoadSalts(); }
};
}  // namespace detail

using ProtectedPrefs = detail::ProtectedPrefsStatic<0>;
// Same settings and format as `ProtectedPrefs`, state of its own: an entry
// written through either reads back through the other.
using ProtectedPrefsCopy = detail::ProtectedPrefsStatic<1>;

}  // namespace app
