// The match's news line (whose turn it is, who won) in a match of three: the
// third player's panel stands in the top middle where the line stands in a
// match of two, so the line moves below it; no word of the panel or of the
// power summary under it lies under the line's words.
#include <gtest/gtest.h>

#include <string>

#include "game/board/player_hud.h"
#include "game/controller/game_manager.h"
#include "game/scenes/match_scene.h"
#include "game/testing/scene_driver.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/render/draw_list.h"
#include "game/model/support_refs.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Rect;

bool Meet(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST(NewsLine, InAMatchOfThreeItsWordsStandClearOfTheThirdPlayersPanel) {
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{750, 1334}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    platform::testing::ScopedEngine engine;
    platform::Screen::SetResolution(width, height, false);
    testing::MatchSceneDriver::StoreOfflineMatchSettings();
    testing::MatchSceneDriver::StoreThirdPlayer();
    testing::MatchSceneDriver driver;
    ASSERT_TRUE(driver.Load());
    platform::Engine::RunFrames(30);
    const auto* hud = dynamic_cast<PlayerHud*>(driver.gm().Support().hud.get());
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->playerThreePanel->activeInHierarchy());
    const auto line = GameObject::Find(scenes::kPlayerInfoLabelName)->GetComponent<platform::Text>();
    line->set_text("Player 3 (Cal): to place a worker");
    platform::Engine::RunFrames(2);
    const Rect words = platform::render::ShownTextBounds(*line);
    ASSERT_GT(words.width, 0.0f);
    int texts = 0;
    for (const auto& text : hud->playerThreePanel->GetComponentsInChildren<platform::Text>()) {
      const Rect other = platform::render::ShownTextBounds(*text);
      if (other.width <= 0.0f) continue;
      ++texts;
      EXPECT_FALSE(Meet(words, other)) << text->gameObject()->name() << " \"" << text->text() << "\"";
    }
    EXPECT_GE(texts, 2);  // the name and the power summary at least
  }
}

}  // namespace
}  // namespace game
