/*
 * Holds the score client's credentials, device id and session in one process-wide state and keeps
 * the session on disk between runs. Initialize fills that state from the caller's key and secret,
 * the preferences and the session file, then sends the first-run event. After that the session
 * setters change memory first and then the file, while ClearSession empties both. Service
 * addresses are resolved separately, from environment variables, then score_service.ini, then
 * built-in defaults. Storage failures caught on the way are logged instead of reaching the caller,
 * and log text has the current secrets replaced before it is written.
 */
#include "game/scores/service_api.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/ini_file.h"
#include "game/scores/event_service.h"
#include "game/scores/json/client_json_node.h"
#include "game/scores/kind_parsers.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/prefs.h"
#include "platform/crypto/guid.h"

namespace game::scores {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

namespace {

// Kept outside ServiceApi's state, so ResetForRestart has to clear it separately.
bool logEnabled = false;

// An optional that holds an empty string counts as absent, which matters because the session
// loaders return "" for a missing value.
bool Present(const OptText& t) { return t && !t->empty(); }

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not expanded again: "a" to "aa" turns "aba" into "aabaa" and stops. An empty search text would
// match at every position and never finish, hence the early return.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

std::string SettingsFile() {
  return (std::filesystem::path(platform::DataFolder::path()) / "score_service.ini").string();
}

// A value of score_service.ini ([service]); empty when the file or key is missing.
std::string IniValue(const std::string& key) {
  // With the error code overload a failed check does not throw, which matters as this runs outside
  // the try; the file then counts as missing.
  std::error_code ec;
  const std::string file = SettingsFile();
  if (!std::filesystem::exists(file, ec)) return {};
  try {
    app::IniFile ini;
    ini.Open(file);
    return ini.ReadValue("service", key, "");
  } catch (const std::exception& e) {
    platform::Debug::LogWarning(std::string("score service settings unreadable: ") + e.what());
    return {};
  }
}

// A variable that is set but empty is treated like an unset one, and an empty ini value also gives
// way to the fallback. The ini file is opened anew on each lookup that reaches it, so a later
// Reload picks up edits.
std::string Setting(const char* variable, const std::string& iniKey, const std::string& fallback) {
  if (const char* v = std::getenv(variable); v && *v) return v;
  std::string fromIni = IniValue(iniKey);
  return fromIni.empty() ? fallback : fromIni;
}

}  // namespace

// --- ServiceLog ----------------------------------------------------------

std::string ServiceLog::Redact(std::string message) {
  // Takes the message by value and edits that copy. The secrets are read from the live state at
  // each call, so a token set a moment ago is already covered.
  for (const OptText* secret : {&ServiceApi::GetSigningSecret(), &ServiceApi::GetSessionToken(),
                                &ServiceApi::GetSessionTokenAlt()}) {
    if (Present(*secret)) ReplaceAll(message, **secret, kRedacted);
  }
  return message;
}

void ServiceLog::Log(const std::string& message) {
  if (!logEnabled) return;
  platform::Debug::Log(Redact(message));
}

bool ServiceLog::IsEnabled() { return logEnabled; }
void ServiceLog::SetEnabled(bool on) { logEnabled = on; }

// --- SafePrefs -----------------------------------------------------------

void SafePrefs::SetString(const std::string& key, const std::string& value) {
  try {
    platform::PlayerPrefs::SetString(key, value);
    platform::PlayerPrefs::Save();
  } catch (const platform::PlayerPrefsException& e) {
    ServiceLog::Log(std::string("preference write failed: ") + e.what());
  }
}

std::string SafePrefs::GetString(const std::string& key) {
  try {
    return platform::PlayerPrefs::GetString(key);
  } catch (const platform::PlayerPrefsException& e) {
    ServiceLog::Log(std::string("preference read failed: ") + e.what());
    return {};
  }
}

bool SafePrefs::HasKey(const std::string& key) {
  try {
    return platform::PlayerPrefs::HasKey(key);
  } catch (const platform::PlayerPrefsException& e) {
    ServiceLog::Log(std::string("preference key test failed: ") + e.what());
    return false;
  }
}

void SafePrefs::DeleteKey(const std::string& key) {
  try {
    platform::PlayerPrefs::DeleteKey(key);
  } catch (const platform::PlayerPrefsException& e) {
    ServiceLog::Log(std::string("preference write failed: ") + e.what());
  }
}

// --- SessionStore --------------------------------------------------------

namespace {

// The session values live in a file of their own in the data folder that
// only the user can read (the preference file is readable by others), as
// one JSON object, replaced atomically.
std::string SessionFile() {
  return (std::filesystem::path(platform::DataFolder::path()) / SessionStore::kSessionFileName).string();
}

// A missing file is normal and gives an empty list; nullopt is kept for a file that does not parse
// or whose root is not an object. A member without a text value is kept with an empty one.
std::optional<TextPairs> ReadSessionFile() {
  std::ifstream in(SessionFile(), std::ios::binary);
  if (!in) return TextPairs{};
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  json::ClientJsonNodePtr root;
  try {
    root = json::ClientJsonNode::Parse(text);
  } catch (const std::exception&) {
  }
  const auto* object = root ? root->AsObject() : nullptr;
  if (!object) {
    // Goes straight to the platform log, so it appears even while the service log is switched off.
    platform::Debug::LogWarning("the score service's session file is damaged; the session starts empty");
    return std::nullopt;
  }
  TextPairs values;
  for (const auto& member : *object) {
    values.emplace_back(member.name, json::ClientJsonNode::AsString(member.node).value_or(""));
  }
  return values;
}

void WriteSessionFile(const TextPairs& values) {
  auto object = json::ClientJsonNodeObject::Make();
  for (const auto& [name, value] : values) object->Set(name, json::ClientJsonNode::FromText(value));
  const std::string text = object->ToString();
  const std::string target = SessionFile();
  // The temporary file sits beside the target so that the rename stays within one file system, and
  // the process id keeps two processes from writing to the same temporary file.
  const std::string temp = target + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw platform::PlayerPrefsException("cannot write the session file: " + std::string(std::strerror(errno)));
  std::size_t done = 0;
  bool ok = true;
  // A write may take only part of the data: of 100 bytes the first call may accept 60, and the
  // next then starts at offset 60 and asks for 40. An interrupted call is repeated; a result of
  // zero counts as failure, which keeps the loop from spinning.
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The system call stands before "&& ok" so that it runs even after a failed write; the other way
  // round, close would be skipped and the descriptor leaked. Syncing before the rename puts the
  // contents on disk before they take over the target's name.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw platform::PlayerPrefsException("cannot write the session file");
  }
}

std::string LoadText(const char* key) {
  const auto values = ReadSessionFile();
  if (!values) return {};
  for (const auto& [name, value] : *values) {
    if (name == key) return value;
  }
  return {};
}

// Rewrites the whole file for one key: the old entry is dropped, then the new one appended, so a
// key occurs at most once. Without a value the call is a deletion. A damaged file counts as empty
// here, so the next change replaces it with a readable one.
void Change(const char* key, const std::optional<std::string>& value) {
  auto values = ReadSessionFile().value_or(TextPairs{});
  std::erase_if(values, [&](const auto& e) { return e.first == key; });
  if (value) values.emplace_back(key, *value);
  WriteSessionFile(values);
}

void SaveText(const char* key, const std::string& value, const char* failure) {
  try {
    Change(key, value);
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string(failure) + e.what());
  }
}

