#pragma once
// The card groups of the random card draw: the group names the card entries
// carry and the selector tokens that build the rules engine's draw filter.
// The match set-up, the card-selection screen and the application manager
// all draw with these, so one group setting selects the same cards
// everywhere.
#include <array>
#include <string_view>

namespace app::card_groups {

// Group names, as the entries hold them (card-group settings 1 to 3).
inline constexpr std::string_view kBasicGroup = "Basic";
inline constexpr std::string_view kAdvancedGroup = "Advanced";
inline constexpr std::string_view kGentleGroup = "Gentle";
// Each ends in the one-character separator that joins them in the filter.
inline constexpr std::string_view kBasicSelector = "Basic|";
inline constexpr std::string_view kAdvancedSelector = "Advanced|";
inline constexpr std::string_view kGentleSelector = "Gentle|";
inline constexpr std::string_view kFlaggedSelector = "Special|";
// Selector k goes with card-group setting k + 1 (the fourth: flagged cards).
inline constexpr std::array<std::string_view, 4> kSelectors = {kBasicSelector, kAdvancedSelector, kGentleSelector,
                                                               kFlaggedSelector};
// The group names of settings 1 to 3, in setting order.
inline constexpr std::array<std::string_view, 3> kGroups = {kBasicGroup, kAdvancedGroup, kGentleGroup};
// The filter: the opening, the joined selectors less the last character, the
// closing.
inline constexpr std::string_view kFilterOpen = "Drawable (";
inline constexpr std::string_view kFilterClose = ")";

}  // namespace app::card_groups
