#pragma once
// The developer replay panel: replays a game record (records/
// game_record_reader.h) through the match controller as a player would,
// one line at a time: it taps cells and picks workers through the
// controller's replay input (controller/replay_input_ops.h), taps pieces,
// presses the hint buttons by name and calls the controller's player actions
// with the from-network flag false, then waits until the controller has
// applied the step (its completion flags and the rules match's history
// count) before it reads the next line. Two switches flip the controller
// between online and offline behaviour and the player to move between human
// and computer.
//
// Every wait polls once per frame and gives up after `waitLimitSeconds` of
// game time: the run then ends with the reason in the debug log and in
// `lastMessage` (a record that does not fit the match never hangs the
// panel). The record name is checked as GameRecordReader::ResolvePath
// says.
//
// Main thread only, one coroutine per run.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "game/records/game_record_reader.h"
#include "game/records/replay_progress.h"

namespace game {

class GameManager;

namespace replay_config {
// The main interface object and its children: the record-name field, the
// mode label (text of its first child) and the computer-strength slider.
inline constexpr std::string_view kNameFieldName = "ReplayName";
inline constexpr std::string_view kStatusLabelName = "ReplayMode";
inline constexpr std::string_view kStrengthSliderName = "ReplayStrength";
inline constexpr std::string_view kHudName = "PlayerHud";
// The hint buttons the replay presses, and the hint area's items, its toggle
// and the label child of the commit item with the text it waits for.
inline constexpr std::string_view kConfirmCellButton = "HintConfirmCell";
inline constexpr std::string_view kChainButton = "HintChain";
inline constexpr std::string_view kFinishMoveButton = "HintFinishMove";
inline constexpr std::string_view kSecondWorkerButton = "HintSecondWorker";
inline constexpr std::string_view kFirstWorkerPassButton = "HintPassA";
inline constexpr std::string_view kOtherWorkerPassButton = "HintPassB";
inline constexpr std::string_view kConfirmActionButton = "HintConfirmAction";
inline constexpr std::string_view kDirectionItem = "ItemDirection";
inline constexpr std::string_view kSpecialItem = "ItemSpecial";
inline constexpr std::string_view kCommitItem = "ItemCommit";
inline constexpr std::string_view kPassItem = "ItemPass";
inline constexpr std::string_view kHintToggleName = "ItemDomeToggle";
inline constexpr std::string_view kItemLabelName = "Label";
inline constexpr std::string_view kCommitDoneText = "Done";
// The worker-kind text W of rule 27's card K25.
inline constexpr std::string_view kWorkerKindText = "WorkerActive";
inline constexpr std::string_view kStatusPrefix = "Replay mode: ";
inline constexpr std::string_view kOnlineWord = "online";
inline constexpr std::string_view kOfflineWord = "offline";
inline constexpr std::string_view kStatusClosing = "";
inline constexpr std::string_view kEndLogText = "replay: end of the record";
inline constexpr std::string_view kUndoLogText = "replay: undo";
inline constexpr std::string_view kPlayerTypeKeyPrefix = "Player";
inline constexpr std::string_view kPlayerTypeKeySuffix = "Type";
inline constexpr std::string_view kHumanValue = "Human";
}  // namespace replay_config

class GameRecordReplayer : public platform::MonoBehaviour {
 public:
  enum class RunEnd { Running, EndOfRecord, Refused, TimedOut, Failed };

  platform::Ref<GameManager> controller;

  // Shared by every run: an outcome marker not yet consumed by a move step
  // (the history count the match must reach is ReplayProgress's).
  static bool& outcomeLogged();
  // The limit of every wait, in game seconds.
  static float& waitLimitSeconds();

  // How the last run ended, and why (for the panel and tests).
  RunEnd lastRunEnd = RunEnd::Running;
  std::string lastMessage;
  int runsEnded = 0;
  int valueLinesReplayed = 0;

  void Start() override;
  void StartReplay();
  // A person watching: Step lets one more move of the record be played and
  // then holds; Play plays the rest without holding. Either starts the run
  // when none has started.
  void Step();
  void Play();
  bool runStarted = false;
  // While set, each move of the record waits for a step.
  bool holdEachMove = false;
  int stepsAllowed = 0;
  platform::IEnumerator ReplayFileRoutine();
  void ToggleMode();
  void TogglePlayerFlag();

  struct Run;

 private:
  platform::IEnumerator Until(std::shared_ptr<Run> run, std::function<bool()> done, std::string what);
  platform::IEnumerator Press(std::shared_ptr<Run> run, std::string button);
  // Presses the button once it shows within the given game seconds; the
  // run goes on without it otherwise (logged).
  platform::IEnumerator PressIfShown(std::shared_ptr<Run> run, std::string button, float seconds);
  platform::IEnumerator MarkerLine(std::shared_ptr<Run> run, std::string line);
  platform::IEnumerator UndoStep(std::shared_ptr<Run> run);
  platform::IEnumerator ValueStep(std::shared_ptr<Run> run, std::string v);
  platform::IEnumerator ControlStep(std::shared_ptr<Run> run, RecordClassification c, std::string v);
  platform::IEnumerator MoveStep(std::shared_ptr<Run> run, RecordClassification c, std::string v);
  platform::IEnumerator GenericMove(std::shared_ptr<Run> run, std::string v);
  platform::IEnumerator MoveChain(std::shared_ptr<Run> run, int chain, std::string v);
  platform::IEnumerator SplitChain(std::shared_ptr<Run> run, std::string v);
  platform::IEnumerator PrefixedCell(std::shared_ptr<Run> run, std::string v);
  void End(Run& run, RunEnd how, const std::string& message);
};

}  // namespace game
