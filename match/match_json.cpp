/*
 * Turns a match into one JSON text and back, and holds the typed readers that take single entries
 * out of a JSON tree. Saving writes the settings and the move texts but no board, so loading sets
 * up a new game from the settings and replays the moves in order. The readers report a wrong type
 * through WrongType, and FromJson uses them for the lists and the player count. Loading fills a
 * separate GameMatch and hands it over in its last step, so the order of the steps there matters.
 */
#include "match/match_json.h"

#include "classlib/errors.h"
#include "match/game_match.h"
#include "classlib/json_value.h"
#include "classlib/text.h"
#include "rules/game_state.h"
#include "match/match_texts.h"

namespace match {

namespace {

// Keeps the order of the texts. An empty vector gives an empty list and not null, which matters
// because FromJson refuses a match whose powers or history entry is null.
classlib::JsonList TextsToList(const std::vector<std::string>& texts) {
  classlib::JsonList list;
  for (const std::string& t : texts) list.Add(classlib::JsonItem(t));
  return list;
}

// Being noreturn lets the readers that return a value end with this call and need no return
// statement after it.
[[noreturn]] void WrongType(std::string_view key, std::string_view expected,
                            const classlib::JsonItem& found) {
  throw classlib::ArgumentError(std::string(key) + " must be " + std::string(expected) + ", not " +
                                DescribeJsonValue(found));
}

}  // namespace

std::string DescribeJsonValue(const classlib::JsonItem& value) {
  switch (value.Kind()) {
    case classlib::JsonKind::Null: return "null";
    case classlib::JsonKind::Text: return "the text \"" + classlib::EchoText(value.AsText(), 30) + "\"";
    case classlib::JsonKind::Bool: return value.AsBool() ? "true" : "false";
    case classlib::JsonKind::Int32:
    case classlib::JsonKind::Float:
    case classlib::JsonKind::Double:
    case classlib::JsonKind::Decimal:
      return "the number " + classlib::EchoText(classlib::JsonValue::ToText(value), 30);
    case classlib::JsonKind::List:
    case classlib::JsonKind::TextList: return "a list";
    // Any kind without a case of its own is called an object, so a new scalar kind needs a case
    // above.
    default: return "an object";
  }
}

std::optional<std::string> ReadText(const classlib::JsonItem& tree, std::string_view key) {
  const classlib::JsonItem found = classlib::JsonValue::Get(tree, key);
  if (found.IsNull()) return std::nullopt;
  if (!found.IsText()) WrongType(key, "a text", found);
  return found.AsText();
}

std::optional<int> ReadWholeNumber(const classlib::JsonItem& tree, std::string_view key) {
  const classlib::JsonItem found = classlib::JsonValue::Get(tree, key);
  if (found.IsNull()) return std::nullopt;
  if (const std::optional<int32_t> v = found.ReadInt32()) return *v;
  WrongType(key, "a whole number", found);
}

std::optional<double> ReadNumber(const classlib::JsonItem& tree, std::string_view key) {
  const classlib::JsonItem found = classlib::JsonValue::Get(tree, key);
  if (found.IsNull()) return std::nullopt;
  // The first read that yields a value wins. Widening a 32-bit integer to double is exact, and a
  // Float entry that ReadDouble does not yield is widened by the line after it.
  if (const std::optional<int32_t> v = found.ReadInt32()) return static_cast<double>(*v);
  if (const std::optional<double> v = found.ReadDouble()) return *v;
  if (found.Kind() == classlib::JsonKind::Float) return static_cast<double>(found.AsFloat());
  WrongType(key, "a number", found);
}

std::optional<std::vector<std::string>> ReadTextList(const classlib::JsonItem& tree,
                                                     std::string_view key,
                                                     std::string_view entryWords) {
  const classlib::JsonItem found = classlib::JsonValue::Get(tree, key);
  if (found.IsNull()) return std::nullopt;
  // Both errors below use this wording. For the key history with the entries "a1" and 7, the loop
  // fails at i = 1 and reports entry 2, since entries are counted from 1 in the message.
  const std::string expected = "a list of " + std::string(entryWords);
  if (!found.IsList()) WrongType(key, expected, found);
  std::vector<std::string> out;
  const classlib::JsonList list = found.AsList();
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const classlib::JsonItem& entry = list[i];
    if (entry.IsNull()) {
      // A null entry keeps its place as an empty text, so later entries do not move up. For the
      // power names the position decides which player gets the power.
      out.emplace_back();
    } else if (entry.IsText()) {
      out.push_back(entry.AsText());
    } else {
      throw classlib::ArgumentError(std::string(key) + " must be " + expected + ", but entry " +
                                    std::to_string(i + 1) + " is " + DescribeJsonValue(entry));
    }
  }
  return out;
}

