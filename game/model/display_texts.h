#pragma once
// The 44 display texts of the match. The controller starts with the
// first language's texts; the presentation set-up rewrites them for the
// current language. Known readers: entry 0 is the turn clock's time-out
// text; entries 1 and 2 frame the one-based number
// of the current player; 3 and 4 the notices of a selection without a move;
// 5 the notice of a build step reset (a build left without a target);
// 9 to 12 the problem report, 13 its failure; 16 and
// 17 the turn preview; 23 the card hint; 42 is the log's line-end text.
#include <array>
#include <cstddef>
#include <string>

namespace game {

inline constexpr std::size_t kDisplayTextCount = 44;

inline constexpr std::array<const char*, kDisplayTextCount> kFirstLanguageTexts = {
    "Time is up",                     // 0
    "Player ",                        // 1
    " to move",                       // 2
    "This worker cannot move",        // 3
    "Choose a worker",                // 4
    "No build is left for this worker",  // 5
    "No move is left for this worker",   // 6
    "Waiting for the other player",   // 7
    "The other player left",          // 8
    "Sending the report...",          // 9
    "Report sent. Thank you!",        // 10
    "Report attached: match log",     // 11
    "Report details",                 // 12
    "The report could not be sent",   // 13
    "Undo",                           // 14
    "Pass",                           // 15
    "No move left: the turn passes",  // 16
    "Only one move is left",          // 17
    "Time is up",                     // 18
    "Computer thinking",              // 19
    "Winner: player ",                // 20
    "Draw",                           // 21
    "Card power ready",               // 22
    "Tap to use the card",            // 23
    "Choose a card",                  // 24
    "Choose a direction",             // 25
    "Choose a cell",                  // 26
    "Finish the turn",                // 27
    "Resign",                         // 28
    "Resigned",                       // 29
    "Connecting",                     // 30
    "No connection",                  // 31
    "Match found",                    // 32
    "Rating",                         // 33
    "Wins",                           // 34
    "Losses",                         // 35
    "Level",                          // 36
    "seconds",                        // 37
    "minutes",                        // 38
    "Show claimed cells",             // 39
    "No move left: the turn passes",  // 40
    "Only one move is left",          // 41
    "\n",                             // 42
    "Tap the board to go on",         // 43
};

// The entries before and after the one-based player number in a message.
inline constexpr std::size_t kPlayerNumberLeadEntry = 1;
inline constexpr std::size_t kPlayerNumberTailEntry = 2;
// The notices of a selected worker that starts no legal text: a whole
// sentence each (entry 2 is only the tail of a player's message).
inline constexpr std::size_t kNoMoveNoticeEntry = 3;
inline constexpr std::size_t kOnlyResignNoticeEntry = 4;
// The notice of a selected worker left without the build it is in, which
// offers to take the turn back: a sentence, apart from the selection's
// notices above.
inline constexpr std::size_t kBuildResetNoticeEntry = 5;

struct DisplayTexts {
  std::array<std::string, kDisplayTextCount> textTable = MakeFirstLanguage();

  // The message that names a player (by index) between its two entries.
  std::string PlayerNumbered(int player) const {
    return textTable[kPlayerNumberLeadEntry] + std::to_string(player + 1) + textTable[kPlayerNumberTailEntry];
  }

  static std::array<std::string, kDisplayTextCount> MakeFirstLanguage() {
    std::array<std::string, kDisplayTextCount> t;
    for (std::size_t i = 0; i < kDisplayTextCount; ++i) t[i] = kFirstLanguageTexts[i];
    return t;
  }
};

}  // namespace game
