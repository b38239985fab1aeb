#pragma once
// A match controller on a fresh engine, with a real rules-engine match behind
// it (scenes::ControllerWorld): tests start a match, play move texts on the
// match and see the presented board follow it. The fixture adds what tests
// read and do: hints shown, card indicators, the match log, the board pieces
// tapped through the camera.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "game/controller/game_manager.h"
#include "game/panels/panel_fader.h"
#include "game/panels/panel_indicator.h"
#include "game/scenes/controller_world.h"

namespace game {
class PlayerHud;
}

namespace game::testing {

class ControllerFixture {
 public:
  ControllerFixture();
  ~ControllerFixture();
  ControllerFixture(const ControllerFixture&) = delete;
  ControllerFixture& operator=(const ControllerFixture&) = delete;

  GameManager& gm() { return world_.gm(); }
  match::GameMatch& match() { return world_.match(); }
  PanelFader& cardPanel() { return world_.cardPanel(); }

  // The world's match: started, played and mirrored (see ControllerWorld).
  void StartMatch(const std::string& card0 = "", const std::string& card1 = "") { world_.StartMatch(card0, card1); }
  void Play(std::string_view text) { world_.Play(text); }
  void PlaceAll(const std::vector<std::string>& cells) { world_.PlaceAll(cells); }
  void Mirror() { world_.Mirror(); }
  std::vector<std::string> LegalTexts() { return world_.LegalTexts(); }
  // Opens a fresh per-match log file (closed again with the fixture), and
  // the lines written to it since, without its header and the record lines.
  void OpenLog();
  // How often the workers of all players were selected (Worker::SelectWorker).
  int WorkerSelections();
  std::vector<std::string> LogLines();

  // A hint panel in the scene (the interface root and its hint container)
  // with the named hints, all hidden; hints are shown and hidden by the
  // controller's ShowHint.
  void AddHintPanel(const std::vector<std::string>& hints);
  // The hint is shown (false when the panel has no such hint).
  static bool HintShown(std::string_view name);
  // Every hint of the panel hidden again.
  static void HideHints();

  // The card indicators' object in the scene.
  PanelIndicator& AddCardIndicators();
  // The card indicator image of a player: shown, and showing the first
  // (active) sprite.
  static bool IndicatorShown(int player);
  static bool IndicatorActive(int player);

  // The name of board cell (x, y), as the controller writes it.
  static std::string Cell(int x, int y) { return scenes::ControllerWorld::Cell(x, y); }

  // --- the board as a person sees and touches it ---
  // Builds the match scene's board pieces for this controller (board, cell
  // grid with tap inputs and markers, camera, HUD); from then on Mirror puts
  // worker pieces of the scene's prefab, with colliders, on their cells.
  void BuildBoard();
  // The state a turn of a human offline match starts with: the match has
  // begun, the post-placement steps are done, and the current player's
  // workers may act and move.
  void ReadyForTaps();
  // Screen points of a cell's top and of a worker's body, through the camera.
  platform::Vector2 ScreenPointOfCell(int x, int y);
  platform::Vector2 ScreenPointOfWorker(int player, int worker);
  // A finger's tap: press and release at the point, the frames stepped.
  void TapScreen(platform::Vector2 point);
  void TapCell(int x, int y) { TapScreen(ScreenPointOfCell(x, y)); }
  void TapWorker(int player, int worker) { TapScreen(ScreenPointOfWorker(player, worker)); }
  // A drag with the mouse from one point to another over `frames` frames.
  void Drag(platform::Vector2 from, platform::Vector2 to, int frames);
  // Steps frames until input is free (at most `maxFrames`); whether it is.
  bool StepUntilIdle(int maxFrames = 300);
  // The count-down that the scene wires to the highlighted turn bubble's pop
  // animation, run out at once: the bubble hides and the HUD lays the
  // panels out for the next turn (what ends a marked turn change). False
  // when there is no HUD.
  bool CountDownTurnBubble();
  // The players' HUD in the scene, as the controller's HUD.
  PlayerHud& AddHud();
  // How often the scene's HUD has refreshed its turn indicator; -1 when the
  // scene has no HUD.
  static int TurnIndicatorRefreshes();
  // Captures the current frame as a PNG in the data folder; its path.
  std::string CaptureFrame(const std::string& name);
  // The match scene's building prefabs on the controller (after BuildBoard),
  // so that builds create their blocks and domes.
  void UseBuildingPrefabs();

 private:
  scenes::ControllerWorld world_;
};

}  // namespace game::testing
