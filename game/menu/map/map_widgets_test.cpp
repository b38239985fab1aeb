// The map widgets frame by frame: the path dot's pop-in, the stage notice's
// texts by type and its fades, the item that flies to its node and the
// reward count whose tokens fly to the refill counter.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/protected_prefs.h"
#include "app/refill_service.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_widgets.h"
#include "game/panels/reward_effects.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"

namespace game {
namespace {

namespace w = map_widgets_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view v) { return std::string(v); }
constexpr float kFrame = 1.0f / 100.0f;
// Rounds to the nearest whole frame, so a quotient just below a whole number does not lose one:
// 0.26 s runs 26 frames.
void Wait(float seconds) { Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

// The engine is a member, so it exists before SetUp chooses the base language and is new for each
// test. Setting the language here keeps the expected texts independent of a test that switches it.
class MapWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override { app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::BaseLanguage)); }
  platform::testing::ScopedEngine engine;
};

TEST_F(MapWidgetsTest, ADotAppearsAtHalfSizeOrPopsInWhileAResultIsShown) {
  struct Case {
    bool animate;
    int resultFlag;
    bool pops;
  };
  // Either condition alone must make the dot pop; only with both off does it appear at its final
  // size.
  for (const Case c : {Case{false, 0, false}, Case{true, 0, true}, Case{false, 1, true}}) {
    SCOPED_TRACE(std::to_string(c.animate) + "/" + std::to_string(c.resultFlag));
    app::ProtectedPrefs::SetInt(S(map_config::kStageResultKey), c.resultFlag);
    auto dot = GameObject::NewUI("Dot")->AddComponent<PopInElement>();
    Engine::RunFrames(1, kFrame);
    EXPECT_EQ(dot->transform()->localScale().x, 0.0f);  // invisible until started
    dot->set_animate(c.animate);
    dot->StartAnimate();
    // Stops at 0.23 s, in the middle of the pop, where the scale is nominally 0.25. The bounds are
    // wide because a 0.025 s wait can end only on a 0.01 s frame, so the routine may be a step
    // behind.
    Wait(0.1f + 0.025f * 5 + 0.005f);
    const float mid = dot->transform()->localScale().x;
    if (c.pops) {
      EXPECT_GT(mid, 0.15f);
      EXPECT_LT(mid, 0.4f);
    } else {
      // Exact equality holds because this branch assigns 0.5 directly, with no steps.
      EXPECT_EQ(mid, 0.5f);
    }
    Wait(0.4f);
    EXPECT_FLOAT_EQ(dot->transform()->localScale().x, 0.5f);
  }
}

