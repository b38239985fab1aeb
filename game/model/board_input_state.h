#pragma once
// Controller fields that the board pieces, the cell input and the HUD read
// and that the per-frame turn loop and the player actions write: the tap
// guards, the post-placement steps, the out-of-turn step, and per-card turn
// state named after the card's catalogue index.
#include <string>

#include "game/model/board_types.h"
#include "platform/core/object.h"

namespace game {

struct BoardInputState {
  bool tapInProgress = false;   // the cell input is handling a tap
  bool tapsDisabled = false;    // scene setting: worker and cell taps ignored
  bool cellTokenStepDone = false;
  bool turnGateReached = false;
  bool outOfTurnStepActive = false;
  bool handOverReturned = false;
  bool hideBuildPrompt = false;  // scene setting
  int card9CellX = kNoCell;
  int card9CellY = kNoCell;
  PerPlayer<int> card26Counts{};
  int card47Mode = 0;
  PerPlayer<bool> card52Flags{};
  bool card63Flag = false;
  // Per-card turn and match state that the per-frame update's prompt and
  // achievement checks read (written by the card steps).
  bool card33Flag = false;  // a special move is under way: no prompt
  PerPlayer<bool> card4Flags{};
  PerPlayer<bool> card59Flags{};
  PerPlayer<bool> card47Flags{};
  PerPlayer<bool> card35Flags{};
  PerPlayer<int> card17Counts{};
  int card11Count = 0;
  int card44Count = 0;
  PerPlayer<bool> card33Flags{};
  bool card39Flag = false;
  PerPlayer<bool> card64Flags{};
  PerPlayer<std::array<bool, 4>> card63Table{};
  // Card turn state that the tapped-cell stage and the computer's dispatch
  // read and write (the computer's two-part and step-by-step moves, the
  // per-card step counts and flags).
  bool card40Flag = false;
  bool card27SwitchFlag = false;
  bool card60HandOver = false;
  PerPlayer<bool> card23Flags{};
  PerPlayer<int> card25Counts{};
  int card7StepCount = 0;
  int card11StepCount = 0;
  int card41StepCount = 0;
  // Set when a shown step of a computer's step-by-step move has been
  // resolved; the next step is shown only then.
  bool stepStartFlag = false;
  // The computer's step-by-step move is in the rules engine already: it is
  // played as its last step is shown, before that step's win check.
  bool walkPlayed = false;
  // The computer's whole two-part move while its parts are shown.
  std::string card31MoveText;
  // Computer texts discarded in a row because no dispatch case took them.
  int computerDiscards = 0;
  // Frames a computer's worker has waited to build again with no decision
  // asked for.
  int computerWaitFrames = 0;
  // Frames the computer has been to move with no worker selected, no
  // decision asked for and nothing on the board busy.
  int computerLostFrames = 0;
  // The area token of card #42: its prefab and whether it was created.
  platform::Ref<platform::GameObject> areaTokenPrefab;
  bool areaTokenSpawned = false;
  // Online: the board's cell objects were built for this match (by the
  // relay's board message).
  bool boardBuilt = false;
  // The cell token of card #55: its prefab and whether it was created.
  platform::Ref<platform::GameObject> cellTokenPrefab;
  bool cellTokenSpawned = false;
  // Scene setting: a computer never makes the opening direction choice.
  bool suppressComputerDirection = false;
  // Online: the worker this device's last worker tap asked every device to
  // select, and when (the unscaled clock), until the relay brings that
  // selection back. A cell tap before it would act on the selection the
  // person has just changed, and is not taken; a selection that never comes
  // back (the host refused the tap) frees the cell taps after
  // kSelectionEchoSeconds.
  int selectionInFlight = kNone;
  float selectionSentAt = 0.0f;
  static constexpr float kSelectionEchoSeconds = 2.0f;
  // Online: the cell a person tapped before the board opened for taps (the
  // seat-1 device has not sent the flag pair yet), the last such tap. The
  // cell's input takes it up as a tap once the board opens; the match
  // start-up drops it.
  int heldTapX = kNoCell;
  int heldTapY = kNoCell;

  // The match start-up clears the tap guard and the disabled switch, and a
  // new match has neither made its cell token's step nor reached its turn
  // gate yet (its stages set both again; kept, the cell token's step was
  // skipped).
  void ResetForMatch() {
    tapInProgress = false;
    tapsDisabled = false;
    cellTokenStepDone = false;
    turnGateReached = false;
    card40Flag = false;
    card27SwitchFlag = false;
    card60HandOver = false;
    card23Flags = {};
    card25Counts = {};
    card17Counts = {};
    card7StepCount = 0;
    card11StepCount = 0;
    card41StepCount = 0;
    stepStartFlag = false;
    walkPlayed = false;
    card31MoveText.clear();
    computerDiscards = 0;
    computerWaitFrames = 0;
    computerLostFrames = 0;
    boardBuilt = false;
    cellTokenSpawned = false;
    selectionInFlight = kNone;
    heldTapX = heldTapY = kNoCell;
  }
};

}  // namespace game