void DeleteText(const char* key, const char* failure) {
  try {
    Change(key, std::nullopt);
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string(failure) + e.what());
  }
}

}  // namespace

std::string SessionStore::GetOrCreateDeviceId() {
  // Made before the try block so that the handler can return it too. If storing fails, the caller
  // still gets a usable id, but a later run may get a different one.
  const std::string fresh = platform::Guid::NewGuid().ToString();
  try {
    if (platform::PlayerPrefs::HasKey(kDeviceIdKey)) return platform::PlayerPrefs::GetString(kDeviceIdKey);
    platform::PlayerPrefs::SetString(kDeviceIdKey, fresh);
    platform::PlayerPrefs::Save();
    return fresh;
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("device id not stored: ") + e.what());
    return fresh;
  }
}

std::string SessionStore::LoadSessionToken() { return LoadText(kSessionTokenKey); }
std::string SessionStore::LoadSessionUser() { return LoadText(kSessionUserKey); }
std::string SessionStore::LoadSessionTokenAlt() { return LoadText(kSessionTokenAltKey); }
void SessionStore::SaveSessionToken(const std::string& v) { SaveText(kSessionTokenKey, v, "session token not saved: "); }
void SessionStore::SaveSessionUser(const std::string& v) { SaveText(kSessionUserKey, v, "session user not saved: "); }
void SessionStore::SaveSessionTokenAlt(const std::string& v) {
  SaveText(kSessionTokenAltKey, v, "second session token not saved: ");
}
void SessionStore::DeleteSessionToken() { DeleteText(kSessionTokenKey, "session token not deleted: "); }
void SessionStore::DeleteSessionUser() { DeleteText(kSessionUserKey, "session user not deleted: "); }
void SessionStore::DeleteSessionTokenAlt() { DeleteText(kSessionTokenAltKey, "second session token not deleted: "); }

