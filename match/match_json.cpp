#include "match/match_json.h"

#include "classlib/errors.h"
#include "match/game_match.h"
#include "classlib/json_value.h"

namespace match {

namespace {

classlib::JsonList TextsToList(const std::vector<std::string>& texts) {
  classlib::JsonList list;
  for (const std::string& t : texts) list.Add(classlib::JsonItem(t));
  return list;
}

}  // namespace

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
  if (aiLevel_ != nullptr) out.Set(MatchKeys::kLevel, classlib::JsonItem(aiLevel_->Name()));
  out.Set(MatchKeys::kAgentTime, classlib::JsonItem(agentTime_));
  out.Set(MatchKeys::kDeviceSpeed, classlib::JsonItem(deviceSpeed_));
  out.Set(MatchKeys::kMaxDepth, classlib::JsonItem(maxDepth_));
  out.Set(MatchKeys::kRandomness, classlib::JsonItem(randomness_));
  out.Set(MatchKeys::kPowerNames, classlib::JsonItem(TextsToList(powerNames_)));
  out.Set(MatchKeys::kHistory, classlib::JsonItem(TextsToList(history_)));
  out.Set(MatchKeys::kFormat, classlib::JsonItem(GetFormatName()));
  out.Set(MatchKeys::kUserData, userData_ ? classlib::JsonItem(TextsToList(*userData_)) : classlib::JsonItem());
  return classlib::JsonValue::Serialize(classlib::JsonItem(out));
}

GameSnapshot GameMatch::FromJson(std::string_view text) {
  const classlib::JsonItem tree = classlib::JsonValue::ParseOrThrow(text);
  if (!tree.IsObject()) throw classlib::FormatError("a saved match is a JSON object");
  const int maxDepth = classlib::JsonValue::GetInt(tree, MatchKeys::kMaxDepth, -1);
  const double agentTime = classlib::JsonValue::GetDouble(tree, MatchKeys::kAgentTime, -1.0);
  const AgentKind& kind = AgentKind::ByName(classlib::JsonValue::GetString(tree, MatchKeys::kAgentKind, ""));
  const std::string levelName = classlib::JsonValue::GetString(tree, MatchKeys::kLevel, "");
  const AiLevel* level = levelName.empty() ? nullptr : &AiLevel::ByName(levelName);
  const double deviceSpeed = classlib::JsonValue::GetDouble(tree, MatchKeys::kDeviceSpeed, -1.0);
  const auto powers = classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kPowerNames);
  if (!powers) throw classlib::NullReferenceError("the saved match has no power-name list");
  std::optional<std::string> power1;
  std::optional<std::string> power2;
  if (!powers->empty()) power1 = (*powers)[0];
  if (powers->size() >= 2) power2 = (*powers)[1];
  const auto history = classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kHistory);
  if (!history) throw classlib::NullReferenceError("the saved match has no move history");

  // Built aside and taken over only when every move replays, so a broken
  // file leaves this match as it was.
  GameMatch loaded;
  loaded.userData_ = classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kUserData);
  loaded.NewGame(&kind, level, maxDepth, 0, power1, power2, deviceSpeed, agentTime);
  for (const std::string& move : *history) loaded.PlayWithoutSnapshot(move);
  TakeOver(std::move(loaded));
  return GetSnapshot();
}

}  // namespace match
