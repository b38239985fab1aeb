/*
 * Holds one fixed table of texts that is compiled into each source including it and read by index,
 * with no code of its own.
 */
#pragma once
// The display texts of the second language. Entries 40 and 41 repeat
// entries 16 and 17.
#include <array>

#include "game/model/display_texts.h"

namespace game {

// The position is the key: inserting or removing a line shifts every later text under the wrong
// index. An extra entry does not compile, but a missing one does and leaves a null pointer at the
// end. Entries 1, 2 and 20 keep their outer spaces so that a number can be joined on, as in
// "Spieler " + "2" + " ist dran". A change to entry 16 or 17 has to be repeated at 40 or 41,
// because the presentation test compares them.
inline constexpr std::array<const char*, kDisplayTextCount> kSecondLanguageTexts = {
    "Die Zeit ist um",                     // 0
    "Spieler ",                            // 1
    " ist dran",                           // 2
    "Dieser Arbeiter kann nicht ziehen",   // 3
    "Wähle einen Arbeiter",                // 4
    "Für diesen Arbeiter bleibt kein Bau",   // 5
    "Für diesen Arbeiter bleibt kein Zug",   // 6
    "Warte auf den anderen Spieler",       // 7
    "Der andere Spieler ist gegangen",     // 8
    "Der Bericht wird gesendet...",        // 9
    "Bericht gesendet. Danke!",            // 10
    "Angehängt: Spielprotokoll",           // 11
    "Berichtdetails",                      // 12
    "Der Bericht konnte nicht gesendet werden",  // 13
    "Zurück",                              // 14
    "Passen",                              // 15
    "Kein Zug möglich: der Zug geht weiter",  // 16
    "Nur noch ein Zug möglich",            // 17
    "Die Zeit ist um",                     // 18
    "Der Computer denkt",                  // 19
    "Sieger: Spieler ",                    // 20
    "Unentschieden",                       // 21
    "Kartenkraft bereit",                  // 22
    "Tippe, um die Karte zu nutzen",       // 23
    "Wähle eine Karte",                    // 24
    "Wähle eine Richtung",                 // 25
    "Wähle ein Feld",                      // 26
    "Beende den Zug",                      // 27
    "Aufgeben",                            // 28
    "Aufgegeben",                          // 29
    "Verbinde",                            // 30
    "Keine Verbindung",                    // 31
    "Gegner gefunden",                     // 32
    "Wertung",                             // 33
    "Siege",                               // 34
    "Niederlagen",                         // 35
    "Stufe",                               // 36
    "Sekunden",                            // 37
    "Minuten",                             // 38
    "Besetzte Felder zeigen",              // 39
    "Kein Zug möglich: der Zug geht weiter",  // 40 (as 16)
    "Nur noch ein Zug möglich",            // 41 (as 17)
    "\n",                                  // 42
    "Tippe auf das Brett, um weiterzuspielen",  // 43
};

}  // namespace game