void SearchLimits::Bound(int& maxDepth, double& agentTime) {
  // The negated comparison also catches NaN, which agentTime <= 0.0 would let through. The time is
  // settled before the depth because the last test compares it with exactly kNoTime.
  if (!(agentTime > 0.0)) agentTime = kNoTime;  // also NaN
  else if (agentTime > kMaxAgentTime) agentTime = kMaxAgentTime;
  if (maxDepth < 1) maxDepth = kNoDepth;
  // Without a time, a depth of 7 stays 7, while 1000 or no depth becomes 4. With a time of 0.5
  // seconds a depth of 1000 stays as it is, because the time already ends the search.
  if (agentTime == kNoTime && (maxDepth == kNoDepth || maxDepth > kMaxDepthWithoutTime)) {
    maxDepth = kDefaultDepth;
  }
}

classlib::JsonObject RankedMove::ToJson() const {
  classlib::JsonObject out;
  out.Set(MatchKeys::kMove, classlib::JsonItem(Text));
  out.Set(MatchKeys::kCount, classlib::JsonItem(Count));
  out.Set(MatchKeys::kScore, classlib::JsonItem(Score));
  return out;
}

classlib::JsonObject PowerInfo::ToJson() const {
  classlib::JsonObject out;
  out.Set(MatchKeys::kName, classlib::JsonItem(Name));
  out.Set(MatchKeys::kCount, classlib::JsonItem(Count));
  return out;
}

std::string GameMatch::GetFormatName() { return std::string(kMatchFormatName); }

std::string GameMatch::ToJson() const {
  if (agentKind_ == nullptr) throw classlib::NullReferenceError("the match has no agent kind");
  classlib::JsonObject out;
  out.Set(MatchKeys::kAgentKind, classlib::JsonItem(agentKind_->Name()));
  // The key is left out, not written as null, when there is no level; FromJson reads the missing
  // name as an empty text and takes that as no level.
  if (aiLevel_ != nullptr) out.Set(MatchKeys::kLevel, classlib::JsonItem(aiLevel_->Name()));
  out.Set(MatchKeys::kAgentTime, classlib::JsonItem(agentTime_));
  out.Set(MatchKeys::kDeviceSpeed, classlib::JsonItem(deviceSpeed_));
  out.Set(MatchKeys::kMaxDepth, classlib::JsonItem(maxDepth_));
  out.Set(MatchKeys::kRandomness, classlib::JsonItem(randomness_));
  out.Set(MatchKeys::kPowerNames, classlib::JsonItem(TextsToList(powerNames_)));
  // A two-player file stays as it always was; only a larger match says so.
  const int players = initialState_ != nullptr ? initialState_->GetPlayerCount() : playerCount_;
  // The count comes from the position if there is one, else from the setting. Leaving out the
  // usual count loses nothing, since FromJson reads a missing key as kPlayerCount.
  if (players != kPlayerCount) out.Set(kPlayerCountKey, classlib::JsonItem(players));
  out.Set(MatchKeys::kHistory, classlib::JsonItem(TextsToList(history_)));
  out.Set(MatchKeys::kFormat, classlib::JsonItem(GetFormatName()));
  // Null and an empty list stay distinct through a round trip: ReadTextList gives no value for the
  // first and an empty vector for the second.
  out.Set(MatchKeys::kUserData, userData_ ? classlib::JsonItem(TextsToList(*userData_)) : classlib::JsonItem());
  return classlib::JsonValue::Serialize(classlib::JsonItem(out));
}

