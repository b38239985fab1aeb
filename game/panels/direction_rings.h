#pragma once
// The direction rings of the set-up tokens: four ring sliders around a token
// that pulse while the token can still go one cell further in their
// direction. `MarkerGroup` stands on the single-cell marker and tests the
// neighbour cell for a worker; `TransformTracker` stands on the two-by-two
// area and tests only the board edge. Both animate only while their mode text
// equals the active mode text; the controller writes the idle text when the
// token is confirmed, and every running ring clears itself at its next pass.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "game/controller/panel_views.h"
#include "game/names/board_config.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class GameManager;

namespace ring_config {
// The rings animate while the mode holds this text (the worker's move state,
// which the controller writes when it shows a token).
inline constexpr std::string_view kActiveMode = WorkerState::Move;
// Board limits in cells: the marker's cell runs over -2..2, the area's centre
// over the half-cell positions -1.5..1.5.
inline constexpr float kMarkerLimit = 2.0f;
inline constexpr float kAreaLimit = 1.5f;
// The movable area's gold, on the board and on its rings.
inline constexpr platform::Color kAreaColour{0.98f, 0.78f, 0.22f, 1.0f};
}  // namespace ring_config

// One ring's pulse: while `open` holds, progress runs 0..1 and back at
// `speed()` per second, the slider shows progress x 100 and the fill's
// direction flips at each end; once `open` fails the ring is cleared and the
// routine ends one frame later.
platform::IEnumerator RingPulse(platform::Ref<platform::Slider> ring, std::function<bool()> open,
                                std::function<float()> speed);

// The rings of the marker token (its cell is the truncated world position
// over the cell size).
class MarkerGroup : public TokenRings {
 public:
  enum class Direction { ZPlus, ZMinus, XMinus, XPlus };

  platform::Ref<platform::Slider> markerZPlus;
  platform::Ref<platform::Slider> markerZMinus;
  platform::Ref<platform::Slider> markerXMinus;
  platform::Ref<platform::Slider> markerXPlus;
  float speed = 1.0f;
  platform::Ref<GameManager> gameManager;

  // Finds the match controller by its object name; speed 1, active mode.
  void Bind();
  // Clears the four rings, in field order.
  void HideAll() override;
  // Clears the rings, then (when active and enabled) starts one pulse per
  // ring. Routines already running go on.
  void ShowAll();
  void Pulse() override { ShowAll(); }
  void Start() override { ShowAll(); }

  // Whether the token can go one cell in `direction` now: inside the board
  // and no worker there, or a worker of the player whose workers can be
  // passed through.
  bool CanEnter(Direction direction);

 private:
  platform::Ref<GameManager> Manager();
};

// The rings of the area token.
class TransformTracker : public TokenRings {
 public:
  enum class Direction { XMinus, XPlus, ZMinus, ZPlus };

  platform::Ref<platform::Slider> ringXMinus;
  platform::Ref<platform::Slider> ringXPlus;
  platform::Ref<platform::Slider> ringZMinus;
  platform::Ref<platform::Slider> ringZPlus;
  float speed = 1.0f;
  platform::Ref<GameManager> gameManager;

  // Finds the match controller by its object name; speed 1, active mode.
  void Init();
  // When active and enabled, starts one pulse per ring; it neither clears the
  // rings nor stops routines already running.
  void StartTracking();
  void Pulse() override { StartTracking(); }
  // Clears the four rings, in field order.
  void HideAll() override;
  void Start() override { StartTracking(); }

  // Whether the area can go one cell further in `direction` without leaving
  // the board.
  bool CanMove(Direction direction);
  // A click on the ring of `direction`: while the rings are active and the
  // area can go that way, it moves one cell and the rings start again.
  // False when it did not move.
  bool Step(Direction direction);

 private:
  platform::Ref<GameManager> Manager();
};

// The area's four rings as a person sees and clicks them: interface objects
// over the board, each kept on the screen point just beyond the side of the
// area it points to, shown while the area waits for its holder and can go
// that way. The view gives the area's tracker its rings when the area
// appears; a click on a ring steps the area (TransformTracker::Step).
class AreaRingsView : public platform::MonoBehaviour {
 public:
  // The ring objects in the tracker's field order (x - 1, x + 1, z - 1,
  // z + 1); each holds a button, and its slider is the first under it.
  std::array<platform::Ref<platform::GameObject>, 4> rings;
  // The button that confirms the area (shown by the controller for the
  // holder on this device): hidden once the area is placed.
  platform::Ref<platform::GameObject> confirmButton;
  platform::Ref<GameManager> gameManager;

  void Update() override;
  // The click on ring `index` (field order).
  void Click(int index);
  // The area's tracker while it waits for its holder, else nothing.
  platform::Ref<TransformTracker> Waiting();

 private:
  platform::Ref<TransformTracker> bound_;
};

// Gives the controller the makers of both tokens' rings (RingMakers): the
// area token gets a tracker, the cell token a marker group.
void RegisterTokenRingMakers();

}  // namespace game
