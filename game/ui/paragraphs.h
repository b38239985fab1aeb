#pragma once
// A rule text laid out to be read at a glance: each of its sentences and
// clauses on a line of its own, in place of one long run of words.
#include <string>
#include <string_view>

namespace game::ui {

// `text` with a line break after each sentence and each clause a semicolon
// ends ("Builds twice; may not dome." becomes "Builds twice.\nMay not
// dome."): a clause so ended takes a full stop and a capital, as a sentence
// of its own. Nothing breaks inside brackets. The words are the text's own.
std::string Paragraphs(std::string_view text);

}  // namespace game::ui
