/*
 * Puts the computer players behind one interface and holds the fixed tables of agent kinds and
 * playing levels. A kind creates an agent; settings and an optional seed are then applied to it
 * before it is asked for a move. The search agent forwards to the engine it owns and turns the
 * engine's root node into plain records, while the random agent draws from its own generator.
 * Kinds and levels are built once on first use and handed out by reference, so their addresses can
 * be compared.
 */
#include "match/agents.h"

#include "classlib/errors.h"
#include "classlib/system_random.h"
#include "classlib/json_value.h"
#include "match/search/search_engine_one.h"
#include "match/search/search_engine_two.h"
#include "classlib/number_formats.h"
#include "rules/game_state.h"

namespace match {

// --- SearchAgent -------------------------------------------------------------------

SearchAgent::SearchAgent(std::unique_ptr<SearchBase> engine) : engine_(std::move(engine)) {
  // The other methods use the engine without a check, so a null one has to be refused here.
  if (!engine_) throw classlib::NullReferenceError("a search agent needs an engine");
}

classlib::JsonObject SearchAgent::DefaultSettings() const { return engine_->DefaultSettings(); }

void SearchAgent::ApplySettings(const classlib::JsonObject& settings) {
  // The engine gets the whole settings object first, and the seed is applied after that. A seed
  // that doesn't read as a 32-bit integer is passed over without an error.
  engine_->ApplySettings(classlib::JsonItem(settings));
  const classlib::JsonItem* seed = settings.Find(kSeedKey);
  if (seed != nullptr) {
    if (auto value = seed->ReadInt32()) engine_->SetSeed(*value);
  }
}

std::string SearchAgent::ChooseMove(SearchMonitor* monitor, rules::GameState& state,
                                    const rules::GameState* initial) {
  return engine_->ChooseMove(monitor, state, initial);
}

// Copies the children in order and keeps an empty slot for a missing one, so a position in the
// result is still the legal-move index. Children of node, none, node give three slots with the
// middle one empty. Without a root the result is empty.
std::vector<std::optional<RootMoveRecord>> SearchAgent::RootChildren() const {
  std::vector<std::optional<RootMoveRecord>> out;
  SearchNode* root = engine_->Root();
  if (root == nullptr) return out;
  for (const auto& child : root->Children()) {
    if (!child) {
      out.emplace_back();
    } else {
      out.push_back(RootMoveRecord{child->Move(), child->SecondCount(), child->LogScore()});
    }
  }
  return out;
}

// --- RandomAgent ---------------------------------------------------------------

struct RandomAgent::Generator {
  classlib::SystemRandom random;
};

// The generator is held by a shared pointer, so a copy of this agent draws from the same sequence.
RandomAgent::RandomAgent() : random_(std::make_shared<Generator>()) {}

classlib::JsonObject RandomAgent::DefaultSettings() const {
  classlib::JsonObject d;
  d.Set(AgentSettingKeys::kTimeLimit, classlib::JsonItem(1.0));
  d.Set(AgentSettingKeys::kMaxDepth, classlib::JsonItem(-1));
  d.Set(classlib::TextConstants::kRandomnessKey, classlib::JsonItem(0));
  return d;
}

void RandomAgent::ApplySettings(const classlib::JsonObject& settings) {
  const classlib::JsonItem* seed = settings.Find(kSeedKey);
  if (seed != nullptr) {
    // Replaces the whole generator, so applying the same seed again restarts the same sequence of
    // draws.
    if (auto value = seed->ReadInt32()) random_->random = classlib::SystemRandom(*value);
  }
}

std::string RandomAgent::ChooseMove(SearchMonitor* /*monitor*/, rules::GameState& state,
                                    const rules::GameState* /*initial*/) {
  const int count = state.LegalMoveCount();
  if (count <= 0) throw classlib::InvalidOperationError("the position has no legal move");
  // Next gives a number from 0 up to but not including the count: with three legal moves 0, 1 or
  // 2. The check above keeps a finished game from reaching the draw.
  return state.MoveText(random_->random.Next(count));
}

// --- AgentKind -------------------------------------------------------------------

const AgentKind& AgentKind::Kind0() {
  // A local static is built on the first call, once even with several threads, and keeps its
  // address to the end of the program.
  static const AgentKind kind(0, "iterative");
  return kind;
}

const AgentKind& AgentKind::Kind1() {
  static const AgentKind kind(1, "aspiration");
  return kind;
}

const AgentKind& AgentKind::Of(int index) {
  if (index == 0) return Kind0();
  if (index == 1) return Kind1();
  throw classlib::IndexOutOfRangeError("no agent kind " + std::to_string(index));
}

// Names are compared exactly, including case. An unknown name gives null here, while ByName turns
// that into an error.
const AgentKind* AgentKind::Find(std::string_view name) {
  // Entered kind 1 first, as the saved matches have always looked them up.
  for (const AgentKind* k : {&Kind1(), &Kind0()}) {
    if (k->Name() == name) return k;
  }
  return nullptr;
}

const AgentKind& AgentKind::ByName(std::string_view name) {
  const AgentKind* k = Find(name);
  if (k == nullptr) throw classlib::KeyNotFoundError("no agent kind named '" + std::string(name) + "'");
  return *k;
}

std::unique_ptr<MatchAgent> AgentKind::CreateAgent() const {
  // The numbers cross: kind 0 takes SearchEngineTwo and kind 1 takes SearchEngineOne.
  if (index_ == 0) return std::make_unique<SearchAgent>(std::make_unique<SearchEngineTwo>());
  if (index_ == 1) return std::make_unique<SearchAgent>(std::make_unique<SearchEngineOne>());
  return nullptr;
}

// --- AiLevel -----------------------------------------------------------------------

std::span<const AiLevel* const> AiLevel::All() {
  // The last three values are seconds, depth and percent of randomness. Up to "hard" the depth
  // bounds the search; "expert" and "master" have no depth limit and are bounded by 0.5 and 3
  // seconds.
  static const AiLevel l0(0, "novice", -1.0, 4, 70);
  static const AiLevel l1(1, "easy", -1.0, 4, 40);
  static const AiLevel l2(2, "casual", -1.0, 4, 30);
  static const AiLevel l3(3, "medium", -1.0, 4, 0);
  static const AiLevel l4(4, "steady", -1.0, 4, 0);
  static const AiLevel l5(5, "hard", -1.0, 6, 0);
  static const AiLevel l6(6, "expert", 0.5, -1, 0);
  static const AiLevel l7(7, "master", 3.0, -1, 0);
  // Level uses its index directly on this array, so the order must follow the level numbers. With
  // fewer than kCount entries the rest would be null, and Find would dereference them.
  static const std::array<const AiLevel*, kCount> all{&l0, &l1, &l2, &l3, &l4, &l5, &l6, &l7};
  return all;
}

const AiLevel& AiLevel::Level(int index) {
  if (index < 0 || index >= kCount) {
    throw classlib::IndexOutOfRangeError("no level " + std::to_string(index));
  }
  return *All()[static_cast<std::size_t>(index)];
}

const AiLevel* AiLevel::Find(std::string_view name) {
  for (const AiLevel* l : All()) {
    if (l->Name() == name) return l;
  }
  return nullptr;
}

const AiLevel& AiLevel::ByName(std::string_view name) {
  const AiLevel* l = Find(name);
  if (l == nullptr) throw classlib::KeyNotFoundError("no level named '" + std::string(name) + "'");
  return *l;
}

}  // namespace match
