// The computer's choices (the bridge's choice for a mode, with seeded
// searches) on a fixed set of positions, kept as they are: a change that
// makes the decisions faster must leave what they choose alone. The modes
// pinned are those whose searches stop at a depth; the timed modes stop on
// the clock, and their engine's fixed-depth choices are pinned beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/game_manager.h"
#include "match/game_match.h"
#include "rules/game_state.h"

namespace game {
namespace {

struct ChoicePin {
  const char* card0;
  const char* card1;
  std::vector<std::string> opening;
  const char* mode;
  const char* choice;
  // A decision of many seconds: checked with the soak (TOWERS_SOAK=1).
  bool slow = false;
};

std::optional<std::string> Choose(const ChoicePin& pin) {
  match::GameMatch m;
  m.SetAgentSeed(5);
  const match::AiLevel* level = AIEngineBridge::LevelOfMode(pin.mode);
  if (level == nullptr) return std::nullopt;
  auto power = [](const char* card) {
    return std::string(card).empty() ? std::nullopt : GameManager::MapCardName(card);
  };
  m.NewGame(&match::AgentKind::Kind0(), level, -1, 0, power(pin.card0), power(pin.card1), -1.0, -1.0);
  for (const std::string& text : pin.opening) m.PlayMove(text);
  return AIEngineBridge::ChooseMoveForLevel(m, *level);
}

// Openings of whole matches the computer played; each pin is a position
// along one of them.
const std::vector<std::string> kLeverOpening = {
    "d2", "c3", "b2", "c5", "c3->b4", "blok:a4", "c5->c4", "blok:d5", "b4->a4", "blok:b4", "c4->b4", "blok:c3",
    "a4->b3", "blok:c4", "done", "b2->c3", "blok:c4", "d2->d3", "blok:c4", "c3->d2", "blok:c3", "d3->d4", "blok:c3",
    "d2->c2", "dome:c3", "pass", "c2->d2", "blok:d1", "b3->a4", "blok:b3", "b4->b3", "dome:c4", "pass", "b3->b4",
    "blok:a5", "a4->a3", "blok:b2", "blok:d1"};

std::vector<std::string> Prefix(const std::vector<std::string>& texts, std::size_t n) {
  return std::vector<std::string>(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(BridgeChoices, ChoicesOnFixedPositionsStayTheSame) {
  rules::GameState::SetVerbose(false);
  const std::vector<ChoicePin> pins = {
#include "game/ai/bridge_choices.inc"
  };
  // TOWERS_PRINT_PINS=1 prints the choices as they come out now.
  const bool print = std::getenv("TOWERS_PRINT_PINS") != nullptr;
  const char* soakText = std::getenv("TOWERS_SOAK");
  const bool soak = soakText != nullptr && std::string(soakText) == "1";
  for (const ChoicePin& pin : pins) {
    if (pin.slow && !soak) continue;
    const auto t0 = std::chrono::steady_clock::now();
    const std::optional<std::string> choice = Choose(pin);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string opening;
    for (const std::string& t : pin.opening) opening += t + " ";
    if (print) {
      std::printf("%s/%s %s after %zu: %s (%.2f s)\n", pin.card0, pin.card1, pin.mode, pin.opening.size(),
                  choice.value_or("(none)").c_str(), seconds);
      continue;
    }
    SCOPED_TRACE(std::string(pin.card0) + "/" + pin.card1 + " " + pin.mode + " after " + opening);
    EXPECT_EQ(choice.value_or("(none)"), pin.choice);
  }
}

}  // namespace
}  // namespace game
