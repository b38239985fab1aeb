#pragma once
// What the match controller and the record replayer
// (scenes/game_record_replayer.h) share while a record is replayed: the
// replayer's object name, by which the match start-up knows a replay is
// running, and the history count the rules match must reach. The replayer
// adds the steps of each record line it plays; the controller adds the steps
// it plays by itself on the way (a pass it makes for the player, a card's
// second step), so the replayer waits for the right count.
#include <string_view>

namespace game {

namespace replay_config {
// The replayer's own object; while it is in the match scene every player of
// the match is a person (the record's moves are the only moves played).
inline constexpr std::string_view kPanelObjectName = "ReplayPanel";
}  // namespace replay_config

struct ReplayProgress {
  // Shared by every run of the replayer.
  static int& expectedHistoryCount();
};

}  // namespace game
