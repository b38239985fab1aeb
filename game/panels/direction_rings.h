#pragma once
// The direction rings of the set-up tokens: four ring sliders around a token
// that pulse while the token can still go one cell further in their
// direction. `MarkerGroup` stands on the single-cell marker and tests the
// neighbour cell for a worker; `TransformTracker` stands on the two-by-two
// area and tests only the board edge. Both animate only while their mode text
// equals the active mode text; the controller writes the idle text when the
// token is confirmed, and every running ring clears itself at its next pass.
#include <functional>
#include <string>
#include <string_view>

#include "game/board/board_config.h"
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
}  // namespace ring_config

// One ring's pulse: while `open` holds, progress runs 0..1 and back at
// `speed()` per second, the slider shows progress x 100 and the fill's
// direction flips at each end; once `open` fails the ring is cleared and the
// routine ends one frame later.
platform::IEnumerator RingPulse(platform::Ref<platform::Slider> ring, std::function<bool()> open,
                                std::function<float()> speed);

// The rings of the marker token (its cell is the truncated world position
// over the cell size).
class MarkerGroup : public platform::MonoBehaviour {
 public:
  enum class Direction { ZPlus, ZMinus, XMinus, XPlus };

  platform::Ref<platform::Slider> markerZPlus;
  platform::Ref<platform::Slider> markerZMinus;
  platform::Ref<platform::Slider> markerXMinus;
  platform::Ref<platform::Slider> markerXPlus;
  std::string modeText;
  float speed = 1.0f;
  platform::Ref<GameManager> gameManager;

  // Finds the match controller by its object name; speed 1, active mode.
  void Bind();
  // Clears the four rings, in field order.
  void HideAll();
  // Clears the rings, then (when active and enabled) starts one pulse per
  // ring. Routines already running go on.
  void ShowAll();
  void Start() override { ShowAll(); }

  // Whether the token can go one cell in `direction` now: inside the board
  // and no worker there, or a worker of the player whose workers can be
  // passed through.
  bool CanEnter(Direction direction);

 private:
  platform::Ref<GameManager> Manager();
};

// The rings of the area token.
class TransformTracker : public platform::MonoBehaviour {
 public:
  enum class Direction { XMinus, XPlus, ZMinus, ZPlus };

  platform::Ref<platform::Slider> ringXMinus;
  platform::Ref<platform::Slider> ringXPlus;
  platform::Ref<platform::Slider> ringZMinus;
  platform::Ref<platform::Slider> ringZPlus;
  std::string modeText;
  float speed = 1.0f;
  platform::Ref<GameManager> gameManager;

  // Finds the match controller by its object name; speed 1, active mode.
  void Init();
  // When active and enabled, starts one pulse per ring; it neither clears the
  // rings nor stops routines already running.
  void StartTracking();
  // Clears the four rings, in field order.
  void HideAll();
  void Start() override { StartTracking(); }

  // Whether the area can go one cell further in `direction` without leaving
  // the board.
  bool CanMove(Direction direction);

 private:
  platform::Ref<GameManager> Manager();
};

}  // namespace game
