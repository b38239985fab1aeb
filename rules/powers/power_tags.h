#pragma once
// Selection data of the powers: the tag words a filter can name, the six
// named groups (three filter texts and three fixed sets), and the sets'
// members. Sets name their members by the power enumeration, not by display
// name, so a renamed power stays in its set; the names are looked up in the
// registry.
#include <array>
#include <string_view>

#include "rules/powers/power_data.h"

namespace rules {

// Tag words, each given to a definition for one property (see Tags in
// filters.h). All are single filter words.
inline constexpr std::string_view kTagTwoPlayerOnly = "Duel";         // power_flags::kHasPowerFlag
inline constexpr std::string_view kTagTactic = "Tactic";              // power_flags::kTactic
inline constexpr std::string_view kTagBlocked = "Blocked";            // power_flags::kBlocked
inline constexpr std::string_view kTagHidden = "Hidden";              // power_flags::kHidden
inline constexpr std::string_view kTagThreePlayerFit = "Trio";        // neither kHasPowerFlag nor kNotForThree
inline constexpr std::string_view kTagRegular = "Regular";            // lacks power_flags::kIrregular
inline constexpr std::string_view kTagExperimental = "Experimental";  // second_flags::kExperimental
inline constexpr std::string_view kTagDraft = "Draft";                // second_flags::kDraft
inline constexpr std::string_view kTagExtraWorkers = "ExtraWorkers";  // WorkerCount != 2

inline constexpr std::array<std::string_view, 9> kTagWords = {
    kTagTwoPlayerOnly, kTagTactic,       kTagBlocked, kTagHidden,      kTagThreePlayerFit,
    kTagRegular,       kTagExperimental, kTagDraft,   kTagExtraWorkers};

// Group names, in the order the groups are made.
inline constexpr std::string_view kGroupDrawable = "Drawable";  // the set-up's random pool
inline constexpr std::string_view kGroupGentle = "Gentle";
inline constexpr std::string_view kGroupListed = "Listed";  // the match object's list
inline constexpr std::string_view kGroupSpecial = "Special";
inline constexpr std::string_view kGroupBasic = "Basic";
inline constexpr std::string_view kGroupAdvanced = "Advanced";

inline constexpr std::array<std::string_view, 6> kGroupNames = {
    kGroupDrawable, kGroupGentle, kGroupListed, kGroupSpecial, kGroupBasic, kGroupAdvanced};

// The filter texts of the first three groups. Each is parsed after the groups
// before it exist, so a text may name only earlier groups; the name sets come
// later and cannot be named here.
inline constexpr std::array<std::string_view, 3> kGroupFilterTexts = {
    // Every power a game may deal out at random: not the plain rules, nothing
    // experimental, blocked or hidden.
    "-Plain -Experimental -Blocked -Hidden",
    // A calmer pool: regular powers of the random pool, without tactic
    // choices or two-player-only rules.
    "Drawable Regular -Tactic -Duel",
    // What the power list shows: the random pool and the plain rules.
    "Drawable | Plain",
};

// Members of the three name sets (disjoint; every member is in the pairing
// table).
inline constexpr std::array<PowerId, 12> kSpecialSetPowers = {PowerId::WEDGE, PowerId::LEVER,
    PowerId::KESTREL, PowerId::NEWT, PowerId::STOAT, PowerId::FLOCK, PowerId::KILN,
    PowerId::LODESTONE, PowerId::GECKO, PowerId::OWL, PowerId::IBEX, PowerId::LATHE};
inline constexpr std::array<PowerId, 30> kBasicSetPowers = {PowerId::HARE, PowerId::BEAVER,
    PowerId::OTTER, PowerId::BADGER, PowerId::UPDRAFT, PowerId::LADDER, PowerId::CHISEL,
    PowerId::TROWEL, PowerId::FOG, PowerId::HAIL, PowerId::MOLE, PowerId::GULL, PowerId::SALAMANDER,
    PowerId::VOLE, PowerId::WALRUS, PowerId::ZEBU, PowerId::ANVIL, PowerId::MALLET, PowerId::RASP,
    PowerId::BELLOWS, PowerId::SAW, PowerId::AWL, PowerId::SCYTHE, PowerId::SICKLE, PowerId::DRILL,
    PowerId::MONSOON, PowerId::DRIZZLE, PowerId::THUNDER, PowerId::ROPE, PowerId::LYNX};
inline constexpr std::array<PowerId, 25> kAdvancedSetPowers = {PowerId::HERON, PowerId::TERMITE,
    PowerId::CHAIN, PowerId::LANTERN, PowerId::TIDE, PowerId::FERRET, PowerId::MAGPIE,
    PowerId::OSPREY, PowerId::PANGOLIN, PowerId::QUAIL, PowerId::TAPIR, PowerId::FROST,
    PowerId::WEATHERVANE, PowerId::SAPLING, PowerId::MIRROR, PowerId::HAMMER, PowerId::WINCH,
    PowerId::VISE, PowerId::GALE, PowerId::SLEET, PowerId::DROUGHT, PowerId::MARTEN, PowerId::RAVEN,
    PowerId::YAK, PowerId::TONGS};

}  // namespace rules
