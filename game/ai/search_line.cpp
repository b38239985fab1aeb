#include "game/ai/search_line.h"

#include <string_view>

#include "app/protected_prefs.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "platform/core/debug.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/game_manager.h"

namespace game {

namespace {

std::string Name(int x, int y) {
  return GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

// The rules engine's progress log, off for the scope and then as it was.
class QuietRules {
 public:
  QuietRules() : was_(rules::GameState::Verbose()) { rules::GameState::SetVerbose(false); }
  ~QuietRules() { rules::GameState::SetVerbose(was_); }
  QuietRules(const QuietRules&) = delete;
  QuietRules& operator=(const QuietRules&) = delete;

 private:
  bool was_;
};

}  // namespace

AiSearchLine::AiSearchLine(GameManager& gm) : gm_(gm) {
  if (gm.links.match == nullptr || gm.board.players.size() < 2) return;
  const QuietRules quiet;
  try {
    auto line = std::make_unique<match::GameMatch>();
    const std::string key(config::kTimePerMoveKey);
    const double timePerMove = app::ProtectedPrefs::HasKey(key) ? app::ProtectedPrefs::GetFloat(key) : -1.0;
    line->SetPlayerCount(gm.links.match->PlayerCount());
    line->NewGame(&match::AgentKind::Kind0(), nullptr, config::kScratchMaxDepth, 0,
                  GameManager::MapCardName(gm.board.players[0].cardName),
                  GameManager::MapCardName(gm.board.players[1].cardName), timePerMove, config::kScratchAgentTime);
    line->ReplayMoves(gm.links.match->GetHistoryCopy());
    // The line starts where the live match stands (also a position set up
    // without a history).
    if (gm.links.match->CurrentState() != nullptr) line->SetCurrentStateCopy(*gm.links.match->CurrentState());
    copy_ = std::move(gm.links.match);
    gm.links.match = std::move(line);
  } catch (const classlib::Error& error) {
    // The checks then answer for the presented position throughout.
    platform::Debug::LogError("computer search: the match does not replay: " + classlib::ErrorText(error));
    copy_.reset();
  }
}

AiSearchLine::~AiSearchLine() {
  if (copy_ != nullptr) gm_.links.match = std::move(copy_);
}

bool AiSearchLine::PlayListed(const std::vector<std::string>& candidates) {
  if (!active() || gm_.links.match == nullptr || gm_.links.match->CurrentState() == nullptr) return false;
  match::GameMatch& line = *gm_.links.match;
  const QuietRules quiet;
  const std::vector<match::LegalMoveText> legal = line.GetLegalMoveTexts();
  for (const std::string& candidate : candidates) {
    for (const match::LegalMoveText& l : legal) {
      if (l.Text != candidate) continue;
      try {
        auto before = std::make_unique<rules::GameState>(*line.CurrentState());
        line.ValidateMove(*line.CurrentState(), l.Text);
        saved_.push_back(std::move(before));
        played_.push_back(l.Text);
        return true;
      } catch (const classlib::Error& error) {
        platform::Debug::LogError("computer search: a listed text does not play: " + classlib::ErrorText(error));
        return false;
      }
    }
  }
  return false;
}

std::vector<std::string> AiSearchLine::PlayFirstLegalTurn(int player, int maxTexts) {
  std::vector<std::string> texts;
  for (int k = 0; k < maxTexts && active() && gm_.links.match != nullptr; ++k) {
    const match::GameSnapshot snapshot = gm_.links.match->GetSnapshot();
    if (snapshot.Winner != 0 || snapshot.CurrentPlayer != player + 1) break;
    const std::vector<match::LegalMoveText> legal = gm_.links.match->GetLegalMoveTexts();
    if (legal.empty() || !PlayListed({legal.front().Text})) break;
    texts.push_back(legal.front().Text);
  }
  return texts;
}

bool AiSearchLine::PlayStep(int fx, int fy, int tx, int ty) {
  if (!IsOnBoard(fx, fy) || !IsOnBoard(tx, ty)) return false;
  return PlayListed({Name(fx, fy) + rules::texts::kStepSeparator + Name(tx, ty)});
}

bool AiSearchLine::PlayBuild(int x, int y, bool dome, int builderX, int builderY) {
  if (!IsOnBoard(x, y)) return false;
  const std::string cell = Name(x, y);
  const std::string block = std::string(rules::texts::kBlockPrefix) + cell;
  const std::string domed = std::string(rules::texts::kDomePrefix) + cell;
  const std::string by =
      IsOnBoard(builderX, builderY) ? std::string(rules::texts::kSecondCellSeparator) + Name(builderX, builderY) : "";
  if (dome) return PlayListed({domed, block, domed + by, block + by});
  return PlayListed({block, domed, block + by, domed + by});
}

void AiSearchLine::Undo() {
  if (saved_.empty() || gm_.links.match == nullptr) return;
  gm_.links.match->SetCurrentStateCopy(*saved_.back());
  saved_.pop_back();
  played_.pop_back();
}

}  // namespace game
