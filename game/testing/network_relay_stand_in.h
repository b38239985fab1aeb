#pragma once
// Stand-in for the online relay `NetworkRelay` (the networked behaviour on
// every player's network object) until online play is built: the messages
// the controller sends through it. The play-sound and ready-count commands
// really travel to the host and remote calls back to every device over the
// engine layer's network; the other commands are only recorded, for tests to
// read. The real relay replaces this header; the names stay.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/net/network.h"

namespace game {

class NetworkRelay : public platform::NetworkBehaviour {
 public:
  // Ids of the stand-in's messages in the engine's delegate table.
  static constexpr int kCmdPlaySoundOneShot = 0x47A0E101;
  static constexpr int kRpcPlaySoundOneShot = 0x47A0E102;
  static constexpr int kCmdIncrementSyncedInt = 0x47A0E103;

  // The commands sent through this relay, by name, in order.
  std::vector<std::string> sentCommands;

  void CallCmdClearCellHighlights() { sentCommands.push_back("ClearCellHighlights"); }
  void CallCmdUndoLastTurn() { sentCommands.push_back("UndoLastTurn"); }
  void CallCmdPlaySoundOneShot(const std::string& path);
  void CallCmdIncrementSyncedInt();

  // Host bodies and the remote-call body.
  void CmdPlaySoundOneShot(const std::string& path);
  void RpcPlaySoundOneShot(const std::string& path);
  // Finds the controller by its object name and counts one more ready device.
  void CmdIncrementSyncedInt();

  static bool Register();

