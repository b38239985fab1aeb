#pragma once
// The card word buttons of the match scene: one button for each word of a
// card's own choice that names no cell ("lower all", "count up", "save
// one", "spend two"), shown while the rules engine offers that word to the
// person on turn; a tap plays it through the controller.
#include <cstddef>
#include <vector>

#include "platform/core/object.h"

namespace game {
class GameManager;
}  // namespace game

namespace game::scenes {

class CardWordButtons : public platform::MonoBehaviour {
 public:
  platform::Ref<GameManager> controller;
  // Shows a word's button while it is offered to the person on turn; the
  // offer is read again only when the match or the turn has moved on.
  void Update() override;

 private:
  std::size_t seenPlies_ = static_cast<std::size_t>(-1);
  int seenPlayer_ = -2;
  bool seenOpen_ = false;
};

// Adds the buttons (hidden) under the hint container, in a row at its foot.
void AddCardWordButtons(const platform::Ref<platform::GameObject>& container, GameManager& gm);

}  // namespace game::scenes
