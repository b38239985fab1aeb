#pragma once
// The board piece: one worker of a player as the match scene presents it,
// the controller's Worker (model/worker.h, which holds its fields: its
// cell, index, flags, state text and five sets of eight direction indicators,
// sliders 0..100, shown on the cells it can act on).
//
// A tap on its collider reaches OnTapped: the piece becomes the selected
// one (SelectWorker shows its targets, one interaction routine per target)
// or, as a target of the selected piece, writes its cell as the
// controller's pending tapped cell. The piece never plays a move itself.
//
// Main thread only.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/names/board_config.h"
#include "game/model/worker.h"

namespace game {

class GameManager;
class NetworkRelay;

class WorkerPiece : public Worker {
 public:
  WorkerPiece() = default;
  WorkerPiece(const WorkerPiece& other) = default;

  class InteractionRoutine;

  // --- the piece's small operations ---
  void HideMoveIndicators() override;
  void HideCellActionIndicators() override;
  void HideNeighbourIndicators() override;
  void HideCardMoveIndicators() override;
  void HideDirectionIndicators() override;
  void RefreshIndicators() override;
  void ApplyStateMaterials() override;
  static platform::Ref<NetworkRelay> FindLocalRelay();
  // A new interaction routine (not started); start it on the piece with
  // StartCoroutine(platform::IEnumerator(routine)).
  std::shared_ptr<InteractionRoutine> StartInteraction(std::string_view text,
                                                       const platform::Ref<platform::Slider>& indicator, int targetX,
                                                       int targetY, int dx, int dy,
                                                       const platform::Ref<Worker>& other);
  bool HasListedName() const override;
  void LatchFirstIndex() override;

  // --- tap, selection and target marks ---
  void OnTapped() override;
  // A press on the piece through the screen; one that lands on an interface
  // element taking taps (a button over the board) is that element's alone.
  void OnMouseDown() override;
  void SelectWorker(bool clearOthers) override;
  void ShowLegalTargets() override;
  void ShowActionPathTargets() override;
  bool TakeStepOver(GameManager& gm, bool apply) override;

  platform::Ref<platform::Material> MaterialForColour() const override;
  GameManager* Controller() override;

 private:
  void StartRoutine(std::string_view text, const platform::Ref<platform::Slider>& indicator, int tx, int ty, int dx,
                    int dy, const platform::Ref<Worker>& other);
  void SelectionDirectionLoop(GameManager& gm, int range);
  void ShowBuildTarget(GameManager& gm, int dx, int dy, int d, bool centre);
  void ShowMoveTarget(GameManager& gm, int dx, int dy, int d);
  bool ShowWholeBoardTargets(GameManager& gm);
  void Card5Marks(GameManager& gm);
  void TargetPath(GameManager& gm);
  void MarkWindow(GameManager& gm, std::string_view window);
};

// The interaction with one offered target: marks its cell, holds its slider at
// the building's height, sweeps it for the ordinary targets, and once the
// target is no longer offered removes its effects, empties the slider and
// ends. It never changes the game state.
class WorkerPiece::InteractionRoutine : public platform::IEnumeratorSource {
 public:
  InteractionRoutine(platform::Ref<Worker> worker, std::string text, platform::Ref<platform::Slider> indicator,
                     int targetX, int targetY, int stepX, int stepY, platform::Ref<Worker> other);
  bool MoveNext() override;
  const platform::YieldValue& Current() const override { return current_; }

  std::string interactionText;
  int targetX, targetY;
  platform::Ref<platform::Slider> slider;
  int stepX, stepY;
  platform::Ref<platform::Slider> indicator;
  float sweepDirection = 1.0f;
  float sweepProgress = 0.0f;
  platform::Ref<Worker> otherWorker;
  platform::Ref<Worker> worker;
  int stepState = 0;  // 0 not started, 1 running, 2 ended

 private:
  void FirstStep(GameManager& gm);
  bool StillOffered(GameManager& gm) const;
  void HoldAtHeight(GameManager& gm);
  void ShowCardMarker(GameManager& gm);
  void Sweep();
  void RemoveEffects(GameManager& gm);
  platform::Vector3 CellPoint(GameManager& gm, float extra, bool groundOffBoard = false) const;
  // The plain marker effect at the cell point (not white, not large, no parent).
  platform::IEnumerator SpawnScaled(GameManager& gm, float extra) const;
  platform::YieldValue current_;
};

}  // namespace game
