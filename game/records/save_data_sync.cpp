/*
 * Turns the stored values named in the key table, and the record-list file, into one text and
 * back. For a save, saving() is set before the opened callback runs, which then exports everything
 * into preparedPayload(). For a load, the read callback hands its bytes to ImportPrefs, which
 * checks the whole text before it stores the first value. The text does not carry the kind of a
 * value: both directions derive it from the key through KindOfKey. The shared state sits in
 * function-local statics that callers change through references.
 */
#include "game/records/save_data_sync.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "game/records/save_data_config.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/services/file_util.h"
#include "platform/services/social.h"

namespace game {

namespace fs = std::filesystem;
namespace cfg = save_config;

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty search text matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Returns views into the given text, which must outlive them. A text with n separators gives n + 1
// parts, so an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Compares the whole key, unlike KindOfKey, which looks only for parts of it.
bool IsTableKey(std::string_view key) {
  for (const std::string& k : SaveDataSync::keyTable()) {
    if (k == key) return true;
  }
  return false;
}

// One validated item of an import.
struct ImportItem {
  std::string key;
  SavedValueKind kind = SavedValueKind::Text;
  std::int32_t intValue = 0;
  float floatValue = 0.0f;
  // Keeps the raw value of every item. Text items and the record list are stored from it, while
  // numbers need it only for the log.
  std::string text;
  // When set, the text is the record list's content or its absence marker, and the kind and number
  // fields are not used.
  bool isFile = false;
};

}  // namespace

// Chooses what OnSavedGameOpened does: true exports the stored values, false only logs that a load
// has begun.
bool& SaveDataSync::saving() {
  static bool flag = false;
  return flag;
}

int& SaveDataSync::openRequests() {
  static int count = 0;
  return count;
}

std::shared_ptr<SaveDataSync::SavedGame>& SaveDataSync::openedGame() {
  static std::shared_ptr<SavedGame> game;
  return game;
}

// Empty until a game is opened for saving; each later save opening replaces the payload.
std::optional<SaveDataSync::Payload>& SaveDataSync::preparedPayload() {
  static std::optional<Payload> payload;
  return payload;
}

// The integer texts are tested first, so a key holding both an integer text and the float text
// counts as an integer. "MatchCount" is an integer, "MusicVolume" a float and "Language" a text.
// Renaming a key can therefore change how its value is read and stored.
SavedValueKind SaveDataSync::KindOfKey(std::string_view key) {
  if (Contains(key, cfg::kIntNeverLowered) || Contains(key, cfg::kIntRefillCounter) || Contains(key, cfg::kIntPlain)) {
    return SavedValueKind::Int;
  }
  if (Contains(key, cfg::kFloatTyping)) return SavedValueKind::Float;
  return SavedValueKind::Text;
}

std::string SaveDataSync::RecordListPath() {
  return (fs::path(platform::DataFolder::path()) / cfg::kRecordListFolder / cfg::kRecordListFileName).string();
}

std::string SaveDataSync::IntText(std::int32_t value) { return std::to_string(value); }

