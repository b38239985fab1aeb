#include "match/match_json.h"

#include "classlib/errors.h"
#include "match/game_match.h"
#include "match/util/json_value.h"

namespace match {

namespace {

JsonList TextsToList(const std::vector<std::string>& texts) {
  JsonList list;
  for (const std::string& t : texts) list.Add(JsonItem(t));
  return list;
}

}  // namespace

JsonObject RankedMove::ToJson() const {
  JsonObject out;
  out.Set(MatchKeys::kMove, JsonItem(Text));
  out.Set(MatchKeys::kCount, JsonItem(Count));
  out.Set(MatchKeys::kScore, JsonItem(Score));
  return out;
}

JsonObject PowerInfo::ToJson() const {
  JsonObject out;
  out.Set(MatchKeys::kName, JsonItem(Name));
  out.Set(MatchKeys::kCount, JsonItem(Count));
  return out;
}

std::string GameMatch::GetFormatName() { return std::string(kMatchFormatName); }

std::string GameMatch::ToJson() const {
  if (agentKind_ == nullptr) throw classlib::NullReferenceError("the match has no agent kind");
  JsonObject out;
  out.Set(MatchKeys::kAgentKind, JsonItem(agentKind_->Name()));
  if (aiLevel_ != nullptr) out.Set(MatchKeys::kLevel, JsonItem(aiLevel_->Name()));
  out.Set(MatchKeys::kAgentTime, JsonItem(agentTime_));
  out.Set(MatchKeys::kDeviceSpeed, JsonItem(deviceSpeed_));
  out.Set(MatchKeys::kMaxDepth, JsonItem(maxDepth_));
  out.Set(MatchKeys::kRandomness, JsonItem(randomness_));
  out.Set(MatchKeys::kPowerNames, JsonItem(TextsToList(powerNames_)));
  out.Set(MatchKeys::kHistory, JsonItem(TextsToList(history_)));
  out.Set(MatchKeys::kFormat, JsonItem(GetFormatName()));
  out.Set(MatchKeys::kUserData, userData_ ? JsonItem(TextsToList(*userData_)) : JsonItem());
  return JsonValue::Serialize(JsonItem(out));
}

GameSnapshot GameMatch::FromJson(std::string_view text) {
  const JsonItem tree = JsonValue::ParseOrThrow(text);
  if (!tree.IsObject()) throw classlib::FormatError("a saved match is a JSON object");
  const int maxDepth = JsonValue::GetInt(tree, MatchKeys::kMaxDepth, -1);
  const double agentTime = JsonValue::GetDouble(tree, MatchKeys::kAgentTime, -1.0);
  const AgentKind& kind = AgentKind::ByName(JsonValue::GetString(tree, MatchKeys::kAgentKind, ""));
  const std::string levelName = JsonValue::GetString(tree, MatchKeys::kLevel, "");
  const AiLevel* level = levelName.empty() ? nullptr : &AiLevel::ByName(levelName);
  const double deviceSpeed = JsonValue::GetDouble(tree, MatchKeys::kDeviceSpeed, -1.0);
  const auto powers = JsonValue::GetList<std::string>(tree, MatchKeys::kPowerNames);
  if (!powers) throw classlib::NullReferenceError("the saved match has no power-name list");
  std::optional<std::string> power1;
  std::optional<std::string> power2;
  if (!powers->empty()) power1 = (*powers)[0];
  if (powers->size() >= 2) power2 = (*powers)[1];
  const auto history = JsonValue::GetList<std::string>(tree, MatchKeys::kHistory);
  if (!history) throw classlib::NullReferenceError("the saved match has no move history");

  // Built aside and taken over only when every move replays, so a broken
  // file leaves this match as it was.
  GameMatch loaded;
  loaded.userData_ = JsonValue::GetList<std::string>(tree, MatchKeys::kUserData);
  loaded.NewGame(&kind, level, maxDepth, 0, power1, power2, deviceSpeed, agentTime);
  for (const std::string& move : *history) loaded.PlayWithoutSnapshot(move);
  TakeOver(std::move(loaded));
  return GetSnapshot();
}

}  // namespace match
