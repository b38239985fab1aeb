#pragma once
// Under each player's panel of the match: the player's power (its name and
// its rule in a line or two) and how many of the player's workers stand on
// the board, so that a person sees what each player can do without opening
// the card's rules.
#include <string>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {
class GameManager;
class PlayerHud;
}  // namespace game

namespace game::scenes {

inline constexpr std::string_view kPanelSummaryChild = "PowerSummary";

class PlayerPanelSummary : public platform::MonoBehaviour {
 public:
  platform::Ref<GameManager> gameManager;
  int player = 0;
  platform::Ref<platform::Text> power;
  platform::Ref<platform::Text> rule;
  platform::Ref<platform::Text> workers;
  platform::Ref<platform::CanvasGroup> group;
  void LateUpdate() override;
};

// The power's rule as the strip under its player shows it, for a card name
// (any case); empty for none.
std::string PowerSummaryOf(const std::string& cardName);
// The power's shown name for a card name: the card's name, or "No power".
std::string PowerNameOf(const std::string& cardName);

// Adds the summary under each of the HUD's panels.
void AddPlayerPanelSummaries(PlayerHud& hud, GameManager& gm);

}  // namespace game::scenes