  // Recorded commands with their values.
  struct SentCommand {
    std::string name;
    int seat = -1;
    int count = 0;
    float time = 0.0f;
  };
  std::vector<SentCommand> sent;
  void CallCmdSyncHistoryCount(int seat, int count) { sent.push_back({"SyncHistoryCount", seat, count, 0.0f}); }
  void CallCmdHandlePlayerLeft(int seat) { sent.push_back({"HandlePlayerLeft", seat, 0, 0.0f}); }
  void CallCmdSyncRemainingTime(float time) { sent.push_back({"SyncRemainingTime", -1, 0, time}); }
  void CallCmdSetPendingCell(int x, int y) { Record("SetPendingCell", {static_cast<float>(x), static_cast<float>(y)}); }
  void CallCmdSwitchPlayerPanelB() { sent.push_back({"SwitchPlayerPanelB", -1, 0, 0.0f}); }
  void CallCmdPlayerActionC() { sent.push_back({"PlayerActionC", -1, 0, 0.0f}); }
  void CallCmdPickRandomOptionB() { sent.push_back({"PickRandomOptionB", -1, 0, 0.0f}); }
  void CallCmdSwitchPlayerPanel() { sent.push_back({"SwitchPlayerPanel", -1, 0, 0.0f}); }
  // The player actions' commands without arguments (recorded by name).
  void CallCmdPlayPassMove() { sentCommands.push_back("PlayPassMove"); }
  void CallCmdPassStepA() { sentCommands.push_back("PassStepA"); }
  void CallCmdPassStepB() { sentCommands.push_back("PassStepB"); }
  void CallCmdPassStepC() { sentCommands.push_back("PassStepC"); }
  void CallCmdPassStepD() { sentCommands.push_back("PassStepD"); }
  void CallCmdPassStepE() { sentCommands.push_back("PassStepE"); }
  void CallCmdPlaySpecialMoveA() { sentCommands.push_back("PlaySpecialMoveA"); }
  void CallCmdPlaySpecialMoveB() { sentCommands.push_back("PlaySpecialMoveB"); }
  void CallCmdHighlightAllWorkers() { sentCommands.push_back("HighlightAllWorkers"); }
  void CallCmdCommitSelectedMove() { sentCommands.push_back("CommitSelectedMove"); }
  // A committed move text for the other devices.
  struct RemoteMoveText {
    std::string move;
    std::string logText;
    int player = -1;
  };
  std::vector<RemoteMoveText> remoteMoveTexts;
  void CallCmdApplyRemoteMoveText(const std::string& move, const std::string& logText, int player, bool, bool) {
    remoteMoveTexts.push_back({move, logText, player});
  }
  std::vector<int> selectOptionCommands;  // CallCmdSelectCardOption(index)
  std::vector<int> resignCommands;        // CallCmdResign(seat)
  void CallCmdSelectCardOption(int index) { selectOptionCommands.push_back(index); }
  void CallCmdResign(int seat) { resignCommands.push_back(seat); }
  // Commands of the card actions, by name with their values in order.
  struct ValueCommand {
    std::string name;
    std::vector<float> values;
  };
  std::vector<ValueCommand> valueCommands;
  void Record(std::string name, std::vector<float> values = {}) {
    valueCommands.push_back({std::move(name), std::move(values)});
  }
  void CallCmdPlayerActionD() { Record("PlayerActionD"); }
  void CallCmdPlayerActionE() { Record("PlayerActionE"); }
  void CallCmdPlayerActionF() { Record("PlayerActionF"); }
  void CallCmdPlayerActionP() { Record("PlayerActionP"); }
  void CallCmdPlayerActionQ() { Record("PlayerActionQ"); }
  void CallCmdPlayerActionS(int p, int w, int x, int y) {
    Record("PlayerActionS", {float(p), float(w), float(x), float(y)});
  }
  void CallCmdHandOverTurn(int target) { Record("HandOverTurn", {float(target)}); }
  // The step commands of the per-frame update's step chain.
  void CallCmdWorkerTurn(int p, int w, float x, float y) { Record("WorkerTurn", {float(p), float(w), x, y}); }
  void CallCmdShortActionA(int p, int w, float x, float y) { Record("ShortActionA", {float(p), float(w), x, y}); }
  void CallCmdShortActionB(int p, int w, float x, float y) { Record("ShortActionB", {float(p), float(w), x, y}); }
  void CallCmdWorkerMove(int p, int w, float x, float y) { Record("WorkerMove", {float(p), float(w), x, y}); }
  void CallCmdMoveAndBuild(int p, int w, float x, float y, bool last) {
    Record("MoveAndBuild", {float(p), float(w), x, y, last ? 1.0f : 0.0f});
  }
  void CallCmdApplyMoveWithSound(int p, int w, float x, float y) {
    Record("ApplyMoveWithSound", {float(p), float(w), x, y});
  }
  void CallCmdCardAction(int p, int w, bool own, float x, float y) {
    Record("CardAction", {float(p), float(w), own ? 1.0f : 0.0f, x, y});
  }
  void CallCmdShortActionC(int p, int w, float x, float y) { Record("ShortActionC", {float(p), float(w), x, y}); }
  void CallCmdWorkerAction(int p, int w, float x, float y, bool cell) {
    Record("WorkerAction", {float(p), float(w), x, y, cell ? 1.0f : 0.0f});
  }
  void CallCmdRemoveTaggedAtCells(int p, int w, float x, float y) {
    Record("RemoveTaggedAtCells", {float(p), float(w), x, y});
  }
  void CallCmdCompleteWorkerStep(int p, int w, int bx, int by, float x, float y) {
    Record("CompleteWorkerStep", {float(p), float(w), float(bx), float(by), x, y});
  }
  void CallCmdCardPowerEffects(int p, int w, float x, float y) { Record("CardPowerEffects", {float(p), float(w), x, y}); }
  void CallCmdResolveAction(int p, int w, float x, float y, const std::string& text) {
    Record("ResolveAction:" + text, {float(p), float(w), x, y});
  }
  void CallCmdFinishAction(int p, int w, int x, int y) { Record("FinishAction", {float(p), float(w), float(x), float(y)}); }
  void CallCmdApplyChosenMove(int p, int w, float x, float y) {
    Record("ApplyChosenMove", {float(p), float(w), x, y});
  }
  void CallCmdSyncFourPoints(platform::Vector2 a, platform::Vector2 b, platform::Vector2 c, platform::Vector2 d) {
    Record("SyncFourPoints", {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y});
  }
  void CallCmdSyncOnePoint(platform::Vector2 a) { Record("SyncOnePoint", {a.x, a.y}); }
  void CallCmdApplyMoveList(int player, const std::vector<int>& workers, const std::vector<int>& dx,
                            const std::vector<int>& dy) {
    std::vector<float> values{float(player)};
    for (std::size_t k = 0; k < workers.size(); ++k) {
      values.insert(values.end(), {float(workers[k]), float(dx[k]), float(dy[k])});
    }
    Record("ApplyMoveList", std::move(values));
    // Also in the sent list: the move list's player and its length.
    sent.push_back({"ApplyMoveList", player, static_cast<int>(workers.size()), 0.0f});
  }
  // CallCmdStoreCardChoice(key, value): a drawn card choice for every peer.
  std::vector<std::pair<std::string, std::string>> cardChoiceCommands;
  void CallCmdStoreCardChoice(const std::string& key, const std::string& value) {
    cardChoiceCommands.emplace_back(key, value);
  }
  // The board pieces' and the HUD's commands.
  struct PieceCommand {
    std::string name;
    std::vector<int> values;
    std::string text;
  };
  std::vector<PieceCommand> pieceCommands;
  void CallCmdPlayBoardEffects(bool selected, bool restricted) {
    pieceCommands.push_back({"PlayBoardEffects", {selected ? 1 : 0, restricted ? 1 : 0}, {}});
  }
  void CallCmdSelectWorker(int worker) { pieceCommands.push_back({"SelectWorker", {worker}, {}}); }
  void CallCmdApplyCellActionFromNetwork(int worker, const std::string& tag, int x, int y) {
    pieceCommands.push_back({"ApplyCellActionFromNetwork", {worker, x, y}, tag});
  }
  void CallCmdShowCellEffectAtHeight(int player, int worker) {
    pieceCommands.push_back({"ShowCellEffectAtHeight", {player, worker}, {}});
  }
  void CallCmdMarkWorker(int player, int worker) { pieceCommands.push_back({"MarkWorker", {player, worker}, {}}); }
  void CallCmdHudUndo() { pieceCommands.push_back({"HudUndo", {}, {}}); }
  // The per-frame update's set-up and placement commands.
  void CallCmdShowCardInfo(int seat, const std::string& name, platform::Color, int number) {
    pieceCommands.push_back({"ShowCardInfo", {seat, number}, name});
  }
  void CallCmdResolveRandomCards() { pieceCommands.push_back({"ResolveRandomCards", {}, {}}); }
  void CallCmdRebuildBoardObjects() { pieceCommands.push_back({"RebuildBoardObjects", {}, {}}); }
  void CallCmdSetNetworkFlagPair(bool on) { pieceCommands.push_back({"SetNetworkFlagPair", {on ? 1 : 0}, {}}); }
  void CallCmdPlacePiece(int player, int slot, int x, int y) {
    pieceCommands.push_back({"PlacePiece", {player, slot, x, y}, {}});
  }
  void CallCmdRebuildBoardAndAdvance() { pieceCommands.push_back({"RebuildBoardAndAdvance", {}, {}}); }
};

// Test support: a network manager on this device that hosts a match over the
// in-memory network, with a player object carrying the relay; frames are
// stepped (at most a bounded number) until the relay exists. The host's own
// player is both server and client with connections both ways, so it is the
// local relay for either stored role.
platform::Ref<NetworkRelay> StartLocalHostRelay();

}  // namespace game
