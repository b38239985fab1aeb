#pragma once
// The board piece: one worker of a player as the match scene presents it.
// It holds the worker's cell, its index among its player's pieces, whether it
// is selected and may act, and its state text (WorkerState, board_config.h),
// which says what a tap on a target means next. It owns five sets of eight
// direction indicators (sliders 0..100) shown on the cells it can act on.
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

namespace game {

class GameManager;
class NetworkRelay;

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
  platform::Ref<platform::Sprite> markerSpriteA;
  platform::Ref<platform::Sprite> markerSpriteB;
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

  class InteractionRoutine;

  // --- the piece's small operations ---
  void HideIndicatorSet1();
  void HideIndicatorSet2();
  void HideIndicatorSet3();
  void HideIndicatorSet4();
  void HideIndicatorSet5();
  // Empties the eight direction marks of every cell marker of the grid.
  void RefreshIndicators();
  // Captures the indicator offsets, finds the controller, and gives the
  // renderers the material of the piece's colour and the outline half of it.
  void ApplyStateMaterials();
  static platform::Ref<NetworkRelay> FindLocalRelay();
  // A new interaction routine (not started); start it on the piece with
  // StartCoroutine(platform::IEnumerator(routine)).
  std::shared_ptr<InteractionRoutine> StartInteraction(std::string_view text,
                                                       const platform::Ref<platform::Slider>& indicator, int targetX,
                                                       int targetY, int dx, int dy,
                                                       const platform::Ref<Worker>& other);
  bool HasListedName() const;
  void SetSelected(bool value) { selected = value; }
  void LatchFirstIndex();

  // --- tap, selection and target marks ---
  void OnTapped();
  // A press on the piece through the screen; one that lands on an interface
  // element taking taps (a button over the board) is that element's alone.
  void OnMouseDown() override;
  void SelectWorker(bool clearOthers);
  void ShowLegalTargets();
  void ShowActionPathTargets();
  // The cards whose player goes on with another of its workers once one has
  // moved: this own piece of the player on turn takes the step over from the
  // selected piece that has moved, in the state of the step the rules engine
  // lists for it (a move, or a build it is named for). `apply` false only
  // asks. Offline the tap does it; online every device does it when the
  // tapped selection comes back through the relay.
  bool TakeStepOver(GameManager& gm, bool apply);

  // The material that the colour table gives the piece's colour.
  platform::Ref<platform::Material> MaterialForColour() const;
  // The controller (the configured one, else the one found by name).
  GameManager* Controller();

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
class Worker::InteractionRoutine : public platform::IEnumeratorSource {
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
