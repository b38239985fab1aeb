#pragma once
// Where this device keeps the card achievements it earned: one setting per
// achievement, its key the prefix and the achievement's number (1 to the
// count), holding the done value once earned. The match controller writes
// them; the set-up screen's achievements panel reads them.
#include <string>
#include <string_view>

namespace game::achievement_keys {

inline constexpr std::string_view kKeyPrefix = "achievement.card.";
inline constexpr int kCount = 32;

inline std::string Key(int number) { return std::string(kKeyPrefix) + std::to_string(number); }

}  // namespace game::achievement_keys
