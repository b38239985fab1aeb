/*
 * Finds the newest match log that can be watched again and prepares the stored settings for
 * replaying it. LastRecordedMatch goes through the logs by name and tests each with
 * CountRecordedMoves and ReadRecordedPlayers. PrepareWatching reads the chosen log's players once
 * more and writes mode, seats, cards and record name to ProtectedPrefs. Those settings are the
 * whole handover, so the caller loads the match scene after a true result. The logs themselves are
 * only read.
 */
#include "game/scenes/replay_entry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/names/controller_config.h"
#include "game/names/end_of_match_config.h"
#include "game/names/record_line_texts.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/panels/panel_fader.h"
#include "game/records/game_record_reader.h"

namespace game::scenes {

namespace fs = std::filesystem;

namespace {

std::string S(std::string_view v) { return std::string(v); }

bool IsMatchLogName(const std::string& name) {
  return name.starts_with(config::kLogNamePrefix) && name.ends_with(config::kLogExtension);
}

// The card of a players-box line ("| Player 2: CARD (type)   |"), or nothing
// for another line; `seat` is set to the line's player number.
std::optional<std::string> BoxCard(const std::string& line, int& seat) {
  const std::string_view lead = config::kSetupLogLabelLead;
  if (!line.starts_with(lead)) return std::nullopt;
  std::size_t at = lead.size();
  // Reading stops once the number reaches 100, so a long run of digits cannot overflow it. From
  // "1234" it takes 123, and the 4 left over then fails the match with the label's tail.
  int number = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && number < 100) number = number * 10 + (line[at++] - '0');
  // Zero also stands for a line with no digits after the lead.
  if (number <= 0 || line.compare(at, config::kSetupLogLabelTail.size(), config::kSetupLogLabelTail) != 0)
    return std::nullopt;
  at += config::kSetupLogLabelTail.size();
  const std::size_t type = line.find(config::kSetupTypeLead, at);
  if (type == std::string::npos) return std::nullopt;
  // Set only once the whole line has matched, so a refused line leaves the caller's value alone.
  seat = number;
  return line.substr(at, type - at);
}

}  // namespace

// A file that cannot be opened yields no lines and so counts as 0 moves.
int CountRecordedMoves(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  int moves = 0;
  for (std::string line; std::getline(in, line);) {
    // The file is opened as binary, so a Windows line end leaves its carriage return on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (config::IsRecordLine(line)) ++moves;
  }
  return moves;
}

std::optional<std::string> LastRecordedMatch(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> names;
  // The error code forms are used so that a missing or unreadable folder gives an empty list
  // instead of an exception.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kind;
    if (IsMatchLogName(name) && it->is_regular_file(kind)) names.push_back(name);
  }
  // The names carry the start time, so the newest sorts last.
  std::sort(names.begin(), names.end());
  // Goes from newest to oldest, so a match that was left before its first move is passed over for
  // an earlier one.
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    const std::string path = (fs::path(folder) / *name).string();
    if (CountRecordedMoves(path) > 0 && ReadRecordedPlayers(path).has_value())
      return name->substr(0, name->size() - config::kLogExtension.size());
  }
  return std::nullopt;
}

std::optional<RecordedPlayers> ReadRecordedPlayers(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  RecordedPlayers players;
  for (std::string line; std::getline(in, line);) {
    if (config::IsRecordLine(line)) break;  // the box comes before the moves
    int seat = 0;
    const std::optional<std::string> card = BoxCard(line, seat);
    if (!card) continue;
    // Seats have to come in order from 1, so cards[0] belongs to player 1. After players 1 and 2
    // only seat 3 is taken, and a repeated box starting at 1 is skipped.
    if (seat != static_cast<int>(players.cards.size()) + 1) continue;  // a second box of the same match
    players.cards.push_back(*card);
  }
  if (players.cards.size() < 2) return std::nullopt;
  return players;
}

// Every check comes before the first store, so a false result leaves the settings as they were.
bool PrepareWatching(const std::string& folder, const std::string& recordName) {
  std::string error;
  const std::optional<std::string> path = GameRecordReader::ResolvePath(folder, recordName, &error);
  if (!path) return false;
  const std::optional<RecordedPlayers> players = ReadRecordedPlayers(*path);
  // Each player needs a card key of their own, so a log with more players than keys is refused.
  if (!players || players->cards.size() > player_setup_config::kPlayerCardKeys.size()) return false;
  const auto store = [](std::string_view key, std::string_view value) { app::ProtectedPrefs::SetString(S(key), S(value)); };
  // A match on this device between people, with the record's cards.
  store(config::kPlayModeKey, config::kOfflinePlayMode);
  store(panel_fader_config::kGameModeKey, panel_fader_config::kPlayMode);
  // Writes every mode flag, not just the wanted one, so a mode chosen earlier cannot stay on
  // beside the local match.
  for (std::string_view flag : app::prefs::kGameModeFlagKeys)
    store(flag, flag == app::prefs::kLocalMatchModeFlagKey ? app::prefs::kModeFlagOn : app::prefs::kModeFlagOff);
  store(board_config::kScriptModeKey, board_config::kScriptModeOffText);
  // Random seating is off because the recorded moves belong to fixed seats.
  store(routines::start::kRandomSeatKey, app::prefs::kFalse);
  store(routines::start::kPlayerCountKey, std::to_string(players->cards.size()));
  for (std::size_t p = 0; p < players->cards.size(); ++p) {
    store(player_setup_config::kPlayerCardKeys[p], players->cards[p]);
    // A person's seat: the record's moves are the only ones played.
    store(S(config::kPlayerTag) + std::to_string(p + 1) + S(config::card_actions::kComputerModeKeySuffix), "");
  }
  store(kReplayRecordKey, recordName);
  return true;
}

}  // namespace game::scenes
