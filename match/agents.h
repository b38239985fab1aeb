#pragma once
// What a match's computer agent is (AgentKind: which search engine) and how
// strong it plays (AiLevel: time budget, depth limit and randomness). Both
// are closed sets of constants made once, looked up by name for saved
// matches, and compared by identity.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "match/search/search_base.h"
#include "classlib/json_item.h"

namespace rules {
class GameState;
}

namespace match {

// Setting keys the match writes into an agent's settings: the engines' own
// keys (the randomness key is classlib::TextConstants::kRandomnessKey).
struct AgentSettingKeys {
  static constexpr std::string_view kMaxDepth = SearchKeys::kMaxDepth;
  static constexpr std::string_view kTimeLimit = SearchKeys::kTimeLimit;
};

// One searched root move of the agent's last choice.
struct RootMoveRecord {
  int Move = -1;         // legal-move index
  int SecondCount = 0;   // positions counted below the move
  float LogScore = 0.0f; // -1 .. 1
};

// The engine behind a match's agent. The search engines are reached through
// this narrow door so that the match does not depend on their internals.
class MatchAgent {
 public:
  virtual ~MatchAgent() = default;
  virtual classlib::JsonObject DefaultSettings() const = 0;
  virtual void ApplySettings(const classlib::JsonObject& settings) = 0;
  // A legal move text of the state; the state itself is not changed.
  virtual std::string ChooseMove(SearchMonitor* monitor, rules::GameState& state,
                                 const rules::GameState* initial) = 0;
  // The root moves of the last choice, one slot per legal-move index; empty
  // slots for moves without a searched node.
  virtual std::vector<std::optional<RootMoveRecord>> RootChildren() const = 0;
};

// A search engine as an agent. A seed entry in the settings (an integer)
// seeds the engine's generator, so randomised levels can be repeated.
class SearchAgent : public MatchAgent {
 public:
  static constexpr std::string_view kSeedKey = "seed";
  explicit SearchAgent(std::unique_ptr<SearchBase> engine);
  classlib::JsonObject DefaultSettings() const override;
  void ApplySettings(const classlib::JsonObject& settings) override;
  std::string ChooseMove(SearchMonitor* monitor, rules::GameState& state,
                         const rules::GameState* initial) override;
  std::vector<std::optional<RootMoveRecord>> RootChildren() const override;
  SearchBase& Engine() { return *engine_; }

 private:
  std::unique_ptr<SearchBase> engine_;
};

// An agent that plays a uniformly drawn legal move, for tests and tools that
// need fast games.
class RandomAgent : public MatchAgent {
 public:
  static constexpr std::string_view kSeedKey = "seed";
  RandomAgent();
  classlib::JsonObject DefaultSettings() const override;
  // A seed entry (an integer) reseeds the generator.
  void ApplySettings(const classlib::JsonObject& settings) override;
  std::string ChooseMove(SearchMonitor* monitor, rules::GameState& state,
                         const rules::GameState* initial) override;
  std::vector<std::optional<RootMoveRecord>> RootChildren() const override { return {}; }

 private:
  struct Generator;
  std::shared_ptr<Generator> random_;
};

class AgentKind {
 public:
  AgentKind(const AgentKind&) = delete;
  AgentKind& operator=(const AgentKind&) = delete;

  // Kind 0 is SearchEngineTwo (iterative alpha-beta, the levels' engine), kind 1 the
  // aspiration engine.
  static const AgentKind& Kind0();
  static const AgentKind& Kind1();
  static const AgentKind& Of(int index);  // IndexOutOfRangeError outside 0..1
  // KeyNotFoundError for a text that names no kind.
  static const AgentKind& ByName(std::string_view name);
  static const AgentKind* Find(std::string_view name);

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  // A new engine of this kind.
  std::unique_ptr<MatchAgent> CreateAgent() const;

 private:
  AgentKind(int index, std::string name) : index_(index), name_(std::move(name)) {}
  int index_;
  std::string name_;
};

class AiLevel {
 public:
  static constexpr int kCount = 8;
  AiLevel(const AiLevel&) = delete;
  AiLevel& operator=(const AiLevel&) = delete;

  // Level 0 (weakest) to 7 (strongest); IndexOutOfRangeError outside.
  static const AiLevel& Level(int index);
  static std::span<const AiLevel* const> All();
  // Every level has a name, so a match saved at any level loads again.
  // KeyNotFoundError for a text that names no level.
  static const AiLevel& ByName(std::string_view name);
  static const AiLevel* Find(std::string_view name);

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  double TimeLimit() const { return timeLimit_; }  // seconds, -1 none
  int MaxDepth() const { return maxDepth_; }       // -1 none
  int Randomness() const { return randomness_; }   // percent

 private:
  AiLevel(int index, std::string name, double timeLimit, int maxDepth, int randomness)
      : index_(index), name_(std::move(name)), timeLimit_(timeLimit), maxDepth_(maxDepth),
        randomness_(randomness) {}
  int index_;
  std::string name_;
  double timeLimit_;
  int maxDepth_;
  int randomness_;
};

}  // namespace match
