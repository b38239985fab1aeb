#pragma once
// The worker states the player actions set and read (the worker piece acts
// on the listed ones), one set for every part of the actions.
#include <string_view>

#include "game/names/board_config.h"

namespace game::worker_states {

// The one mapping of the actions' states onto the piece's states
// (game::WorkerState): the move hints count build texts for the active
// state and the worker's own moves for the move state, so the active worker is the
// one that builds and the move state is the ordinary move; idle is the piece's idle.
// Listed states (Worker::SelectWorker acts on them).
inline constexpr std::string_view kWorkerStateActive = WorkerState::Build;
// The card step on one cell (a queued out-of-turn step, the worker the edge
// card brings in): the piece offers its one-cell targets in this state.
inline constexpr std::string_view kWorkerStateCardStep = WorkerState::CardCell;
inline constexpr std::string_view kWorkerStateHandover = "WorkerHandover";
inline constexpr std::string_view kWorkerStateChosen = "WorkerChosen";
inline constexpr std::string_view kWorkerStatePassPrompt = "WorkerPassPrompt";
inline constexpr std::string_view kWorkerStateMove = WorkerState::Move;
// The card steps, each the piece state whose targets are the step's: a
// further move of the same or the other worker (the other worker's step, the
// step-choice card's move after its build, the group step, the chosen-cell
// card's move after its build), the higher-worker card's removal next to the
// worker, the special-build card's one-cell action, the linked-token card's
// one-cell action next to the worker, the target-list card's corner action
// and the turn-value card's ranged action.
inline constexpr std::string_view kWorkerStateOtherWorkerStep = WorkerState::MoveAgain;
inline constexpr std::string_view kWorkerStateNeighbourAction = WorkerState::ActOnNeighbour;
inline constexpr std::string_view kWorkerStateStepChoiceMove = WorkerState::MoveAgain;
inline constexpr std::string_view kWorkerStateStepChoiceArmedMove = WorkerState::MoveAgain;
inline constexpr std::string_view kWorkerStateSpecialBuildCell = WorkerState::Card26Cell;
inline constexpr std::string_view kWorkerStateGroupStep = WorkerState::MoveAgain;
inline constexpr std::string_view kWorkerStateCounterStep = WorkerState::RemoveAt;
inline constexpr std::string_view kWorkerStateTargetListStep = WorkerState::ActionSTarget;
inline constexpr std::string_view kWorkerStateCellChoiceStep = WorkerState::MoveAgain;
inline constexpr std::string_view kWorkerStateRangedStep = WorkerState::RangedCell;
// Not listed: a worker that takes no step.
inline constexpr std::string_view kWorkerStateIdle = WorkerState::Idle;

}  // namespace game::worker_states