std::string SaveDataSync::FloatText(float value) {
  char buffer[64];
  // Without a format argument to_chars writes the shortest text that reads back as the same float,
  // whatever the locale. That fits easily in the buffer, and since no terminator is written, the
  // string is built from the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<std::int32_t> SaveDataSync::ParseInt(std::string_view text) {
  std::int32_t value = 0;
  const char* begin = text.data();
  // from_chars does not accept a leading plus sign, so it is stepped over here.
  if (!text.empty() && text.front() == '+') ++begin;
  const auto result = std::from_chars(begin, text.data() + text.size(), value);
  // The end pointer must reach the end of the text, which refuses "12x"; a number such as
  // 2147483648, one past the range, fails through the error code.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> SaveDataSync::ParseFloat(std::string_view text) {
  float value = 0.0f;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", so the finite test is what keeps them out of the store.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Writes every table key in table order, including keys with no stored value. Each item starts
// with the separator, which spares the loop a special case for the first one.
std::string SaveDataSync::ExportPrefs() {
  std::string out;
  for (const std::string& key : keyTable()) {
    out.append(cfg::kItemSeparator).append(key).append("=");
    switch (KindOfKey(key)) {
      case SavedValueKind::Int:
        out.append(IntText(app::ProtectedPrefs::GetInt(key)));
        break;
      case SavedValueKind::Float:
        out.append(FloatText(app::ProtectedPrefs::GetFloat(key)));
        break;
      case SavedValueKind::Text:
        out.append(app::ProtectedPrefs::GetString(key));
        break;
    }
  }
  // Without a file no item is written, and an import of that text leaves the receiving device's
  // list as it is. In the content each "=" becomes the escape text, which the import turns back.
  if (const std::optional<std::string> file = platform::ReadFileIfExists(RecordListPath())) {
    out.append(cfg::kItemSeparator).append(cfg::kDataFileKey).append("=");
    out.append(ReplaceAll(*file, "=", cfg::kEscapeText));
  }
  // The text starts with the first key: the leading separator goes.
  return out.size() >= 2 ? out.substr(2) : std::string();
}

// Returns false with a reason when the text is refused, and in that case nothing has been stored.
// An empty text is accepted at once, before the first-launch defaults, so it changes nothing.
bool SaveDataSync::ImportPrefs(const std::string& text, std::string* error) {
  if (text.empty()) return true;
  // Logs the reason and hands it to the caller if wanted; its false result lets each check refuse
  // in one statement.
  auto refuse = [&](const std::string& reason) {
    platform::Debug::LogWarning(std::string(cfg::kImportRefusedMessage) + reason);
    if (error != nullptr) *error = reason;
    return false;
  };

  // Everything is checked before anything is written.
  std::vector<ImportItem> items;
  int number = 0;
  for (std::string_view raw : Split(text, cfg::kItemSeparator)) {
    // Empty items are counted before they are skipped, so the number in a message is the item's
    // place in the text, from 1.
    ++number;
    if (raw.empty()) continue;
    // Only the first "=" divides the item, so "PlayerName=a=b" gives the value "a=b".
    const std::size_t eq = raw.find('=');
    if (eq == std::string_view::npos) return refuse("item " + std::to_string(number) + " has no value");
    ImportItem item;
    item.key = std::string(raw.substr(0, eq));
    const std::string_view value = raw.substr(eq + 1);
    // Tested before the table lookup, because the record-list key is not in the table and would be
    // refused there.
    if (item.key == cfg::kDataFileKey) {
      item.isFile = true;
      item.text = std::string(value);
    } else {
      // One unknown key refuses the whole import, not just its own item.
      if (!IsTableKey(item.key)) return refuse("\"" + item.key + "\" is not a saved value of this game");
      item.kind = KindOfKey(item.key);
      if (item.kind == SavedValueKind::Int) {
        const std::optional<std::int32_t> parsed = ParseInt(value);
        if (!parsed) return refuse("the value of \"" + item.key + "\" is not a whole number");
        item.intValue = *parsed;
      } else if (item.kind == SavedValueKind::Float) {
        const std::optional<float> parsed = ParseFloat(value);
        if (!parsed) return refuse("the value of \"" + item.key + "\" is not a number");
        item.floatValue = *parsed;
      }
      item.text = std::string(value);
    }
    items.push_back(std::move(item));
  }

  for (const ImportItem& item : items) {
    if (item.isFile) {
      const std::string path = RecordListPath();
      if (item.text == cfg::kEmptyFileMarker) {
        std::error_code ec;
        // The overload with an error code does not throw, and a file that is already absent is not
        // an error.
        fs::remove(path, ec);
        platform::Debug::Log(item.key + std::string(cfg::kLogSeparator));
      } else {
        // Temporary file renamed over the old one: never half a file, and
        // the old one stays when the write fails.
        platform::WriteFileAtomic(path, ReplaceAll(item.text, cfg::kEscapeText, "="));
        platform::Debug::Log(item.key + std::string(cfg::kLogSeparator) + item.text);
      }
      continue;
    }
    switch (item.kind) {
      case SavedValueKind::Int:
        // With 7 stored, an imported 5 or 7 changes nothing and 9 replaces it. When the key is
        // absent the imported value is stored whatever it is.
        if (Contains(item.key, cfg::kIntNeverLowered) && app::ProtectedPrefs::HasKey(item.key) &&
            app::ProtectedPrefs::GetInt(item.key) >= item.intValue) {
          break;  // a record is never lowered
        }
        app::ProtectedPrefs::SetInt(item.key, item.intValue);
        break;
      case SavedValueKind::Float:
        app::ProtectedPrefs::SetFloat(item.key, item.floatValue);
        break;
      case SavedValueKind::Text:
        app::ProtectedPrefs::SetString(item.key, item.text);
        break;
    }
    platform::Debug::Log(std::string(cfg::kStoredItemPrefix) + item.key + std::string(cfg::kLogSeparator) + item.text);
  }

  // First-launch defaults.
  const std::string first(cfg::kFirstRunKey), second(cfg::kSecondFirstRunKey);
  // Runs after the items are stored, so an imported flag counts. If the flag is absent or 0, both
  // volumes become 1, even when the text has just set them.
  if (!app::ProtectedPrefs::HasKey(first) || app::ProtectedPrefs::GetInt(first) == 0) {
    app::ProtectedPrefs::SetInt(first, 1);
    app::ProtectedPrefs::SetFloat(std::string(cfg::kMusicVolumeKey), 1.0f);
    app::ProtectedPrefs::SetFloat(std::string(cfg::kSoundVolumeKey), 1.0f);
  }
  // The second flag is tested on its own and leaves the volumes alone.
  if (!app::ProtectedPrefs::HasKey(second) || app::ProtectedPrefs::GetInt(second) == 0) {
    app::ProtectedPrefs::SetInt(second, 1);
  }
  return true;
}

void SaveDataSync::OpenSavedGame(const std::string& /*savedGameName*/) { ++openRequests(); }

void SaveDataSync::OnSavedGameOpened(int status, std::shared_ptr<SavedGame> game) {
  // Only status 1 is success. Any other leaves the opened game and the prepared payload as they
  // were.
  if (status != 1) {
    platform::Debug::LogWarning(cfg::kOpenFailedMessage);
    return;
  }
  openedGame() = std::move(game);
  if (saving()) {
    platform::Debug::Log(cfg::kSavingMessage);
    const std::string text = ExportPrefs();
    // The payload is a snapshot taken now; values changed later are not in it until another save
    // opening.
    preparedPayload() = Payload{std::vector<std::uint8_t>(text.begin(), text.end()),
                                std::chrono::seconds(cfg::kPlayedTimeSeconds)};
  } else {
    platform::Debug::Log(cfg::kLoadingMessage);
  }
}

void SaveDataSync::OnSavedGameWritten(int status) {
  if (status == 1) {
    platform::Debug::Log(cfg::kWriteOkMessage);
  } else {
    platform::Debug::LogWarning(cfg::kWriteFailedMessage);
  }
}

// Imports the bytes only on status 1. A leading byte-order mark must go first: it would become
// part of the first key, which would then match no table key and refuse the whole import.
void SaveDataSync::OnSavedGameRead(int status, const std::vector<std::uint8_t>& bytes) {
  if (status != 1) {
    platform::Debug::LogWarning(cfg::kReadFailedMessage);
    return;
  }
  platform::Debug::Log(cfg::kReadOkMessage);
  std::string text(bytes.begin(), bytes.end());
  // A byte-order mark is not part of the text.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // A refused text comes back as false and has already been logged by ImportPrefs, so the catch is
  // for exceptions alone.
  try {
    ImportPrefs(text);
  } catch (const std::exception& e) {
    // A file or store failure: reported, never raised into the service.
    platform::Debug::LogWarning(std::string(cfg::kImportRefusedMessage) + e.what());
  }
}

void SaveDataSync::ReportScore(std::int64_t score, const std::string& board) {
  // Without a signed-in user the score is dropped: it is neither logged nor kept for later.
  if (!platform::Social::localUser().authenticated()) return;
  platform::Debug::Log(std::string(cfg::kReportPrefix) + std::to_string(score) + std::string(cfg::kReportInfix) + board);
  platform::Social::ReportScore(score, board, &SaveDataSync::OnScoreReported);
}

void SaveDataSync::OnScoreReported(bool success) {
  if (success) {
    platform::Debug::Log(cfg::kReportOkMessage);
  } else {
    platform::Debug::LogWarning(cfg::kReportFailedMessage);
  }
}

}  // namespace game
