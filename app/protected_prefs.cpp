/*
 * Puts a check digest beside each value on writing and recomputes it on reading. A setter stores
 * the value first, then SaveCheck draws a salt index and stores the digest and that index. A
 * getter fetches the value, turns it into the same text form and compares digests, falling back to
 * the caller's default on a mismatch. Both directions must therefore build identical text, which
 * is why they share CheckText and the value-text helpers. LoadSalts has to run before the salts
 * are used, and Configure makes it copy them afresh.
 */
#include "app/protected_prefs.h"

#include <cmath>
#include <cstdio>

#include "classlib/error_text.h"
#include "classlib/log.h"
#include "platform/crypto/digest.h"
#include "platform/core/math.h"

namespace app {

namespace {

// A read answers its default when the preference service fails; the log
// keeps what failed.
void ReportReadFailure(const std::string& key, const std::exception& e) {
  // The failure test compares this line word for word.
  classlib::Log::Error("protected preference " + key + " not read: " + classlib::ErrorText(e));
}

}  // namespace

ProtectedPrefsStore::ProtectedPrefsStore(ProtectedPrefsSettings settings)
    : settings_(std::move(settings)) {}

// Clearing the flag makes the next LoadSalts copy the new salts. The raised revision makes every
// ProtectedPrefsKey rebuild its names and drop its kept digest on its next read.
void ProtectedPrefsStore::Configure(ProtectedPrefsSettings settings) {
  std::lock_guard lock(saltMutex_);
  settings_ = std::move(settings);
  saltsLoaded_ = false;
  ++settingsRevision_;
}

// The pointer is not owned, so the service must outlive its use here. Backend() looks it up on
// each call, so a replacement takes effect with the next operation.
void ProtectedPrefsStore::SetBackend(PrefsBackend* backend) { backend_ = backend; }

PrefsBackend& ProtectedPrefsStore::Backend() const {
  return backend_ ? *backend_ : DefaultPrefsBackend();
}

void ProtectedPrefsStore::SetRandomSource(RandomSource random) { random_ = std::move(random); }

void ProtectedPrefsStore::LoadSalts() const {
  std::lock_guard lock(saltMutex_);
  if (saltsLoaded_) return;
  salts_ = settings_.salts;
  saltsLoaded_ = true;
}

// The key inside this text is the private key from the settings, not the name of the preference.
// `saltIndex` must be 0 to 4, since the array access is unchecked; DrawSaltIndex and the range
// tests in the readers ensure that.
std::string ProtectedPrefsStore::CheckText(const std::string& tag, int saltIndex,
                                           const std::string& valueText) const {
  LoadSalts();
  std::string text;
  // The extra 32 bytes cover the salt and three separators, 10 characters with the default
  // settings; longer ones just make the string grow.
  text.reserve(tag.size() + settings_.privateKey.size() + valueText.size() + 32);
  text += tag;
  text += settings_.separator;
  text += settings_.privateKey;
  text += settings_.separator;
  text += salts_[static_cast<std::size_t>(saltIndex)];
  text += settings_.separator;
  text += valueText;
  return text;
}

std::string ProtectedPrefsStore::Hash(std::string_view text) { return platform::Md5Hex(text); }

std::string ProtectedPrefsStore::IntValueText(std::int32_t value) { return std::to_string(value); }

// Fractions below a thousandth do not reach the digest: 0.1234567 becomes 123.4567 and then "123".
// Floor rounds downwards, so -0.0005 gives "-1". A finite value can overflow in the
// multiplication, as 1e36 does, and then reads "Infinity". Changing this format would make stored
// floats fail their check.
std::string ProtectedPrefsStore::FloatValueText(float value) {
  const float scaled = std::floor(value * 1000.0f);
  if (std::isnan(scaled)) return "NaN";
  if (std::isinf(scaled)) return scaled > 0 ? "Infinity" : "-Infinity";
  if (scaled == 0.0f) return "0";  // no "-0": the class library prints zero plainly
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(scaled));
  return buffer;
}

int ProtectedPrefsStore::DrawSaltIndex() {
  float r;
  if (random_) {
    r = random_();
  } else {
    r = platform::Random::value();
  }
  // Maps the draw to five equal steps: 0.45 gives 2.25 and index 2. A draw of exactly 1.0 gives 5,
  // which the limit below brings back to 4. Both limits come before the cast, because casting an
  // out-of-range float to int is undefined.
  const float product = std::floor(r * 5.0f);
  if (!(product >= 0.0f)) return 0;  // also catches NaN
  if (product >= 4.0f) return 4;
  return static_cast<int>(product);
}

void ProtectedPrefsStore::SaveCheck(const std::string& key, const std::string& tag,
                                    const std::string& valueText) {
  LoadSalts();
  // Drawn once and used for both entries, because a reader must find the very salt that went into
  // the digest.
  const int index = DrawSaltIndex();
  Backend().SetString(key + settings_.hashSuffix, Hash(CheckText(tag, index, valueText)));
  Backend().SetInt(key + settings_.indexSuffix, index);
}

