/*
 * Plays whole matches straight on the rules match, with no controller or screen involved, and
 * reads run options from the environment. ForEachPowerCard walks the card table and hands the
 * picked names to a callback, which can pass them to PlayCardMatch. That function makes a new
 * match on every call, then alternates between taking a snapshot, asking the caller for a text and
 * playing it, and returns just a record of how the match ended.
 */
#include "game/testing/card_matches.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "game/ai/bridge_config.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"

namespace game::testing {

std::vector<std::string> ListFromEnv(const char* key) {
  std::vector<std::string> out;
  const char* text = std::getenv(key);
  if (text == nullptr) return out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    // Empty items are dropped but spaces are kept: "a,,b" gives a and b, while "a, b" gives a
    // second item that starts with a space.
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

bool Picked(const std::vector<std::string>& list, std::string_view name) {
  return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
}

int IntFromEnv(const char* key, int fallback) {
  const char* text = std::getenv(key);
  // atoi gives 0 for text that is no number, so "abc" and "-5" both become 1; the fallback serves
  // an unset variable only.
  return text != nullptr ? std::max(1, std::atoi(text)) : fallback;
}

bool FlagFromEnv(const char* key) {
  const char* text = std::getenv(key);
  return text != nullptr && std::string_view(text) == "1";
}

void ForEachPowerCard(const std::vector<std::string>& picked, const std::function<void(const std::string&)>& each) {
  for (const CardRow& row : kCardRows) {
    if (!row.powerRawName.empty() && Picked(picked, row.name)) each(std::string(row.name));
  }
}

CardMatchEnd PlayCardMatch(
    const std::string& card, const std::string& other, const match::AiLevel* level, int seed, int maxPlies,
    const std::function<std::optional<std::string>(match::GameMatch&, const match::GameSnapshot&)>& choose,
    const std::function<bool(const match::GameMatch&)>& goOn) {
  match::GameMatch m;
  m.SetAgentSeed(seed);
  m.NewGame(&match::AgentKind::Kind0(), level, -1, 0, GameManager::MapCardName(card),
            other.empty() ? std::nullopt : GameManager::MapCardName(other), -1.0, -1.0);
  CardMatchEnd end;
  for (; end.plies < maxPlies; ++end.plies) {
    const match::GameSnapshot s = m.GetSnapshot();
    if (s.Winner != 0) {
      end.kind = CardMatchEnd::Kind::kWon;
      end.winner = s.Winner;
      return end;
    }
    const std::optional<std::string> move = choose(m, s);
    if (!move || *move == bridge::kFallbackText || !m.IsLegal(*move)) {
      end.kind = CardMatchEnd::Kind::kNoMove;
      end.mover = s.CurrentPlayer;
      return end;
    }
    m.PlayMove(*move);
    if (goOn && !goOn(m)) {
      // Returning here skips the loop's own increment, so the text just played has to be counted
      // by hand.
      ++end.plies;
      end.kind = CardMatchEnd::Kind::kStopped;
      return end;
    }
  }
  end.kind = CardMatchEnd::Kind::kPlyCap;
  return end;
}

}  // namespace game::testing
