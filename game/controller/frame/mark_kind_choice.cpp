/*
 * Turns the rules engine's legal set-up texts into a list of mark prefixes and decides which
 * prefix a cell tap uses. OfferedKinds first asks PersonChooses whether a person of this device is
 * to choose, then filters the texts through IsCellMarkText. CurrentKind and Choose rebuild that
 * list on every call, so a stored choice counts only while the present position still offers it.
 * The choice itself is the one thing kept between calls, in a component on the controller's
 * object.
 */
#include "game/controller/frame/mark_kind_choice.h"

#include <algorithm>
#include <cctype>

#include "game/controller/game_manager.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game::mark_kind_choice {

namespace {

platform::Ref<MarkKindState> StateOf(GameManager& gm, bool make) {
  platform::Ref<MarkKindState> s = gm.gameObject()->GetComponent<MarkKindState>();
  if (s == nullptr && make) s = gm.gameObject()->AddComponent<MarkKindState>();
  return s;
}

// A person of this device makes the engine's set-up choice now.
bool PersonChooses(GameManager& gm) {
  if (gm.Links().match == nullptr || gm.Seats().isGameOver) return false;
  const rules::GameState* state = gm.Links().match->CurrentState();
  if (state == nullptr || state->Phase == nullptr || !state->Phase->Is(rules::PhaseId::SETUP_CHOICE)) return false;
  // The engine counts players from 1 and the board from 0, so player 2 is looked up at index 1.
  const int r = state->GetCurrentPlayer() - 1;
  if (r < 0 || static_cast<std::size_t>(r) >= gm.Board().players.size()) return false;
  if (gm.Board().players[static_cast<std::size_t>(r)].isComputer) return false;
  return !gm.Seats().isOnline || r == gm.Seats().localPlayer;
}

}  // namespace

bool IsCellMarkText(const std::string& t, std::string* prefix) {
  const std::string_view open = rules::texts::kTokenOpen;
  const std::string_view close = rules::texts::kTokenClose;
  // The 3 is the least that must remain beside the tokens: one character of kind name and two of
  // cell. "[ring]:b3" splits into the head "[ring]:" and the cell "b3".
  if (t.size() < open.size() + close.size() + 3 || !t.starts_with(open)) return false;
  const std::string_view cell = std::string_view(t).substr(t.size() - 2);
  if (cell[0] < 'a' || cell[0] > 'e' || cell[1] < '1' || cell[1] > '5') return false;
  const std::string_view head = std::string_view(t).substr(0, t.size() - 2);
  if (!head.ends_with(close) || head.size() <= open.size() + close.size()) return false;
  if (prefix != nullptr) *prefix = std::string(head);
  return true;
}

std::vector<std::string> OfferedKinds(GameManager& gm) {
  std::vector<std::string> kinds;
  if (!PersonChooses(gm)) return kinds;
  for (const match::LegalMoveText& legal : gm.Links().match->GetLegalMoveTexts()) {
    std::string prefix;
    // The linear search drops repeats but keeps the engine's order: ring on a1, bar on a1, ring on
    // a2 gives ring, bar.
    if (IsCellMarkText(legal.Text, &prefix) && std::find(kinds.begin(), kinds.end(), prefix) == kinds.end())
      kinds.push_back(prefix);
  }
  return kinds;
}

std::string CurrentKind(GameManager& gm) {
  const std::vector<std::string> kinds = OfferedKinds(gm);
  if (kinds.empty()) return {};
  const platform::Ref<MarkKindState> s = StateOf(gm, false);
  // A choice no longer offered is passed over, not erased, so it applies again if its kind returns
  // to the list.
  if (s != nullptr && std::find(kinds.begin(), kinds.end(), s->chosen) != kinds.end()) return s->chosen;
  return kinds.front();
}

void Choose(GameManager& gm, const std::string& prefix) {
  const std::vector<std::string> kinds = OfferedKinds(gm);
  const bool listed = std::find(kinds.begin(), kinds.end(), prefix) != kinds.end();
  // The component is added only for a listed prefix; going back to the default never creates one.
  if (platform::Ref<MarkKindState> s = StateOf(gm, listed)) s->chosen = listed ? prefix : std::string();
}

std::string KindLabel(const std::string& prefix) {
  const std::string_view open = rules::texts::kTokenOpen;
  const std::string_view close = rules::texts::kTokenClose;
  // Anything too short to hold a name comes back unchanged, which also guarantees that name[0]
  // below exists.
  if (prefix.size() <= open.size() + close.size()) return prefix;
  std::string name = prefix.substr(open.size(), prefix.size() - open.size() - close.size());
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace game::mark_kind_choice
