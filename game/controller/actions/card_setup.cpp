// Card names and the random card set-up of a match: the one translation of a
// card name into the rules engine's power name, and the step that turns the
// players' stored card choices into the cards of the match.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/match_steps.h"
#include "platform/core/debug.h"
#include "platform/core/math.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/controller/actions/queries_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/records/card_catalog.h"
#include "game/records/setup_entry.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"

namespace game {

namespace {

std::string S(std::string_view text) { return std::string(text); }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A stored choice in the catalogue's spelling (empty when it names no card).
std::string Normalised(const std::string& stored) {
  return CardCatalog::FindCardName(ReplaceAll(stored, config::kCardChoiceFrom, config::kCardChoiceTo));
}

std::vector<const SetupEntry*> DrawableEntries() {
  std::vector<const SetupEntry*> drawable;
  const platform::Ref<platform::GameObject> object = platform::GameObject::Find(kSetupEntriesObjectName);
  const platform::Ref<SetupEntryList> list = object == nullptr ? nullptr : object->GetComponent<SetupEntryList>();
  if (list == nullptr) return drawable;
  for (const SetupEntry& entry : list->entries) {
    if (entry.available && !IsRandomEntry(entry)) drawable.push_back(&entry);
  }
  return drawable;
}

// One draw among the drawable entries, upper-cased; nothing when there is
// none to draw.
std::optional<std::string> DrawCard() {
  const std::vector<const SetupEntry*> drawable = DrawableEntries();
  platform::Debug::Log(S(config::kLogPoolSize) + std::to_string(drawable.size()));
  if (drawable.empty()) return std::nullopt;
  const int r = platform::Random::Range(0, static_cast<int>(drawable.size()));
  platform::Debug::Log(S(config::kLogDrawIndex) + std::to_string(r));
  return Upper(drawable[static_cast<std::size_t>(r)]->name);
}

}  // namespace

std::optional<std::string> GameManager::MapCardName(std::string_view card) {
  // A catalogue card plays with the power of the same name (exact text); the
  // option card and names outside the catalogue have none.
  const int index = CatalogIndexOf(card);
  if (index < 0 || card.empty()) return std::nullopt;
  if (kCardRows[static_cast<std::size_t>(index)].powerRawName.empty()) return std::nullopt;
  return std::string(card);
}

// Resolves the stored choice of player `p` (0 or 1) into its card. Returns
// whether the card was drawn (the choice was the random marker).
bool GameManager::ActionSteps::ResolveCardChoice(GameManager& gm, int p) {
  const std::string key = S(p == 0 ? config::kCardKeyFirst : config::kCardKeySecond);
  PlayerState& player = gm.board.players[static_cast<std::size_t>(p)];
  const std::string stored = app::ProtectedPrefs::GetString(key);
  if (stored.empty()) return false;
  if (stored != config::kRandomCardMarker) {
    player.cardName = Normalised(stored);
    platform::Debug::Log(S(p == 0 ? config::kLogFixedCard1 : config::kLogFixedCard2) + player.cardName);
    return false;
  }
  const std::optional<std::string> drawn = DrawCard();
  if (!drawn) {
    // Nothing to draw: the card stays as it is.
    platform::Debug::LogWarning(S(config::kLogNoDrawableCard) + player.cardName);
    return false;
  }
  if (const platform::Ref<MatchRelay> relay = FindMatchRelay()) relay->CallCmdStoreCardChoice(key, *drawn);
  app::ProtectedPrefs::SetString(key, *drawn);
  player.cardName = Normalised(app::ProtectedPrefs::GetString(key));
  platform::Debug::Log(S(p == 0 ? config::kLogDrawnCard1 : config::kLogDrawnCard2) + player.cardName);
  return true;
}

void GameManager::ResolveRandomCards() {
  if (board.players.size() < 2) {
    platform::Debug::LogWarning("card set-up: fewer than two players");
    return;
  }
  const int count = std::min(scene.playerCount, static_cast<int>(board.players.size()));
  for (int p = 0; p < count; ++p) {
    platform::Debug::Log(S(config::kLogStoredChoices) + app::ProtectedPrefs::GetString(S(config::kCardKeyFirst)) +
                         ", " + app::ProtectedPrefs::GetString(S(config::kCardKeySecond)));
    PlayerState& player = board.players[static_cast<std::size_t>(p)];
    if (p == 0) {
      ActionSteps::ResolveCardChoice(*this, 0);
    } else if (p == 1) {
      // The second card must suit the first. A drawn card that does not is
      // drawn again, a bounded number of times; a fixed choice is kept as it is.
      const std::string& first = board.players[0].cardName;
      for (int attempt = 0;; ++attempt) {
        const bool drawn = ActionSteps::ResolveCardChoice(*this, 1);
        if (CardCatalog::AreCardsCompatible(first, player.cardName)) break;
        if (!drawn) break;
        if (attempt + 1 >= config::kMaxCompatibleDraws) {
          platform::Debug::LogWarning(S(config::kLogKeptIncompatible) + player.cardName);
          break;
        }
        platform::Debug::Log(S(config::kLogIncompatibleDraw) + player.cardName);
        app::ProtectedPrefs::SetString(S(config::kCardKeySecond), S(config::kRandomCardMarker));
        player.cardName.clear();
      }
    }
    // Card-specific set-up.
    player.secondCardName = player.cardName;
    platform::Debug::Log(S(config::kLogCardSet) + player.cardName);
    if (cards::Is(player.cardName, cards::TransparentWorkersCard)) cardRules.transparentWorkersHolder = p;
    if (cards::Is(player.cardName, cards::WinCellClaimCard)) cardRules.zoneCardHolder = p;
    if (cards::Is(player.cardName, cards::CounterHintCard)) cardRules.cardCounter[static_cast<std::size_t>(p)] = 2;
    if (cards::Is(player.cardName, cards::MarkedTargetCard)) SetThreeWorkerSlots(p, false);
    if (cards::Is(player.cardName, cards::ThreeWorkerCard)) SetThreeWorkerSlots(p, false);
    if (cards::Is(player.cardName, cards::WinCellClaimCard)) SetThreeWorkerSlots(p, false);
    if (cards::Is(player.secondCardName, cards::OptionSelectCard)) {
      MatchSteps::DrawOptionPoolCards(*this);
      ++cardRules.optionIndex;
      const CardOptionList& options = cardRules.slotEntries;
      if (options != nullptr && cardRules.optionIndex >= 0 &&
          static_cast<std::size_t>(cardRules.optionIndex) < options->size()) {
        player.cardName = (*options)[static_cast<std::size_t>(cardRules.optionIndex)].cardName;
      }
    }
  }
  ActionSteps::WritePlayersBox(*this);
}

void GameManager::ActionSteps::WritePlayersBox(GameManager& gm) {
  MatchLogWriter& log = logWriter();
  log.Write(config::kLogRuleLine);
  // Every player of the match has a line, a third one too.
  const int count = std::min(std::max(gm.scene.playerCount, 2), static_cast<int>(gm.board.players.size()));
  for (int p = 0; p < count; ++p) {
    const PlayerState& player = gm.board.players[static_cast<std::size_t>(p)];
    // The first two players' types have their own keys; a later player's
    // type is its stored computer level.
    const std::string typeKey = p == 0   ? S(config::kPlayerTypeKey1)
                                : p == 1 ? S(config::kPlayerTypeKey2)
                                         : S(config::kPlayerTag) + std::to_string(p + 1) +
                                               S(config::card_actions::kComputerModeKeySuffix);
    const std::string type = player.isComputer ? app::ProtectedPrefs::GetString(typeKey) : S(cards::DefaultCard.name());
    const std::string label = p == 0   ? S(config::kSetupLogLabel1)
                              : p == 1 ? S(config::kSetupLogLabel2)
                                       : S(config::kSetupLogLabelLead) + std::to_string(p + 1) + S(config::kSetupLogLabelTail);
    std::string line = label + player.cardName + S(config::kSetupTypeLead) + type + S(config::kSetupTypeTail);
    if (line.size() < config::kFillerText.size()) line += config::kFillerText.substr(0, config::kFillerText.size() - line.size());
    line += config::kLineBreakText;
    log.Write(line);
  }
  log.Write(config::kLogRuleLine);
}

}  // namespace game
