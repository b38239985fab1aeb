/*
 * Holds one shared set of replaceable callbacks whose defaults record hint labels and started
 * effects in that same set.
 */
#include "game/testing/controller_neighbours_stand_in.h"

#include <cstdlib>

#include "game/controller/card_names.h"
#include "game/controller/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "rules/actions/move_text_literals.h"

namespace game {

namespace {

void InstallDefaults(ControllerNeighbours& n) {
  n.SetHintLabel = [](GameManager&, std::string_view hint, const std::string& text) {
    // Looked up at call time, since capturing n would leave a dangling reference to the local it
    // was installed on.
    Neighbours().hintLabels[std::string(hint)] = text;
  };
  n.StartEffect = [](GameManager&, std::string_view name, std::vector<float> args) {
    Neighbours().effects.emplace_back(name);
    // Pushed together with the name, so equal indexes belong to one start.
    Neighbours().effectArguments.push_back(std::move(args));
  };
}

}  // namespace

ControllerNeighbours& Neighbours() {
  static ControllerNeighbours n = [] {
    ControllerNeighbours fresh;
    InstallDefaults(fresh);
    return fresh;
  }();
  return n;
}

void ResetNeighbours() {
  ControllerNeighbours fresh;
  InstallDefaults(fresh);
  // Assigns in place, so references from Neighbours() stay valid.
  Neighbours() = std::move(fresh);
}

}  // namespace game
