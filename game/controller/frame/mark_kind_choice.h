#pragma once
// The kind of mark a person's tap puts on a cell at the set-up. Where the
// rules engine lists more than one kind of mark for the same cells (a ring
// or a bar), the person chooses the kind first (the scene's kind buttons)
// and then taps the cell; without a choice the tap puts the kind the engine
// lists first.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace game {

class GameManager;

namespace mark_kind_choice {

// The person's chosen kind, kept on the controller's object.
class MarkKindState : public platform::MonoBehaviour {
 public:
  std::string chosen;  // a mark text's prefix ("[bar]:"); empty: the first listed
};

// Whether `text` is a mark on a cell ("[ring]:b3"); `prefix` gets "[ring]:".
bool IsCellMarkText(const std::string& text, std::string* prefix = nullptr);

// The kinds of mark (their prefixes, in the engine's order) listed for a
// person of this device who makes the set-up choice now; empty otherwise.
std::vector<std::string> OfferedKinds(GameManager& gm);

// The kind a person's cell tap puts: the chosen one while it is offered,
// else the first offered (empty when none).
std::string CurrentKind(GameManager& gm);

// Chooses the kind (a prefix OfferedKinds lists; anything else, or empty,
// goes back to the first listed).
void Choose(GameManager& gm, const std::string& prefix);

// The person's words for a kind: "[bar]:" -> "Bar".
std::string KindLabel(const std::string& prefix);

}  // namespace mark_kind_choice
}  // namespace game
