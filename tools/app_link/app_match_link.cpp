/*
 * Adapts match::GameMatch to the application manager's MatchHandle interface.
 * InstallMatchLayerLink registers a link of two callables; the manager calls newMatch for a
 * handle, which owns one GameMatch and forwards its calls there. The benchmark goes round the
 * handles and plays on a SelfPlayHarness of its own.
 */
#include "tools/app_link/app_match_link.h"

#include "match/agents.h"
#include "match/game_match.h"
#include "match/self_play.h"
#include "rules/game_state.h"
#include "rules/views/move_hints.h"

namespace tools {
namespace {

// An empty name means no power, so "" becomes nullopt while "Plain" goes on as a name.
std::optional<std::string> PowerOrNone(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return name;
}

class GameMatchHandle : public app::MatchHandle {
 public:
  void NewGameDefault(int agentKind, int level, int maxDepth, const std::string& power1, const std::string& power2,
                      double agentTime) override {
    // A negative level is passed on as a null level instead of being looked up: -1 gives nullptr,
    // 3 the entry of level 3.
    const match::AiLevel* aiLevel = level < 0 ? nullptr : &match::AiLevel::Level(level);
    match_.NewGameDefault(&match::AgentKind::Of(agentKind), aiLevel, maxDepth, PowerOrNone(power1),
                          PowerOrNone(power2), agentTime);
  }
  // An illegal text throws classlib::NotSupportedError and leaves the match as it was.
  void PlayMove(const std::string& text) override { match_.PlayMove(text); }
  std::vector<std::string> LegalMoveTexts() override {
    std::vector<std::string> texts;
    for (const match::LegalMoveText& legal : match_.GetLegalMoveTexts()) texts.push_back(legal.Text);
    return texts;
  }
  std::optional<std::string> RequestAgentMove() override { return match_.RequestAgentMove(); }
  // Zero while the game goes on and the player's number after a win; a game that ends without a
  // winner also gives a non-zero code.
  int WinnerCode() override { return match_.GetSnapshot().Winner; }
  std::string StatusText() override { return match_.GetSnapshot().StatusText; }
  std::string StateDescription() override {
    const rules::GameState* state = match_.CurrentState();
    // Without a current state the description is empty.
    return state == nullptr ? std::string() : state->DebugText();
  }
  int CurrentPlayer() override { return match_.GetSnapshot().CurrentPlayer; }
  std::vector<std::string> History() override { return match_.GetHistoryCopy(); }
  std::vector<std::string> ContinuingSteps(int player, const std::string& partial) override {
    return match_.GetMoveHints(player, partial).Continuing;
  }
  std::vector<std::string> PickRandomPowerPair(const std::string& filter, int seed, double lo, double hi) override {
    return match_.PickRandomPowerPair(filter, seed, lo, hi);
  }

 private:
  match::GameMatch match_;
};

}  // namespace

std::unique_ptr<app::MatchHandle> NewMatchHandle() { return std::make_unique<GameMatchHandle>(); }

app::MatchLayerLink MakeMatchLayerLink() {
  app::MatchLayerLink link;
  link.newMatch = &NewMatchHandle;
  link.runBenchmark = [](int agentKind, int games, int depth, const std::string& power) {
    match::SelfPlayHarness harness;
    // Both sides get the same power, and Rate is read only after Run has played the games.
    harness.Run(match::AgentKind::Of(agentKind), games, depth, power, power);
    return harness.Rate();
  };
  return link;
}

void InstallMatchLayerLink() { app::SetMatchLayerLink(MakeMatchLayerLink()); }

}  // namespace tools
