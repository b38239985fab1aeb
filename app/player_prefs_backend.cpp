/*
 * Forwards the protected store's preference calls to the engine's static PlayerPrefs and supplies
 * one shared backend object.
 */
#include "app/player_prefs_backend.h"

#include "app/protected_prefs.h"
#include "platform/core/prefs.h"

namespace app {

using platform::PlayerPrefs;

void PlayerPrefsBackend::SetInt(const std::string& key, std::int32_t value) { PlayerPrefs::SetInt(key, value); }
void PlayerPrefsBackend::SetFloat(const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); }
void PlayerPrefsBackend::SetString(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
}
// A missing key reads as 0, the same as a stored 0; HasKey tells the two apart. GetFloat and
// GetString likewise fall back to 0.0f and an empty text.
std::int32_t PlayerPrefsBackend::GetInt(const std::string& key) { return PlayerPrefs::GetInt(key, 0); }
float PlayerPrefsBackend::GetFloat(const std::string& key) { return PlayerPrefs::GetFloat(key, 0.0f); }
std::string PlayerPrefsBackend::GetString(const std::string& key) { return PlayerPrefs::GetString(key, ""); }
bool PlayerPrefsBackend::StringEquals(const std::string& key, std::string_view expected) {
  return PlayerPrefs::StringEquals(key, expected);
}
bool PlayerPrefsBackend::HasKey(const std::string& key) { return PlayerPrefs::HasKey(key); }
void PlayerPrefsBackend::DeleteKey(const std::string& key) { PlayerPrefs::DeleteKey(key); }
void PlayerPrefsBackend::DeleteAll() { PlayerPrefs::DeleteAll(); }

// Built on the first call and kept until the process exits, so callers may hold the reference. The
// object has no fields; the values live in PlayerPrefs.
PrefsBackend& DefaultPrefsBackend() {
  static PlayerPrefsBackend prefs;
  return prefs;
}

}  // namespace app
