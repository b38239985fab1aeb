// The bridge rebuilt from a copy alone: no controller in the scene, only a
// match and the few values the hand-off would take.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/ai/bridge_config.h"
#include "platform/core/object.h"
#include "rules/game_state.h"

namespace game {
namespace {

using match::AgentKind;
using match::GameMatch;
using platform::GameObject;
using platform::Ref;

class BridgeRebuildTest : public ::testing::Test {
 protected:
  GameMatch own;
  Ref<AIEngineBridge> bridge;
  std::vector<std::string> logged;

  void SetUp() override {
    bridge = GameObject::New("BridgeAlone")->AddComponent<AIEngineBridge>();
    own.NewGame(&AgentKind::Kind0(), nullptr, -1, 0, std::nullopt, std::nullopt, -1.0, -1.0);
    for (const char* t : {"b2", "d4", "b4", "d2"}) own.PlayMove(t);
  }
  void TearDown() override { platform::Object::Destroy(bridge->gameObject()); }

  BridgeMatchCopy Copy(std::vector<std::optional<std::string>> powers) {
    BridgeMatchCopy copy;
    copy.match = &own;
    copy.modeText = std::string(bridge::kKindOneCharacter);
    copy.powers = std::move(powers);
    copy.log = [this](std::string_view line) { logged.emplace_back(line); };
    return copy;
  }
};

TEST_F(BridgeRebuildTest, WithoutAControllerFollowsTheCopiedMatch) {
  const std::vector<std::string> history = own.GetHistoryCopy();
  ASSERT_TRUE(bridge->RebuildMatches(bridge::kModes[1], Copy({std::nullopt, std::nullopt})));
  for (GameMatch* m : {bridge->match1.get(), bridge->match5.get(), &own}) {
    EXPECT_EQ(m->GetHistoryCopy(), history);
    EXPECT_EQ(m->GetAgentKind(), &AgentKind::Kind1());
    EXPECT_EQ(m->GetAiLevel(), AIEngineBridge::LevelOfMode(bridge::kModes[1]));
  }
  EXPECT_TRUE(logged.empty());
  EXPECT_TRUE(rules::GameState::Verbose());
}

// A copy without a match, or with a player missing, rebuilds nothing; every
// failed try reaches the copy's log.
TEST_F(BridgeRebuildTest, ACopyThatCannotBePlayedSaysSo) {
  BridgeMatchCopy none = Copy({std::nullopt, std::nullopt});
  none.match = nullptr;
  EXPECT_FALSE(bridge->RebuildMatches("", none));
  EXPECT_TRUE(bridge->match1->GetHistoryCopy().empty());
  EXPECT_FALSE(bridge->RebuildMatches("", Copy({std::nullopt})));
  EXPECT_EQ(logged.size(), static_cast<std::size_t>(bridge::kResyncTries));
  EXPECT_TRUE(rules::GameState::Verbose());
}

}  // namespace
}  // namespace game
