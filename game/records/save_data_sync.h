#pragma once
// The saved values as one key=value text for a platform saved-games service.
// The export lists the values of a fixed table of 394 keys (read through the
// protected store) and the list screens' record-list file; the import writes
// such a text back. The platform of this build has no saved-games service:
// OpenSavedGame only counts the request, so its completions never come and
// no export or import runs there; they are complete for a platform that has
// one, and for tests.
//
// The import takes nothing on trust: every item must name a table key (or the
// record-list file) and carry a value of that key's kind, in the invariant
// number format; one bad item refuses the whole text and nothing is written.
// The record-list file is replaced atomically (a temporary file renamed over
// it), so the old file stays until the new one is complete.
//
// Main thread only; the static state is not synchronised.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class SavedValueKind { Int, Float, Text };

class SaveDataSync {
 public:
  // A saved game of the platform's service (its name only, here).
  struct SavedGame {
    std::string name;
  };
  // What a write request would hand to the service.
  struct Payload {
    std::vector<std::uint8_t> bytes;
    std::chrono::seconds playedTime{0};
  };

  // True when the next opened saved game is to be written, false to read.
  static bool& saving();
  // Open requests made in this run (the service is not connected).
  static int& openRequests();
  static std::shared_ptr<SavedGame>& openedGame();
  // The payload the last open for writing prepared.
  static std::optional<Payload>& preparedPayload();

  // The 394 keys, first-run flags first.
  static const std::vector<std::string>& keyTable();
  static SavedValueKind KindOfKey(std::string_view key);
  // <data folder>/lists/records.txt
  static std::string RecordListPath();

  // The export text: the table's items (separator, key, "=", value), then
  // the record-list file's item when the file exists, without the leading
  // separator. Numbers in the invariant format. Writes nothing.
  static std::string ExportPrefs();
  // Stores the items of an export text. False, with the reason in `error`
  // and nothing written, when any item is not acceptable (no "=", a key
  // outside the table, a value that is not of its key's kind). An empty text
  // does nothing and succeeds. Empty items (a trailing separator) are
  // skipped. A text value keeps every "=" after the first.
  static bool ImportPrefs(const std::string& text, std::string* error = nullptr);

  // The platform's saved-games service: not connected here, so the request
  // is counted and nothing else happens.
  static void OpenSavedGame(const std::string& savedGameName);
  static void OnSavedGameOpened(int status, std::shared_ptr<SavedGame> game);
  static void OnSavedGameWritten(int status);
  static void OnSavedGameRead(int status, const std::vector<std::uint8_t>& bytes);

  // Reports to the named board of the platform's game service when the
  // local user is signed in; nothing otherwise.
  static void ReportScore(std::int64_t score, const std::string& board);
  static void OnScoreReported(bool success);

  // Invariant number texts (shortest form that reads back the same float).
  static std::string IntText(std::int32_t value);
  static std::string FloatText(float value);
  static std::optional<std::int32_t> ParseInt(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);
};

}  // namespace game