GameSnapshot GameMatch::FromJson(std::string_view text) {
  const classlib::JsonItem tree = classlib::JsonValue::ParseOrThrow(text);
  if (!tree.IsObject()) throw classlib::FormatError("a saved match is a JSON object");
  // Numbers and names are read leniently (an absent or unreadable entry takes
  // its default), but never into a search without limits; the lists are
  // read strictly, since a misread list would set up another game.
  int maxDepth = classlib::JsonValue::GetInt(tree, MatchKeys::kMaxDepth, SearchLimits::kNoDepth);
  double agentTime = classlib::JsonValue::GetDouble(tree, MatchKeys::kAgentTime, SearchLimits::kNoTime);
  const AgentKind& kind = AgentKind::ByName(classlib::JsonValue::GetString(tree, MatchKeys::kAgentKind, ""));
  const std::string levelName = classlib::JsonValue::GetString(tree, MatchKeys::kLevel, "");
  const AiLevel* level = levelName.empty() ? nullptr : &AiLevel::ByName(levelName);
  // A level brings its own limits, so the file's values need bounding only without one. A file
  // with maxDepth 1000 and no time reaches NewGame with a depth of 4.
  if (level == nullptr) SearchLimits::Bound(maxDepth, agentTime);
  const double deviceSpeed = classlib::JsonValue::GetDouble(tree, MatchKeys::kDeviceSpeed, -1.0);
  const auto powers = ReadTextList(tree, MatchKeys::kPowerNames, "power names");
  if (!powers) throw classlib::NullReferenceError("the saved match has no power-name list");
  if (powers->size() > 2) {
    throw classlib::ArgumentError("the saved match names " + std::to_string(powers->size()) +
                                  " powers; a match takes at most two");
  }
  // A player without an entry keeps nullopt, which differs from an empty name. A list with one
  // name sets the first player's power and leaves the second unset.
  std::optional<std::string> power1;
  std::optional<std::string> power2;
  if (!powers->empty()) power1 = (*powers)[0];
  if (powers->size() >= 2) power2 = (*powers)[1];
  const auto history = ReadTextList(tree, MatchKeys::kHistory, "move texts");
  if (!history) throw classlib::NullReferenceError("the saved match has no move history");
  const auto userData = ReadTextList(tree, MatchKeys::kUserData, "texts");
  // Read strictly, unlike the other numbers here: the text "3" raises an error and does not fall
  // back to the default.
  const int players = ReadWholeNumber(tree, kPlayerCountKey).value_or(kPlayerCount);
  if (players < kPlayerCount || players > kMaxPlayerCount) {
    throw classlib::ArgumentError("the saved match names " + std::to_string(players) +
                                  " players; a match takes 2 or 3");
  }

  // Built aside and taken over only when every move replays, so a broken
  // file leaves this match as it was.
  GameMatch loaded;
  // These two are set on the members directly because NewGame has no parameter for either.
  loaded.userData_ = userData;
  loaded.playerCount_ = players;
  loaded.NewGame(&kind, level, maxDepth, 0, power1, power2, deviceSpeed, agentTime);
  for (std::size_t i = 0; i < history->size(); ++i) {
    // Tested before each move, so a game that ends with the last entry still loads. If entry 9 of
    // 10 ends the game, the loop stops at i = 9, which is both the number of moves played and the
    // number of the last entry that was played.
    if (loaded.Current().IsGameOver()) {
      throw classlib::InvalidOperationError(std::string(kGameOverText) + " after entry " + std::to_string(i) + " of " +
                                            std::string(MatchKeys::kHistory) + ", so entry " +
                                            std::to_string(i + 1) + " cannot be played; the match is unchanged");
    }
    loaded.PlayWithoutSnapshot((*history)[i]);
  }
  TakeOver(std::move(loaded));
  return GetSnapshot();
}

}  // namespace match
