#pragma once
// Watching a past match again: the records screen offers the newest match
// log that holds moves, and the match scene replays it through the record
// replayer (scenes/game_record_replayer.h) under a bar of the person's
// controls (step, play, back to the records).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::scenes {

// The setting that asks the next match scene to replay a record: the
// record's base name in the data folder. The match scene clears it.
inline constexpr std::string_view kReplayRecordKey = "replay.record";
// The records screen's button, and the match scene's bar and its parts.
inline constexpr std::string_view kWatchLastMatchName = "WatchLastMatchButton";
inline constexpr std::string_view kWatchBarName = "WatchBar";
inline constexpr std::string_view kWatchStepName = "WatchStepButton";
inline constexpr std::string_view kWatchPlayName = "WatchPlayButton";
inline constexpr std::string_view kWatchBackName = "WatchBackButton";
inline constexpr std::string_view kWatchProgressName = "WatchProgress";

// What the players box of a match log says: each player's card, in seat
// order (an empty name for a player without a card).
struct RecordedPlayers {
  std::vector<std::string> cards;
};

// The base name of the newest match log in the folder that holds at least
// one move and its players box; nothing when there is none.
std::optional<std::string> LastRecordedMatch(const std::string& folder);
// The players of a match log; nothing when the file has no players box.
std::optional<RecordedPlayers> ReadRecordedPlayers(const std::string& path);
// The number of moves (record lines) of a match log.
int CountRecordedMoves(const std::string& path);
// Stores a match between people with the record's cards and players and
// asks the match scene to replay the record; false (nothing stored) when
// the record cannot be read.
bool PrepareWatching(const std::string& folder, const std::string& recordName);

}  // namespace game::scenes
