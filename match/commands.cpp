#include "match/commands.h"

#include <array>

#include "classlib/errors.h"
#include "match/match_json.h"
#include "classlib/json_value.h"

namespace match {

namespace {

constexpr std::array<std::string_view, CommandNames::kCount> kNames = {
    CommandNames::kNewGame,     CommandNames::kSave,     CommandNames::kLoad,
    CommandNames::kPlay,        CommandNames::kUndo,     CommandNames::kRedo,
    CommandNames::kSnapshot,    CommandNames::kPreview,  CommandNames::kLegalMoves,
    CommandNames::kHistory,     CommandNames::kReplay,   CommandNames::kCombination,
    CommandNames::kRankedAgentMove, CommandNames::kCommands, CommandNames::kAgentMove,
};

// Case texts in case order; case 13 lists the commands.
constexpr std::array<std::string_view, CommandNames::kCount> kCaseTexts = kNames;
constexpr int kListCase = 13;

classlib::JsonItem ParseCommand(std::string_view command) {
  classlib::JsonItem tree = classlib::JsonValue::ParseOrThrow(command);
  if (!tree.IsObject()) throw classlib::FormatError("a command is a JSON object");
  return tree;
}

classlib::JsonList TextsToList(const std::vector<std::string>& texts) {
  classlib::JsonList list;
  for (const std::string& t : texts) list.Add(classlib::JsonItem(t));
  return list;
}

std::string Answer(const GameSnapshot& snapshot) { return snapshot.ToJson(); }

}  // namespace

int CommandNames::ByName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<int>(i);
  }
  throw classlib::KeyNotFoundError("unknown command '" + std::string(name) + "'");
}

std::vector<std::string> CommandNames::AllNames() {
  std::vector<std::string> out;
  for (std::string_view n : kNames) out.emplace_back(n);
  return out;
}

std::string MatchCommandFacade::Execute(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const std::string name = classlib::JsonValue::GetString(tree, MatchKeys::kCommand, "");
  const int member = CommandNames::ByName(name);
  int caseNumber = -1;
  for (std::size_t i = 0; i < kCaseTexts.size(); ++i) {
    if (kCaseTexts[i] == kNames[static_cast<std::size_t>(member)]) caseNumber = static_cast<int>(i);
  }
  switch (caseNumber) {
    case 0: return NewGameCommand(command);
    case 1: return SaveCommand(command);
    case 2: return LoadCommand(command);
    case 3: return PlayCommand(command);
    case 4: return UndoCommand(command);
    case 5: return RedoCommand(command);
    case 6: return SnapshotCommand(command);
    case 7: return PreviewCommand(command);
    case 8: return LegalMovesCommand(command);
    case 9: return HistoryCommand(command);
    case 10: return ReplayCommand(command);
    case 11: return CombinationCommand(command);
    case 12: return RankedAgentMoveCommand(command);
    case kListCase: return classlib::JsonValue::Serialize(classlib::JsonItem(TextsToList(CommandNames::AllNames())));
    case 14: return AgentMoveCommand(command);
    default: return std::string();
  }
}

std::string MatchCommandFacade::NewGameCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const int maxDepth = classlib::JsonValue::GetInt(tree, MatchKeys::kMaxDepth, -1);
  const double agentTime = classlib::JsonValue::GetDouble(tree, MatchKeys::kAgentTime, -1.0);
  const std::string kindWord = classlib::JsonValue::GetString(tree, MatchKeys::kAgentKind, "");
  const AgentKind* kind = nullptr;
  if (kindWord == kKindWords[0]) kind = &AgentKind::Kind0();
  else if (kindWord == kKindWords[1]) kind = &AgentKind::Kind1();
  const std::string levelWord = classlib::JsonValue::GetString(tree, MatchKeys::kLevel, "");
  const AiLevel* level = nullptr;
  for (int i = 0; i < 5; ++i) {
    if (levelWord == kLevelWords[i]) {
      level = &AiLevel::Level(kLevelOfWord[i]);
      break;
    }
  }
  const auto powers = classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kPowerNames);
  if (!powers) throw classlib::NullReferenceError("the new-game command has no power-name list");
  if (kind == nullptr) {
    throw classlib::NullReferenceError("the new-game command names no agent kind ('" +
                                       std::string(kKindWords[0]) + "' or '" +
                                       std::string(kKindWords[1]) + "')");
  }
  std::optional<std::string> power1;
  std::optional<std::string> power2;
  if (!powers->empty()) power1 = (*powers)[0];
  if (powers->size() >= 2) power2 = (*powers)[1];
  return Answer(NewGame(kind, level, maxDepth, 0, power1, power2, -1.0, agentTime));
}

