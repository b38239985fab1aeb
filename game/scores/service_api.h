#pragma once
// The score-service client's entry and the small pieces every part of it
// uses: the session values (ServiceApi, SessionStore), preference access that
// logs instead of failing (SafePrefs), the client's switchable log
// (ServiceLog) and the service's addresses (ClientSettings).
//
// The application key and the signing secret are configuration of the
// installation, never part of the program or the repository:
// ServiceCredentials::Load reads them from the environment
// (TOWERS_SCORES_KEY, TOWERS_SCORES_SECRET) or from score_service.ini in the
// data folder. The secret and the session tokens never reach the log:
// ServiceLog replaces them in every line.
//
// Main-thread only, like the engine's behaviours that use it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game::scores {

using OptText = std::optional<std::string>;
class EventService;
class RemoteService;

class ServiceLog {
 public:
  // Writes the message to the engine's debug log when the switch is on, with
  // the signing secret and the session tokens blanked out.
  static void Log(const std::string& message);
  static bool IsEnabled();
  static void SetEnabled(bool on);
  // What Log writes for a message (the redaction alone).
  static std::string Redact(std::string message);
  static constexpr char kRedacted[] = "[redacted]";
};

class SafePrefs {
 public:
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
};

// The device id is a plain preference; the session values are kept in a
// file of the data folder that only the user may read (kSessionFileName),
// not in the preference file, which others can read.
class SessionStore {
 public:
  static constexpr char kSessionFileName[] = "score_session.json";
  static constexpr char kDeviceIdKey[] = "scores.device";
  static constexpr char kSessionTokenKey[] = "scores.session.token";
  static constexpr char kSessionUserKey[] = "scores.session.user";
  static constexpr char kSessionTokenAltKey[] = "scores.session.token2";

  static std::string GetOrCreateDeviceId();
  static std::string LoadSessionToken();
  static std::string LoadSessionUser();
  static std::string LoadSessionTokenAlt();
  static void SaveSessionToken(const std::string& value);
  static void SaveSessionUser(const std::string& value);
  static void SaveSessionTokenAlt(const std::string& value);
  static void DeleteSessionToken();
  static void DeleteSessionUser();
  static void DeleteSessionTokenAlt();
};

// The service's base addresses and the two default header values. The
// addresses are deployment settings: score_service.ini ([service] primary,
// secondary, third) in the data folder or TOWERS_SCORES_URL (all three),
// else the built-in HTTPS defaults.
class ClientSettings {
 public:
  static ClientSettings& Instance();
  const std::string& GetPrimaryBaseAddress() const { return primary_; }
  const std::string& GetSecondaryBaseAddress() const { return secondary_; }
  const std::string& GetDefaultAcceptHeader() const { return acceptHeader_; }
  const std::string& GetDefaultContentTypeHeader() const { return contentTypeHeader_; }
  const std::string& GetThirdBaseAddress() const { return third_; }
  // Points all three base addresses elsewhere (tests, a configured service).
  void SetBaseAddresses(std::string primary, std::string secondary, std::string third);
  // Reads the settings again from the configuration.
  void Reload();

 private:
  ClientSettings();
  std::string primary_, secondary_, acceptHeader_, contentTypeHeader_, third_;
};

// The key and secret of this installation, from the environment or the
// settings file (see above); empty texts when neither gives them.
struct ServiceCredentials {
  std::string applicationKey;
  std::string signingSecret;
  static ServiceCredentials Load();
};

class ServiceApi {
 public:
  // Takes the key and secret, loads the device id and session values, and
  // sends the installation's first-run event until it has been answered.
  static void Initialize(const OptText& key, const OptText& secret);
  static void SetOptions(bool queueEnabled, std::int32_t queueLimit);
  static std::int32_t GetQueueLimit() { return state().queueLimit; }
  static bool QueueEnabled() { return state().queueEnabled; }

  static const OptText& GetApplicationKey() { return state().applicationKey; }
  static const OptText& GetSigningSecret() { return state().signingSecret; }
  static const OptText& GetDeviceId() { return state().deviceId; }
  static const OptText& GetSessionUser() { return state().sessionUser; }
  static const OptText& GetSessionToken() { return state().sessionToken; }
  static const OptText& GetSessionTokenAlt() { return state().sessionTokenAlt; }
  static void SetSessionUser(const OptText& value);
  static void SetSessionToken(const OptText& value);
  static void SetSessionTokenAlt(const OptText& value);
  static void ClearSession();

  static std::unique_ptr<EventService> CreateEventService();
  // A score board service bound to the key and secret given to Initialize.
  static std::shared_ptr<RemoteService> CreateRemoteService();

  // Forgets everything held in memory, as a new start of the program would
  // (the stored preferences stay). For tests.
  static void ResetForRestart();

 private:
  struct State {
    OptText applicationKey = std::string();
    OptText signingSecret = std::string();
    OptText sessionUser = std::string();
    OptText sessionToken = std::string();
    OptText sessionTokenAlt = std::string();
    OptText deviceId = std::string();
    bool queueEnabled = false;
    std::int32_t queueLimit = 100;
  };
  static State& state();
};

}  // namespace game::scores
