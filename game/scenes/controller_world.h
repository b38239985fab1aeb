#pragma once
// A match controller on a fresh engine (with a private data folder), with a
// real rules-engine match behind it: a match is started, move texts are
// played on the match and the presented board (players, workers, heights)
// follows it, as the turn advance keeps it in step in the game. The online
// device plays its matches on it; the controller tests build on it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/testing.h"
#include "game/controller/game_manager.h"
#include "game/panels/panel_fader.h"

namespace game::scenes {

class ControllerWorld {
 public:
  ControllerWorld();
  ~ControllerWorld();
  ControllerWorld(const ControllerWorld&) = delete;
  ControllerWorld& operator=(const ControllerWorld&) = delete;

  GameManager& gm() { return *manager_; }
  match::GameMatch& match() { return *gm().RulesMatch(); }
  PanelFader& cardPanel() { return *cardPanel_; }

  // A new two-player match with the players' cards (catalogue names; an empty
  // text plays without a card): the rules match is set up with the cards'
  // powers and the controller gets its players, as the match start-up gives
  // them, and the current player of the match.
  void StartMatch(const std::string& card0 = "", const std::string& card1 = "");
  // Plays a legal move text on the match and brings the presented board in
  // step with it. A text that is not legal raises the match's error.
  void Play(std::string_view text);
  // Plays the cell names as placements, in order.
  void PlaceAll(const std::vector<std::string>& cells);
  // The presented board from the match's current position: heights (domed
  // cells are height 4), every placed worker on its cell, and the player to
  // move as the current player (-1 while none). It also sets the
  // controller's count of placed workers.
  void Mirror();
  // The legal move texts of the current position.
  std::vector<std::string> LegalTexts();

  // The name of board cell (x, y), as the controller writes it.
  static std::string Cell(int x, int y) {
    return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  }

  // Set once the match scene's board pieces are built for this controller:
  // from then on Mirror puts new pieces on the board through the scene's
  // builder and stands every piece on its cell.
  bool boardBuilt = false;

 private:
  platform::testing::ScopedEngine engine_;
  platform::Ref<platform::GameObject> object_;
  platform::Ref<GameManager> manager_;
  platform::Ref<PanelFader> cardPanel_;
};

}  // namespace game::scenes
