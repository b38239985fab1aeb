#pragma once
// A copy of the controller's rules-engine match that follows the line the
// analysis search (the search state's) explores. The controller's rule
// checks answer from the legal texts of its match; while a search runs, this
// copy stands in the controller's slot (handed in by the caller), and each searched move and build is played on it, so
// that the checks answer for the searched position and not only for the
// presented one. A step the copy does not list (a card's compound move) is
// not played: below it the checks answer for the last position followed.
//
// The live match is put back when the line ends (also on an error). Main
// thread only; the search is synchronous, so nothing else sees the swap.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/game_match.h"

namespace game {

class AiSearchLine {
 public:
  // Replays the live match's history on a fresh match with the players'
  // powers (in seat order, as the rules engine names them) and puts it in
  // the live match's slot. Without a live match or with fewer than two
  // players the line does nothing.
  AiSearchLine(std::unique_ptr<match::GameMatch>& live, const std::vector<std::optional<std::string>>& powers);
  ~AiSearchLine();
  AiSearchLine(const AiSearchLine&) = delete;
  AiSearchLine& operator=(const AiSearchLine&) = delete;

  bool active() const { return copy_ != nullptr; }
  // Plays the listed step from (fx, fy) to (tx, ty); true when it was listed
  // and played (then Undo takes it back).
  bool PlayStep(int fx, int fy, int tx, int ty);
  // Plays the listed build on (x, y): a dome first when `dome`, else a
  // block first, each also in its form that names the builder's cell.
  bool PlayBuild(int x, int y, bool dome, int builderX, int builderY);
  // Takes back the last played text.
  void Undo();
  // The texts played and not taken back, oldest first.
  const std::vector<std::string>& played() const { return played_; }

 private:
  bool PlayListed(const std::vector<std::string>& candidates);

  std::unique_ptr<match::GameMatch>& slot_;
  std::unique_ptr<match::GameMatch> copy_;  // the live match while the line runs
  std::vector<std::unique_ptr<rules::GameState>> saved_;
  std::vector<std::string> played_;
};

}  // namespace game
