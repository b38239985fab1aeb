/*
 * Puts a replayed match into the caller's slot for the lifetime of an AiSearchLine and moves it
 * along with the search. PlayStep and PlayBuild turn cells into candidate texts, PlayListed plays
 * the first one the rules engine lists and keeps a snapshot from before it, and Undo returns to
 * the latest snapshot. Call Undo once for each play that returned true, newest first; after a
 * refused play it would take back an earlier step.
 */
#include "game/ai/search_line.h"

#include <string_view>

#include "app/protected_prefs.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "platform/core/debug.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "app/pref_names.h"
#include "game/ai/search_analyzer.h"

namespace game {

namespace {

// The scratch engine of the copy: it is never asked for a move.
constexpr int kLineMaxDepth = 2;
constexpr double kLineAgentTime = 0.1;

// A board cell, x and y in -2..2.
constexpr bool OnBoard(int x, int y) { return x >= -2 && x <= 2 && y >= -2 && y <= 2; }

// Shifts -2..2 to the analyzer's 0..4 before naming: (0,0) becomes c3.
std::string Name(int x, int y) {
  return SearchAnalyzer::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
}

// The rules engine's progress log, off for the scope and then as it was.
class QuietRules {
 public:
  QuietRules() : was_(rules::GameState::Verbose()) { rules::GameState::SetVerbose(false); }
  ~QuietRules() { rules::GameState::SetVerbose(was_); }
  // A copy would restore the log setting a second time, possibly after someone else had changed
  // it.
  QuietRules(const QuietRules&) = delete;
  QuietRules& operator=(const QuietRules&) = delete;

 private:
  bool was_;
};

}  // namespace

AiSearchLine::AiSearchLine(std::unique_ptr<match::GameMatch>& live,
                           const std::vector<std::optional<std::string>>& powers)
    : slot_(live) {
  if (live == nullptr || powers.size() < 2) return;
  const QuietRules quiet;
  try {
    // Built in a local first, so an error on the way leaves the live match in its slot.
    auto line = std::make_unique<match::GameMatch>();
    const std::string key(app::prefs::kTimePerMoveKey);
    const double timePerMove = app::ProtectedPrefs::HasKey(key) ? app::ProtectedPrefs::GetFloat(key) : -1.0;
    line->SetPlayerCount(live->PlayerCount());
    line->NewGame(&match::AgentKind::Kind0(), nullptr, kLineMaxDepth, 0, powers[0], powers[1], timePerMove,
                  kLineAgentTime);
    line->ReplayMoves(live->GetHistoryCopy());
    // The line starts where the live match stands (also a position set up
    // without a history).
    if (live->CurrentState() != nullptr) line->SetCurrentStateCopy(*live->CurrentState());
    // The live match has to be moved out before the slot is overwritten, or the assignment would
    // destroy it. From here on active() is true.
    copy_ = std::move(live);
    live = std::move(line);
  } catch (const classlib::Error& error) {
    // The checks then answer for the presented position throughout.
    platform::Debug::LogError("computer search: the match does not replay: " + classlib::ErrorText(error));
    copy_.reset();
  }
}

AiSearchLine::~AiSearchLine() {
  // Assigning also destroys the scratch match. The slot is held by reference and must outlive this
  // object.
  if (copy_ != nullptr) slot_ = std::move(copy_);
}

bool AiSearchLine::PlayListed(const std::vector<std::string>& candidates) {
  // While the line is inactive the slot may hold the live match, and playing here would change the
  // real game.
  if (!active() || slot_ == nullptr || slot_->CurrentState() == nullptr) return false;
  match::GameMatch& line = *slot_;
  const QuietRules quiet;
  const std::vector<match::LegalMoveText> legal = line.GetLegalMoveTexts();
  // Candidates form the outer loop, so their order decides when several are listed.
  for (const std::string& candidate : candidates) {
    for (const match::LegalMoveText& l : legal) {
      if (l.Text != candidate) continue;
      try {
        // The snapshot is taken before the text is played and stored only after it succeeds, which
        // keeps saved_ and played_ the same length.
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

bool AiSearchLine::PlayStep(int fx, int fy, int tx, int ty) {
  if (!OnBoard(fx, fy) || !OnBoard(tx, ty)) return false;
  return PlayListed({Name(fx, fy) + rules::texts::kStepSeparator + Name(tx, ty)});
}

bool AiSearchLine::PlayBuild(int x, int y, bool dome, int builderX, int builderY) {
  if (!OnBoard(x, y)) return false;
  const std::string cell = Name(x, y);
  const std::string block = std::string(rules::texts::kBlockPrefix) + cell;
  const std::string domed = std::string(rules::texts::kDomePrefix) + cell;
  // A builder off the board, such as an unset cell, leaves this empty; the last two candidates
  // then just repeat the first two.
  const std::string by =
      OnBoard(builderX, builderY) ? std::string(rules::texts::kSecondCellSeparator) + Name(builderX, builderY) : "";
  if (dome) return PlayListed({domed, block, domed + by, block + by});
  return PlayListed({block, domed, block + by, domed + by});
}

void AiSearchLine::Undo() {
  if (saved_.empty() || slot_ == nullptr) return;
  slot_->SetCurrentStateCopy(*saved_.back());
  saved_.pop_back();
  played_.pop_back();
}

}  // namespace game
