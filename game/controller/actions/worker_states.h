#pragma once
// The worker states the player actions set and read (the worker piece acts
// on the listed ones), one set for every part of the actions.
#include <string_view>

#include "game/board/board_config.h"

namespace game::worker_states {

// The one mapping of the actions' states onto the piece's states
// (game::WorkerState): the move hints count build texts for the active
// state and the worker's own moves for step A, so the active worker is the
// one that builds and step A is the ordinary move; idle is the piece's idle.
// Listed states (Worker::SelectWorker acts on them).
inline constexpr std::string_view kWorkerStateActive = WorkerState::Build;
inline constexpr std::string_view kWorkerStateCardStep = "WorkerCardStep";
inline constexpr std::string_view kWorkerStateHandover = "WorkerHandover";
inline constexpr std::string_view kWorkerStateChosen = "WorkerChosen";
inline constexpr std::string_view kWorkerStatePassPrompt = "WorkerPassPrompt";
inline constexpr std::string_view kWorkerStateStepA = WorkerState::Move;
inline constexpr std::string_view kWorkerStateStepB = "WorkerStepB";
inline constexpr std::string_view kWorkerStateStepC = "WorkerStepC";
inline constexpr std::string_view kWorkerStateStepD = "WorkerStepD";
inline constexpr std::string_view kWorkerStateStepE = "WorkerStepE";
inline constexpr std::string_view kWorkerStateStepF = "WorkerStepF";
inline constexpr std::string_view kWorkerStateStepG = "WorkerStepG";
inline constexpr std::string_view kWorkerStateStepH = "WorkerStepH";
inline constexpr std::string_view kWorkerStateStepI = "WorkerStepI";
inline constexpr std::string_view kWorkerStateStepJ = "WorkerStepJ";
inline constexpr std::string_view kWorkerStateStepK = "WorkerStepK";
// Not listed: a worker that takes no step.
inline constexpr std::string_view kWorkerStateIdle = WorkerState::Idle;

}  // namespace game::worker_states