// --- ClientSettings ------------------------------------------------------

ClientSettings& ClientSettings::Instance() {
  // Never deleted, so the settings stay usable while other static objects are being destroyed at
  // exit.
  static ClientSettings* instance = new ClientSettings();
  return *instance;
}

ClientSettings::ClientSettings() {
  Reload();
  ServiceLog::Log("score service at " + primary_);
}

// The environment variable is checked first in all three lookups, so setting it sends all three
// addresses to one place. Otherwise the second and third fall back to the primary: an ini file
// with primary A and secondary B gives A, B, A.
void ClientSettings::Reload() {
  const std::string all = Setting("TOWERS_SCORES_URL", "primary", "https://scores.towers-game.invalid/");
  primary_ = all;
  secondary_ = Setting("TOWERS_SCORES_URL", "secondary", all);
  third_ = Setting("TOWERS_SCORES_URL", "third", all);
  acceptHeader_ = "application/json";
  contentTypeHeader_ = "application/json";
}

// Holds until the next Reload, which overwrites all three addresses.
void ClientSettings::SetBaseAddresses(std::string primary, std::string secondary, std::string third) {
  primary_ = std::move(primary);
  secondary_ = std::move(secondary);
  third_ = std::move(third);
}

ServiceCredentials ServiceCredentials::Load() {
  ServiceCredentials c;
  c.applicationKey = Setting("TOWERS_SCORES_KEY", "key", "");
  c.signingSecret = Setting("TOWERS_SCORES_SECRET", "secret", "");
  return c;
}

// --- ServiceApi ----------------------------------------------------------

ServiceApi::State& ServiceApi::state() {
  static State* s = [] {
    auto* made = new State();
    ClientSettings::Instance();
    return made;
  }();
  return *s;
}

void ServiceApi::Initialize(const OptText& key, const OptText& secret) {
  // The answers of the client's other request kinds.
  RegisterKindParsers();
  State& s = state();
  s.applicationKey = key;
  s.signingSecret = secret;
  s.deviceId = SessionStore::GetOrCreateDeviceId();
  // The loaded values are assigned directly and not through the setters, which would write them
  // back to the file they just came from.
  s.sessionToken = SessionStore::LoadSessionToken();
  s.sessionUser = SessionStore::LoadSessionUser();
  s.sessionTokenAlt = SessionStore::LoadSessionTokenAlt();
  // Comes last, when the device id and session are already in the state.
  DeviceInfoCollector::SendFirstRunEvent(key, secret);
}

void ServiceApi::SetOptions(bool queueEnabled, std::int32_t queueLimit) {
  state().queueEnabled = queueEnabled;
  state().queueLimit = queueLimit;
}

// As with the two token setters below, an absent or empty value changes memory only; the stored
// one remains and is loaded again by the next Initialize. ClearSession is the call that removes it
// from disk.
void ServiceApi::SetSessionUser(const OptText& value) {
  state().sessionUser = value;
  if (Present(value)) SessionStore::SaveSessionUser(*value);
}

void ServiceApi::SetSessionToken(const OptText& value) {
  state().sessionToken = value;
  if (Present(value)) SessionStore::SaveSessionToken(*value);
}

void ServiceApi::SetSessionTokenAlt(const OptText& value) {
  state().sessionTokenAlt = value;
  if (Present(value)) SessionStore::SaveSessionTokenAlt(*value);
}

// The application key, signing secret and device id stay, so a new session can begin without
// another Initialize.
void ServiceApi::ClearSession() {
  State& s = state();
  s.sessionUser.reset();
  s.sessionToken.reset();
  s.sessionTokenAlt.reset();
  SessionStore::DeleteSessionToken();
  SessionStore::DeleteSessionUser();
  SessionStore::DeleteSessionTokenAlt();
}

void ServiceApi::ResetForRestart() {
  // Assigns into the existing object, so references obtained from state() remain valid. The
  // session file and preferences are not touched, and Initialize can load the session again.
  state() = State();
  logEnabled = false;
  ClientSettings::Instance().Reload();
}

}  // namespace game::scores
