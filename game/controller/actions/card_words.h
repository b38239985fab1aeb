#pragma once
// The card word buttons and the board effects of a few cards that the rules
// engine applies by itself (card_word_actions.cpp).
#include <string>
#include <string_view>
#include <vector>

namespace game {

class GameManager;

namespace card_words {

// The words of a card's own choice that name no cell ("lower all", "count
// up", "save one", "spend two") the rules engine offers now: one button each.
std::vector<std::string> OfferedCardWords(const GameManager& gm);
// Plays the word for the person on turn when the rules engine lists it,
// brings the presented board to the engine's and offers the step that
// follows (or ends the turn); false when nothing was played.
bool PlayCardWord(GameManager& gm, std::string_view word);
// A token set on a cell ("tokn:c3") by a person's tap, played the same way
// as a word while the rules engine offers it.
bool PlayTokenCell(GameManager& gm, std::string_view text);
// Online, on a device that is not the sender's: the word from `seat`, just
// played on this device's match after its checks, is followed as the
// sender's device does (the board, the next steps or the turn end); false
// when `seat` is not on turn here (the board still follows).
bool FollowRemoteCardWord(GameManager& gm, int seat);
// Whether a text from `seat`'s device travelled as PlayCardWord or
// PlayTokenCell send it, and so is followed by FollowRemoteCardWord: a card
// word, or a token set by the linked-token card's holder.
bool SentAsCardWord(const GameManager& gm, int seat, std::string_view text);
// The computer's chosen card word: played, the board follows, and the
// computer decides its next step or the turn goes on; false when the word is
// not legal here.
bool PlayComputerCardWord(GameManager& gm, const std::string& word);
// The presented buildings and worker pieces are brought to the rules
// engine's position: levels raised or lowered, pieces set on their cells'
// tops, pieces the engine took off the board removed.
void FollowEngineBoard(GameManager& gm);
// The pull card: a tap on an opposing piece beside the selected worker marks
// it to be pulled into the cell the worker leaves (a second tap takes the
// mark back); true when the tap was taken so.
bool TapPullTarget(GameManager& gm, int player, int worker);
// The move text of a step of the pull card's holder: the pull of the marked
// worker where the rules engine lists it, else the plain step (and the mark
// is dropped).
std::string PullMoveText(GameManager& gm, const std::string& step);

}  // namespace card_words
}  // namespace game
