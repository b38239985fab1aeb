#pragma once
// Helpers shared by the card actions' source files: the forwarding of a local
// online call, the playing and logging of a move text, the end of a step, and
// the small readings of the current player, its workers and the hints.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/controller/game_manager.h"
#include "game/records/card_names.h"

namespace game::card_actions {

std::string S(std::string_view text);

// Online and local: set the waiting flag and send through the local relay;
// true when the call was taken there (the caller returns). Without a relay
// the step is neither sent nor applied: logged, the waiting flag cleared
// and the player told through the message popup.
bool ForwardWhenOnline(GameManager& gm, bool fromNetwork, std::string_view action,
                       const std::function<void(MatchRelay&)>& send);

// Plays a legal text on the match and on the computer bridge's first match,
// refreshes the pieces and writes the log line: prefix, text, status lead,
// status text, line tail. A text that is not legal is not played (logged):
// false, and nothing has changed.
bool PlayAndLog(GameManager& gm, std::string_view text, std::string_view prefix);

// The end of a step: debug text, the standard turn advance, the selection
// moved to the previous worker, then the close. The card words and the
// computer's texts played whole end their step here too.
void StepEnd(GameManager& gm, std::string_view debugText);
// Clears the step value, the pending target and the step flag, and the
// waiting flag.
void Close(GameManager& gm);

PlayerState* Current(GameManager& gm);
Worker* WorkerOf(GameManager& gm, int player, int worker);
Worker* SelectedWorker(GameManager& gm);
// The other worker of a two-worker player: 1 for 0, else 0.
inline int Other(int worker) { return worker == 0 ? 1 : 0; }
int WorkerCount(GameManager& gm, int player);
std::string_view CurrentCard(GameManager& gm);
bool CurrentIsHuman(GameManager& gm);
bool HoldsCard(GameManager& gm, cards::CardId card);

std::vector<std::string> LegalMoveTexts(GameManager& gm);
bool IsLegalText(GameManager& gm, std::string_view text);
// The legal moves are exactly the pass.
bool SinglePass(GameManager& gm);
std::string StatusText(GameManager& gm);
// 1-based number of the player to move in the match, 0 without a match.
int RulesPlayer(GameManager& gm);
// The player to move is a local human (online: this device's seat).
bool LocalHumanToMove(GameManager& gm);

// Deselect: not selected, idle. Select: SelectWorker with clear-others.
void Deselect(Worker& w);
void Select(Worker& w);
// State, then select.
void Mark(Worker& w, std::string_view state);

// The player panels shown again when the highlighted panel is not the
// rules' player to move.
void PanelResync(GameManager& gm, std::string_view debugText);
// The card panel of the player to move slides in with the text; the other
// player's panel hides.
void CardPanelUpdate(GameManager& gm, std::string_view text);
// The card indicator of the current player.
void Indicator(GameManager& gm, bool active, bool shown);
void PlaySound(std::string_view path);

// The hint object under the hint container, its label text and its image.
platform::Ref<platform::Transform> HintObject(std::string_view hint);
void SetHintLabel(std::string_view hint, const std::string& text);
void SetHintImage(std::string_view hint, const platform::Ref<platform::Sprite>& sprite);

}  // namespace game::card_actions