TEST_F(MapWidgetsTest, TheNoticeWordsItsTextByTypeFadesInAndIsDismissedOnce) {
  const std::string head = S(notice_text_config::kHeadFirst);
  struct Case {
    int type;
    std::string text;
    std::string shown;
  };
  // Type 0 ignores the given text, 1 and 2 put it between fixed words, and 3 shows it as it is. An
  // empty text of type 3 and an unknown type must leave the label as it was, which is why it is
  // preset to "before".
  const Case cases[] = {
      {0, "HARE", head + S(notice_text_config::kPlainFirst)},
      {1, "HARE", head + S(notice_text_config::kKindOneFirst) + S(notice_text_config::kOpenMark) + "HARE" + S(notice_text_config::kCloseMark)},
      {2, "HARE", head + S(notice_text_config::kKindTwoFirst) + S(notice_text_config::kOpenMark) + "HARE" + S(notice_text_config::kMiddleMark) + S(notice_text_config::kKindTwoTailFirst)},
      {3, "A text of its own", "A text of its own"},
      {3, "", "before"},
      {7, "HARE", "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
    auto object = GameObject::NewUI("Notice");
    auto group = object->AddComponent<platform::CanvasGroup>();
    // Starts off, so that the later check proves Format turned it on.
    group->set_blocksRaycasts(false);
    auto notice = object->AddComponent<NoticeTextFormatter>();
    notice->label = object->AddComponent<platform::Text>();
    notice->label->set_text("before");
    Engine::RunFrames(1, kFrame);
    EXPECT_EQ(group->alpha(), 0.0f);
    notice->Format(c.type, c.text);
    EXPECT_EQ(notice->label->text(), c.shown);
    EXPECT_TRUE(group->blocksRaycasts());
    Wait(0.26f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    notice->Dismiss();
    notice->Dismiss();  // ignored while closing
    // Part-way through closing: taps already pass through, but the object must still exist. It has
    // to be gone 0.3 s after the dismissal.
    Wait(0.1f);
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_TRUE(object);
    Wait(0.2f);
    EXPECT_FALSE(object);
  }
}

TEST_F(MapWidgetsTest, TheNoticeTakesTheSecondLanguagesTexts) {
  // Replaces the language from SetUp before the notice is formatted.
  app::Localization::SetCurrentLanguage(S(app::LocalizationConfig::AlternateLanguage));
  auto object = GameObject::NewUI("Notice");
  auto notice = object->AddComponent<NoticeTextFormatter>();
  notice->label = object->AddComponent<platform::Text>();
  Engine::RunFrames(1, kFrame);
  notice->Format(0, "");
  EXPECT_EQ(notice->label->text(), S(notice_text_config::kHeadSecond) + S(notice_text_config::kPlainSecond));
}

TEST_F(MapWidgetsTest, TheItemFliesToItsTargetAndTheElementRemovesItself) {
  auto target = GameObject::NewUI("Target");
  target->transform()->set_position({300.0f, 200.0f, 0.0f});
  auto root = GameObject::NewUI("Effect");
  auto mover = root->AddComponent<MoveToTargetElement>();
  auto backdrop = GameObject::NewUI("Backdrop");
  backdrop->transform()->SetParent(root->transform(), false);
  mover->backdropGroup = backdrop->AddComponent<platform::CanvasGroup>();
  auto item = GameObject::NewUI("Item");
  item->transform()->SetParent(root->transform(), false);
  // The group shares the item's object, so this test covers the case where a single move tween
  // carries both.
  mover->itemGroup = item->AddComponent<platform::CanvasGroup>();
  mover->item = item->GetComponent<platform::RectTransform>();
  Engine::RunFrames(1, kFrame);
  EXPECT_EQ(mover->itemGroup->alpha(), 0.0f);
  EXPECT_EQ(mover->item->localScale().x, 0.0f);
  mover->PlayTo(target);
  // The checks fall just after the routine's nominal steps: 0.5 s backdrop in, 1.55 s item grown,
  // 3.3 s flight over, 3.6 s item shrunk, 4.15 s object destroyed. Changing a duration in the
  // routine means moving these times as well.
  Wait(0.5f);
  EXPECT_NEAR(mover->backdropGroup->alpha(), 0.5f, 1e-3);
  Wait(1.05f);
  EXPECT_NEAR(mover->item->localScale().x, 2.0f, 1e-3);
  EXPECT_NEAR(mover->itemGroup->alpha(), 1.0f, 1e-3);
  // At 3.3 s the item has landed but is still shrinking, so its position is checked before its
  // scale.
  Wait(0.95f + 0.8f);  // the 2 s hold, then the 0.75 s flight
  EXPECT_NEAR((item->transform()->position() - target->transform()->position()).magnitude(), 0.0f, 1e-2);
  Wait(0.3f);
  EXPECT_NEAR(mover->item->localScale().x, 0.0f, 1e-3);
  Wait(0.55f);
  EXPECT_FALSE(root);
}

TEST_F(MapWidgetsTest, TheCountLabelSendsAtMostFifteenTokensThenFadesAndGoes) {
  platform::Resources::RegisterPrefab(S(map_config::kRefillTokenPrefab), [] {
    auto token = GameObject::NewUI("Token");
    token->AddComponent<OptionSwitcher>();
    return token;
  });
  // CollectRoutine finds its target by name when it starts, so the target must exist before
  // Collect is called.
  auto target = GameObject::NewUI(S(map_config::kRefillTargetName));
  target->transform()->set_position({500.0f, 900.0f, 0.0f});
  const std::string counter = app::RefillService::Settings().counterKey;
  struct Case {
    int count;
    int tokens;
  };
  // Below the limit, above it, zero and negative; the last two send nothing, yet the label must
  // still fade and go.
  for (const Case c : {Case{6, 6}, Case{40, 15}, Case{0, 0}, Case{-3, 0}}) {
    SCOPED_TRACE(c.count);
    // The tokens of the previous case have added to this counter, so each case starts it again
    // from zero.
    app::ProtectedPrefs::SetInt(counter, 0);
    auto object = GameObject::NewUI("Count");
    auto group = object->AddComponent<platform::CanvasGroup>();
    auto label = object->AddComponent<CountLabel>();
    label->label = object->AddComponent<platform::Text>();
    Engine::RunFrames(1, kFrame);
    EXPECT_EQ(group->alpha(), 0.0f);
    label->SetCount(c.count);
    EXPECT_EQ(label->label->text(), S(w::kCountPrefix) + std::to_string(c.count) + S(w::kCountSuffix));
    Wait(0.76f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // The second call must be ignored; otherwise twice the tokens would be seen.
    label->Collect();
    label->Collect();
    // Tokens fly out one every 0.125 s; each is gone once its flight ends,
    // so they are gathered as they appear.
    struct Seen {
      int token;  // the instance id: a gone token's memory may be reused by the next one
      std::vector<platform::Vector3> path;
      bool reward;
    };
    std::vector<Seen> tokens;
    // Covers one 0.125 s wait per token. The last token appears one wait before the end, which
    // leaves room for waits stretched to whole frames: six tokens take 0.76 s, the sixth being due
    // at 0.625 s.
    for (float t = 0; t < 0.125f * static_cast<float>(c.tokens) + 0.01f; t += kFrame) {
      Engine::RunFrames(1, kFrame);
      for (const Ref<OptionSwitcher>& token : object->GetComponentsInChildren<OptionSwitcher>()) {
        const int id = token->GetInstanceID();
        const bool known = std::any_of(tokens.begin(), tokens.end(), [&](const Seen& k) { return k.token == id; });
        if (!known) tokens.push_back({id, token->flightPath.pts(), token->rewardFlight});
      }
    }
    ASSERT_EQ(static_cast<int>(tokens.size()), c.tokens);
    for (const Seen& t : tokens) {
      // The start, 25 points along the way and the exact end.
      ASSERT_EQ(t.path.size(), 27u);
      // The flight starts where the token appeared.
      const platform::Vector3 at = t.path.front();
      // The label stands at the origin, so the local offsets can be read as world positions: y is
      // -50 to 49 plus 120. Random::Range leaves out its upper integer, hence the strict upper
      // bounds.
      EXPECT_GE(at.x, -320.0f);
      EXPECT_LT(at.x, 320.0f);
      EXPECT_GE(at.y, 70.0f);
      EXPECT_LT(at.y, 170.0f);
      const platform::Vector3 end = t.path.back();
      EXPECT_GE(end.x, 500.0f - 24.0f);
      EXPECT_LT(end.x, 500.0f + 16.0f);
      // The target's 900 plus the fixed 3.5; only x is scattered at the end.
      EXPECT_FLOAT_EQ(end.y, 903.5f);
      EXPECT_TRUE(t.reward);
    }
    // 1.75 s after the last token, then a 0.75 s fade and 0.75 s more.
    Wait(1.75f + 0.75f + 0.7f);
    // Each token's flight has ended with its refill unit.
    EXPECT_EQ(app::ProtectedPrefs::GetInt(counter), c.tokens);
    // Still there just before the second 0.75 s wait ends, and gone after the further 0.4 s.
    EXPECT_TRUE(object);
    Wait(0.4f);
    EXPECT_FALSE(object);
  }
}

}  // namespace
}  // namespace game
