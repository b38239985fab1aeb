#pragma once
// The record list file: the rated card pairings the records screens keep, as
// one XML file in the data folder (the file the saved-values export carries).
//
// Layout, as the class library's serializer writes it:
//   <?xml version="1.0" encoding="utf-8"?>
//   <CompanionLogRecord xmlns:xsi="..." xmlns:xsd="...">
//     <Record>
//       <Data>
//         <index>0</index> <firstCard>..</firstCard> ... <secondText>..</secondText>
//       </Data>
//     </Record>
//   </CompanionLogRecord>
//
// Every write goes to a temporary file that is renamed over the old one, so
// a failed write never loses the records already stored. Reading takes no
// document type declaration (so no entities and nothing fetched) and no file
// larger than kMaxFileBytes; a file that cannot be read is reported as
// damaged, never as an empty list.
//
// Main thread only; every sequence runs to its end inside one call.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace record_list_config {
inline constexpr std::string_view kDocumentElement = "CompanionLogRecord";
inline constexpr std::string_view kListElement = "Record";
inline constexpr std::string_view kItemElement = "Data";
// Field elements, in the order they are written.
inline constexpr std::string_view kIndexField = "index";
inline constexpr std::string_view kFirstCardField = "firstCard";
inline constexpr std::string_view kSecondCardField = "secondCard";
inline constexpr std::string_view kScoreField = "score";
inline constexpr std::string_view kRatingField = "rating";
inline constexpr std::string_view kFirstTextField = "firstText";
inline constexpr std::string_view kSecondTextField = "secondText";
// A record list is a few kilobytes; anything far larger is not one.
inline constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;
// The saved game the save request names.
inline constexpr std::string_view kSyncName = "TowersRecords";
inline constexpr std::string_view kMissingFileText = "Record list: no records file yet";
inline constexpr std::string_view kDamagedFileText = "Record list: the records file could not be read: ";
inline constexpr std::string_view kWriteFailedText = "Record list: the records file could not be written: ";
// Clearing a file that cannot be read keeps it beside the new list under this suffix.
inline constexpr std::string_view kDamagedCopySuffix = ".damaged";
inline constexpr std::string_view kDamagedKeptText = "Record list: the unreadable records file is kept as ";
}  // namespace record_list_config

struct RecordEntry {
  std::int32_t index = 0;
  std::string firstCard;
  std::string secondCard;
  std::int32_t score = 0;
  std::int32_t rating = 0;
  std::string firstText;
  std::string secondText;

  bool operator==(const RecordEntry&) const = default;
};

struct RecordList {
  std::vector<RecordEntry> entries;

  bool operator==(const RecordList&) const = default;

  // <data folder>/lists and the file in it.
  static std::string FolderPath();
  static std::string FilePath();
  // Creates the records folder when it is missing.
  static void EnsureFolder();
  static bool FileExists();

  // The document text in the serializer's layout. Raises platform::XmlException
  // when a text holds a character XML cannot carry.
  std::string ToXml() const;
  // The list of a document text; nothing (with the reason in `error`) when
  // the text is not a record list. Fields are matched by element name; a
  // missing field keeps its default, a number that does not parse fails.
  static std::optional<RecordList> FromXml(std::string_view text, std::string* error = nullptr);

  // Read: the file's list; nothing when the file is missing (`missing` set)
  // or cannot be read (logged, `error` set).
  static std::optional<RecordList> Read(bool* missing = nullptr, std::string* error = nullptr);
  // Append and write: adds the entry at the end and writes the whole list.
  // False (logged, the old file kept) when it cannot be written.
  bool AppendAndWrite(RecordEntry entry);
  bool Write() const;
  // Remove one: takes the record element at position k (0-based) out of the
  // file through the document model and saves it. Nothing is removed when k
  // is past the end (the file is saved all the same). False when the file is
  // missing, damaged or cannot be written; the file is then left as it was.
  static bool RemoveAt(int k);
  // Clear: deletes the file; logs the missing-file text when there is none.
  // A file that does not read as a record list is renamed aside (".damaged",
  // or ".damaged-N" when taken) instead, so clearing never loses it.
  static void Clear();

  // After a change: when the platform user is signed in, asks the saved-games
  // sync to write (its saving flag and the saved game's name).
  static void RequestSavedGameWrite();
};

}  // namespace game