bool ProtectedPrefsStore::Check(const std::string& key, const std::string& tag,
                                const std::string& valueText) const {
  try {
    return CheckEntry(key + settings_.indexSuffix, key + settings_.hashSuffix, tag, valueText);
  } catch (const std::exception& e) {
    // A stored value never throws; a service that cannot answer fails the check.
    ReportReadFailure(key, e);
    return false;
  }
}

bool ProtectedPrefsStore::CheckEntry(const std::string& indexKey, const std::string& hashKey,
                                     const std::string& tag, const std::string& valueText) const {
  LoadSalts();
  PrefsBackend& prefs = Backend();
  // A missing index entry reads as 0, so salt 0 is tried. Other values outside 0 to 4 must be
  // turned away before CheckText indexes the salts.
  const std::int32_t index = prefs.GetInt(indexKey);
  if (index < 0 || index > 4) return false;
  // Leaves before any hashing when no digest was stored, the usual case for a key never written.
  if (!prefs.HasKey(hashKey)) return false;
  return prefs.StringEquals(hashKey, Hash(CheckText(tag, index, valueText)));
}

void ProtectedPrefsStore::SetInt(const std::string& key, std::int32_t value) {
  Backend().SetInt(key, value);
  SaveCheck(key, settings_.intTag, IntValueText(value));
}

void ProtectedPrefsStore::SetFloat(const std::string& key, float value) {
  Backend().SetFloat(key, value);
  SaveCheck(key, settings_.floatTag, FloatValueText(value));
}

void ProtectedPrefsStore::SetString(const std::string& key, const std::string& value) {
  Backend().SetString(key, value);
  SaveCheck(key, settings_.stringTag, value);
}

// Does not ask whether the key exists: a missing one reads as 0 and then fails the check for want
// of a digest. Check handles its own exceptions, so a failing service is reported once per read.
std::int32_t ProtectedPrefsStore::GetIntOrDefault(const std::string& key,
                                                  std::int32_t fallback) const {
  try {
    const std::int32_t value = Backend().GetInt(key);
    return Check(key, settings_.intTag, IntValueText(value)) ? value : fallback;
  } catch (const std::exception& e) {
    ReportReadFailure(key, e);
    return fallback;
  }
}

float ProtectedPrefsStore::GetFloatOrDefault(const std::string& key, float fallback) const {
  try {
    const float value = Backend().GetFloat(key);
    return Check(key, settings_.floatTag, FloatValueText(value)) ? value : fallback;
  } catch (const std::exception& e) {
    ReportReadFailure(key, e);
    return fallback;
  }
}

std::string ProtectedPrefsStore::GetStringOrDefault(const std::string& key,
                                                    const std::string& fallback) const {
  try {
    std::string value = Backend().GetString(key);
    return Check(key, settings_.stringTag, value) ? value : fallback;
  } catch (const std::exception& e) {
    ReportReadFailure(key, e);
    return fallback;
  }
}

// Makes the same decisions as Check, in the same order, but works on the names and digest kept in
// the key. A change to the rules in CheckEntry has to be repeated here.
std::string ProtectedPrefsStore::GetStringOrDefault(const ProtectedPrefsKey& key,
                                                    const std::string& fallback) const {
  try {
    // The revision alone is not enough: two stores both start at 1, so a key read through one and
    // then the other is told apart by the store pointer.
    if (key.builtFor_ != this || key.builtAtRevision_ != settingsRevision_) {
      key.indexKey_ = key.key_ + settings_.indexSuffix;
      key.hashKey_ = key.key_ + settings_.hashSuffix;
      key.builtFor_ = this;
      key.builtAtRevision_ = settingsRevision_;
      key.digestKept_ = false;
    }
    PrefsBackend& prefs = Backend();
    std::string value = prefs.GetString(key.key_);
    LoadSalts();
    const std::int32_t index = prefs.GetInt(key.indexKey_);
    if (index < 0 || index > 4) return fallback;
    if (!prefs.HasKey(key.hashKey_)) return fallback;
    // Hashes again only when the value or index differs from the last read. The stored digest is
    // still compared on every read that gets this far, so a change to it is noticed.
    if (!key.digestKept_ || key.digestIndex_ != index || key.digestValue_ != value) {
      key.digest_ = Hash(CheckText(settings_.stringTag, index, value));
      key.digestValue_ = value;
      key.digestIndex_ = index;
      key.digestKept_ = true;
    }
    return prefs.StringEquals(key.hashKey_, key.digest_) ? value : fallback;
  } catch (const std::exception& e) {
    ReportReadFailure(key.key_, e);
    return fallback;
  }
}

// Looks at the value entry alone, so it can be true for a key whose read gives the default.
bool ProtectedPrefsStore::HasKey(const std::string& key) const {
  try {
    return Backend().HasKey(key);
  } catch (const std::exception& e) {
    ReportReadFailure(key, e);
    return false;
  }
}

void ProtectedPrefsStore::DeleteKey(const std::string& key) {
  PrefsBackend& prefs = Backend();
  prefs.DeleteKey(key);
  prefs.DeleteKey(key + settings_.hashSuffix);
  prefs.DeleteKey(key + settings_.indexSuffix);
}

void ProtectedPrefsStore::DeleteAll() { Backend().DeleteAll(); }

}  // namespace app