std::string MatchCommandFacade::SaveCommand(std::string_view /*command*/) { return ToJson(); }

std::string MatchCommandFacade::LoadCommand(std::string_view command) {
  return Answer(FromJson(command));
}

std::string MatchCommandFacade::PlayCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  return Answer(PlayMove(classlib::JsonValue::GetString(tree, MatchKeys::kMove, "")));
}

std::string MatchCommandFacade::UndoCommand(std::string_view /*command*/) { return Answer(Undo()); }

std::string MatchCommandFacade::RedoCommand(std::string_view /*command*/) { return Answer(Redo()); }

std::string MatchCommandFacade::SnapshotCommand(std::string_view /*command*/) {
  return Answer(GetSnapshot());
}

std::string MatchCommandFacade::PreviewCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  return Answer(PreviewMove(classlib::JsonValue::GetString(tree, MatchKeys::kMove, "")));
}

std::string MatchCommandFacade::LegalMovesCommand(std::string_view /*command*/) {
  classlib::JsonList list;
  for (const LegalMoveText& m : GetLegalMoveTexts()) {
    classlib::JsonObject entry;
    entry.Set(MatchKeys::kText, classlib::JsonItem(m.Text));
    entry.Set(MatchKeys::kKind, classlib::JsonItem(m.Kind));
    list.Add(classlib::JsonItem(entry));
  }
  return classlib::JsonValue::Serialize(classlib::JsonItem(list));
}

std::string MatchCommandFacade::HistoryCommand(std::string_view /*command*/) {
  return classlib::JsonValue::Serialize(classlib::JsonItem(TextsToList(GetHistoryCopy())));
}

std::string MatchCommandFacade::ReplayCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const auto moves = classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kHistory);
  if (!moves) throw classlib::NullReferenceError("the replay command has no move history");
  return Answer(ReplayMoves(*moves));
}

std::string MatchCommandFacade::RegisterCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  if (const auto data = classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kUserData)) {
    for (const std::string& text : *data) AddUserData(text);
  }
  return classlib::JsonValue::Serialize(classlib::JsonItem(TextsToList(ListFilteredPowers())));
}

std::string MatchCommandFacade::PowerInfoCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const std::string name = classlib::JsonValue::GetString(tree, MatchKeys::kPowerName, "");
  if (name.empty()) return std::string();
  const std::optional<PowerInfo> info = GetPowerInfo(name);
  return classlib::JsonValue::Serialize(info ? classlib::JsonItem(info->ToJson()) : classlib::JsonItem());
}

std::string MatchCommandFacade::CombinationCommand(std::string_view command) {
  const classlib::JsonItem tree = ParseCommand(command);
  const auto names = classlib::JsonValue::GetList<std::string>(tree, MatchKeys::kPowerNames);
  if (!names || names->empty()) return std::string();
  return CheckPowerCombination(&*names);
}

std::string MatchCommandFacade::FormatNameCommand(std::string_view /*command*/) {
  return GetFormatName();
}

std::string MatchCommandFacade::RankedAgentMoveCommand(std::string_view /*command*/) {
  const std::vector<RankedMove> records = RequestAgentMoveRanked(nullptr);
  classlib::JsonList list;
  for (const RankedMove& r : records) list.Add(classlib::JsonItem(r.ToJson()));
  return classlib::JsonValue::Serialize(classlib::JsonItem(list));
}

std::string MatchCommandFacade::AgentMoveCommand(std::string_view /*command*/) {
  return RequestAgentMoveWith(nullptr).value_or(std::string());
}

}  // namespace match
