#pragma once
// Configuration texts of the saved-values export and import: the item
// separator and escapes of the export text, the typing texts that give a
// key its value kind, the record-list file's place, the first-run keys and
// the log texts.
#include <string_view>

namespace game::save_config {

// Between items: two control characters, which no key, stored value or
// record-list text holds.
inline constexpr std::string_view kItemSeparator = "\x1d\x1e";
// The item of the record-list file's text, and the text "=" becomes in it.
inline constexpr std::string_view kDataFileKey = "RecordListFile";
inline constexpr std::string_view kEscapeText = "\x1f";
// The data-file item's value when the record-list file is to be absent.
inline constexpr std::string_view kEmptyFileMarker = "<no record list>";

// Typing texts (ordinal substring tests): keys holding one of the three
// integer texts are integers, then keys holding the float text are floats,
// the rest texts. An import never lowers an integer whose key holds the
// first text. The second is the refill counter's key, the third and the
// float text are keys of the table themselves.
inline constexpr std::string_view kIntNeverLowered = "Best";
inline constexpr std::string_view kIntRefillCounter = "RefillCounter";
inline constexpr std::string_view kIntPlain = "Count";
inline constexpr std::string_view kFloatTyping = "Volume";

// The first-run flags (the table's first two keys) and the two volume
// settings the first-launch defaults set.
inline constexpr std::string_view kFirstRunKey = "FirstLaunchCount";
inline constexpr std::string_view kSecondFirstRunKey = "SecondLaunchCount";
inline constexpr std::string_view kMusicVolumeKey = "MusicVolume";
inline constexpr std::string_view kSoundVolumeKey = "SoundVolume";

// The list screens' record-list file: <data folder>/<folder>/<file>.
inline constexpr std::string_view kRecordListFolder = "lists";
inline constexpr std::string_view kRecordListFileName = "records.txt";

// The saved game's played time: 12 h 12 min 12 s.
inline constexpr int kPlayedTimeSeconds = 12 * 3600 + 12 * 60 + 12;

// Log texts.
inline constexpr std::string_view kStoredItemPrefix = "Saved value stored: ";
inline constexpr std::string_view kLogSeparator = " = ";
inline constexpr std::string_view kSavingMessage = "Saved game opened for writing";
inline constexpr std::string_view kLoadingMessage = "Saved game opened for reading";
inline constexpr std::string_view kOpenFailedMessage = "The saved game could not be opened";
inline constexpr std::string_view kWriteOkMessage = "Saved game written";
inline constexpr std::string_view kWriteFailedMessage = "The saved game could not be written";
inline constexpr std::string_view kReadOkMessage = "Saved game read";
inline constexpr std::string_view kReadFailedMessage = "The saved game could not be read";
inline constexpr std::string_view kImportRefusedMessage = "The saved values were not loaded: ";
inline constexpr std::string_view kReportPrefix = "Reporting score ";
inline constexpr std::string_view kReportInfix = " to board ";
inline constexpr std::string_view kReportOkMessage = "Score reported";
inline constexpr std::string_view kReportFailedMessage = "The score could not be reported";

}  // namespace game::save_config
