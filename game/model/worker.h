#pragma once
// One worker of a player as the controller holds it: the piece's fields (its
// cell, index among its player's pieces, whether it is selected and may act,
// its state text (WorkerState, board_config.h), which says what a tap on a
// target means next, and its five sets of eight direction indicators) and
// what the controller has the piece do. The board's piece (WorkerPiece,
// board/board_worker.h) implements it; the controller and the searches make
// new pieces through `worker_pieces::Add`, which the scene builder connects.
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

namespace game {

class GameManager;

// The fields in declaration order, kept apart so that the piece copies them
// in one step (Instantiate copies a piece).
struct WorkerFields {
  std::array<platform::Ref<platform::Slider>, 8> moveIndicators;
  std::array<platform::Vector3, 8> moveIndicatorOffsets{};
  std::array<platform::Ref<platform::Slider>, 8> cellActionIndicators;
  platform::Ref<platform::Slider> centreIndicator;
  std::array<platform::Vector3, 8> cellActionIndicatorOffsets{};
  std::array<platform::Ref<platform::Slider>, 8> neighbourIndicators;
  std::array<platform::Ref<platform::Slider>, 8> cardMoveIndicators;
  std::array<platform::Ref<platform::Slider>, 8> directionIndicators;
  std::array<platform::Ref<platform::Material>, 6> colourMaterials;
  platform::Ref<platform::Sprite> cardMarkerSprite;
  platform::Ref<platform::Sprite> chosenWorkerMarkerSprite;
  int level = 0;
  bool canAct = false;
  bool tapRestricted = false;
  bool doubleMoveFlag = false;
  bool selected = false;
  std::string stateText;
  int cellX = 0;
  int cellY = 0;
  int index = -1;
  int firstIndex = -1;
  float sweepSpeed = 1.0f;
  platform::Color colour = platform::Color::white();
  bool groupStepTaken = false;  // the piece's part of a group step is taken
  bool stuck = false;           // no legal move this turn (the turn start's scan)
  platform::Ref<GameManager> gameManager;
};

class Worker : public platform::MonoBehaviour, public WorkerFields {
 public:
  Worker() = default;
  Worker(const Worker& other) : platform::MonoBehaviour(other), WorkerFields(other) {}

  // The names the controller's older parts use for the same fields.
  int& cellLevel = level;
  int& slotIndex = index;
  bool& isSelected = selected;
  bool& isActing = canAct;
  bool& isTapTarget = tapRestricted;
  std::string& stateTag = stateText;
  bool& actionFlag = doubleMoveFlag;
  // How often the piece was selected, tapped and had its state materials
  // applied (diagnostics; tests read them).
  int selectCalls = 0;
  int tapCalls = 0;
  int materialCalls = 0;

  // --- the piece's small operations ---
  virtual void HideMoveIndicators() = 0;
  virtual void HideCellActionIndicators() = 0;
  virtual void HideNeighbourIndicators() = 0;
  virtual void HideCardMoveIndicators() = 0;
  virtual void HideDirectionIndicators() = 0;
  // Empties the eight direction marks of every cell marker of the grid.
  virtual void RefreshIndicators() = 0;
  // Captures the indicator offsets, finds the controller, and gives the
  // renderers the material of the piece's colour and the outline half of it.
  virtual void ApplyStateMaterials() = 0;
  virtual bool HasListedName() const = 0;
  void SetSelected(bool value) { selected = value; }
  virtual void LatchFirstIndex() = 0;

  // --- tap, selection and target marks ---
  virtual void OnTapped() = 0;
  virtual void SelectWorker(bool clearOthers) = 0;
  virtual void ShowLegalTargets() = 0;
  virtual void ShowActionPathTargets() = 0;
  // The cards whose player goes on with another of its workers once one has
  // moved: this own piece of the player on turn takes the step over from the
  // selected piece that has moved, in the state of the step the rules engine
  // lists for it (a move, or a build it is named for). `apply` false only
  // asks. Offline the tap does it; online every device does it when the
  // tapped selection comes back through the relay.
  virtual bool TakeStepOver(GameManager& gm, bool apply) = 0;

  // The material that the colour table gives the piece's colour.
  virtual platform::Ref<platform::Material> MaterialForColour() const = 0;
  // The controller (the configured one, else the one found by name).
  virtual GameManager* Controller() = 0;
};

namespace worker_pieces {

// Makes a new piece on `object`: the board's, set by the scene builder
// (scenes::ConnectBoardPorts) before it builds a match; empty while no board
// is connected.
inline platform::Ref<Worker> (*make)(const platform::Ref<platform::GameObject>& object) = nullptr;

// A new piece on `object`; null when no board is connected.
inline platform::Ref<Worker> Add(const platform::Ref<platform::GameObject>& object) {
  return make != nullptr ? make(object) : platform::Ref<Worker>();
}

}  // namespace worker_pieces
}  // namespace game
