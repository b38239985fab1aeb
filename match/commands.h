#pragma once
// A match driven by text messages: one JSON command object in, one answer
// text out. The command names the operation under the command key; its
// parameters sit under the saved-match keys (MatchKeys).
#include <string>
#include <string_view>
#include <vector>

#include "match/game_match.h"

namespace match {

class CommandNames {
 public:
  static constexpr int kCount = 15;
  // Member texts in member order.
  static constexpr std::string_view kNewGame = "newGame";
  static constexpr std::string_view kSave = "save";
  static constexpr std::string_view kLoad = "load";
  static constexpr std::string_view kPlay = "play";
  static constexpr std::string_view kUndo = "undo";
  static constexpr std::string_view kRedo = "redo";
  static constexpr std::string_view kSnapshot = "snapshot";
  static constexpr std::string_view kPreview = "preview";
  static constexpr std::string_view kLegalMoves = "legalMoves";
  static constexpr std::string_view kHistory = "history";
  static constexpr std::string_view kReplay = "replay";
  static constexpr std::string_view kCombination = "combination";
  static constexpr std::string_view kRankedAgentMove = "rankedAgentMove";
  static constexpr std::string_view kCommands = "commands";
  static constexpr std::string_view kAgentMove = "agentMove";

  // The member index of a name; KeyNotFoundError for a text outside the set.
  static int ByName(std::string_view name);
  static std::vector<std::string> AllNames();
};

class MatchCommandFacade : public GameMatch {
 public:
  // The agent-kind words (kind 0, kind 1) and the level words, tested in
  // this order, of the new-game command; the other level names and the level
  // numbers are accepted too.
  static constexpr std::string_view kKindWords[2] = {"iterative", "aspiration"};
  static constexpr std::string_view kLevelWords[5] = {"medium", "hard", "master", "expert",
                                                      "steady"};
  static constexpr int kLevelOfWord[5] = {3, 5, 7, 6, 4};

  // Parses and runs one command. Errors reach the caller: a text that is not
  // UTF-8 or not JSON (FormatError), an unknown command (KeyNotFoundError), an
  // entry of the wrong type or out of its range (ArgumentError), the match's
  // own errors (an illegal move, a broken saved match). The commands, their
  // entries and answers are described in JSON-COMMANDS.md.
  std::string Execute(std::string_view command);

  virtual std::string NewGameCommand(std::string_view command);
  virtual std::string SaveCommand(std::string_view command);
  virtual std::string LoadCommand(std::string_view command);
  virtual std::string PlayCommand(std::string_view command);
  virtual std::string UndoCommand(std::string_view command);
  virtual std::string RedoCommand(std::string_view command);
  virtual std::string SnapshotCommand(std::string_view command);
  virtual std::string PreviewCommand(std::string_view command);
  virtual std::string LegalMovesCommand(std::string_view command);
  virtual std::string HistoryCommand(std::string_view command);
  virtual std::string ReplayCommand(std::string_view command);
  // Register, power information and format name have no command name: they
  // are direct calls only.
  virtual std::string RegisterCommand(std::string_view command);
  virtual std::string PowerInfoCommand(std::string_view command);
  virtual std::string CombinationCommand(std::string_view command);
  virtual std::string FormatNameCommand(std::string_view command);
  virtual std::string RankedAgentMoveCommand(std::string_view command);
  // The move text. Without a game, without an agent, after the game's end or
  // when the agent fails, classlib::InvalidOperationError or the agent's own
  // error (the ranked command likewise).
  virtual std::string AgentMoveCommand(std::string_view command);

 private:
  // classlib::InvalidOperationError naming the command when the match has no
  // game, or (for the agent's commands) no agent or a finished game.
  void RequireGame(std::string_view commandName) const;
  void RequireAgentTurn(std::string_view commandName);
};

}  // namespace match
