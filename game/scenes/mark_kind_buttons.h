#pragma once
// The mark kind buttons of the match scene: while the rules engine lets the
// person on turn put more than one kind of mark on the cells at the set-up
// (a ring or a bar), one button per kind, the chosen one lit; a tap on a
// button chooses the kind that the next cell taps put.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace game {
class GameManager;
}  // namespace game

namespace game::scenes {

inline constexpr std::string_view kMarkKindButtonsName = "MarkKindButtons";
// The buttons' names: the prefix and the kind's place in the engine's list.
inline constexpr std::string_view kMarkKindButtonPrefix = "MarkKind";
inline constexpr std::size_t kMarkKindSlots = 3;

class MarkKindButtons : public platform::MonoBehaviour {
 public:
  platform::Ref<GameManager> controller;
  // Shows the buttons while more than one kind is offered; the offer is read
  // again only when the match, the turn or the choice has moved on.
  void Update() override;
  // Lights the chosen kind's button.
  void Light();

 private:
  std::vector<std::string> kinds_;
  std::size_t seenPlies_ = static_cast<std::size_t>(-1);
  int seenPlayer_ = -2;
};

// Adds the buttons (hidden) under the hint container, in a row above the
// card word buttons.
void AddMarkKindButtons(const platform::Ref<platform::GameObject>& container, GameManager& gm);

}  // namespace game::scenes
