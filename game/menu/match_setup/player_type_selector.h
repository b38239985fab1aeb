#pragma once
// Steps one player's type through the human player and the computer at five
// strengths: shows the type's name, tints the player's two pictures by a hue
// shift that grows with the strength, and stores the type under the key the
// match scene reads for that seat.
//
// Main thread only.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace player_type_config {
inline constexpr std::array<std::string_view, 6> kTypeNamesEnglish = {"PERSON",  "COMPUTER 1", "COMPUTER 2",
                                                            "COMPUTER 3", "COMPUTER 4", "COMPUTER 5"};
inline constexpr std::array<std::string_view, 6> kTypeNamesGerman = {"MENSCH",   "COMPUTER 1", "COMPUTER 2",
                                                            "COMPUTER 3", "COMPUTER 4", "COMPUTER 5"};
inline constexpr std::array<float, 6> kHueShifts = {0.0f, -0.1f, -0.25f, -0.4f, -0.475f, -0.55f};
inline constexpr std::string_view kHueShader = "Towers/HueShift";
inline constexpr std::string_view kHueProperty = "_HueShift";
}  // namespace player_type_config

class PlayerTypeSelector : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Text> typeText;
  platform::Ref<platform::Graphic> firstTinted, secondTinted;
  int typeIndex = 0;
  int playerNumber = 1;
  std::array<std::string, 6> typeNames;

  PlayerTypeSelector();
  void Start() override;
  void Cycle(int step);
  void ApplyStored();
  void StoreShown();
  void ApplyHue(float hueShift);
  // The stored value of a type index: the human text or a computer mode.
  static std::string TypeValue(int index);

 private:
  std::string TypeKey() const;
  void Show(int index);
};

}  // namespace game
