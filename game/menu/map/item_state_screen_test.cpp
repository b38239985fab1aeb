// The map node's own rules on small hand-made maps: the stored state on a
// fresh profile, the predecessor lists, the dotted paths and their reveal
// ring by ring, and the look of a node opened by the last completion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/protected_prefs.h"
#include "game/menu/map/item_state_screen.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/map_widgets.h"
#include "game/menu/map/screen_data_asset.h"
#include "game/menu/map/swipe_list_screen.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"

namespace game {
namespace {

namespace cfg = map_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

std::string S(std::string_view v) { return std::string(v); }
constexpr float kFrame = 1.0f / 100.0f;
void Wait(float seconds) { Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

class ItemStateScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Screen::SetResolution(1000, 800);
    for (const auto& [path, onPath] : {std::pair{cfg::kDotPrefabLocked, false}, std::pair{cfg::kDotPrefabOpen, true}}) {
      platform::Resources::RegisterPrefab(S(path), [onPath = onPath] {
        auto dot = GameObject::NewUI("Dot");
        dot->AddComponent<PopInElement>()->onPath = onPath;
        return dot;
      });
    }
    parent = GameObject::NewUI("Section");
  }

  // A node as the map builds it: cover (child 0), content and done mark.
  Ref<ItemStateScreen> MakeNode(const std::string& name, Vector3 at, bool openAtStart = false) {
    auto node = GameObject::NewUI(name);
    node->SetActive(false);
    node->transform()->SetParent(parent->transform(), false);
    node->transform()->set_position(at);
    for (std::string_view child : {std::string_view("Cover"), cfg::kContentChild, cfg::kDoneMarkChild}) {
      auto c = GameObject::NewUI(S(child));
      c->transform()->SetParent(node->transform(), false);
      c->AddComponent<platform::CanvasGroup>()->set_alpha(child == "Cover" ? 1.0f : 0.0f);
    }
    auto item = node->AddComponent<ItemStateScreen>();
    item->openAtStart = openAtStart;
    item->nodeData = platform::Asset::Create<ScreenDataAsset>();
    item->nodeData->stageOpponents = {"Plain", "Plain"};
    return item;
  }

  platform::testing::ScopedEngine engine;
  Ref<GameObject> parent;
};

// The first node's first load gives missing volumes their default and keeps
// the levels a person chose before (on the title or in a match).
TEST_F(ItemStateScreenTest, TheFirstVisitKeepsChosenVolumes) {
  app::ProtectedPrefs::DeleteKey(S(cfg::kFirstNodeName) + S(cfg::kNodeKeySuffix));
  app::ProtectedPrefs::SetFloat(S(cfg::kSoundVolumeKey), 0.25f);
  app::ProtectedPrefs::DeleteKey(S(cfg::kMusicVolumeKey));
  auto node = MakeNode(S(cfg::kFirstNodeName), {0, 0, 0}, false);
  node->LoadState();
  EXPECT_EQ(node->state, 1);
  EXPECT_FLOAT_EQ(app::ProtectedPrefs::GetFloat(S(cfg::kSoundVolumeKey)), 0.25f);
  EXPECT_FLOAT_EQ(app::ProtectedPrefs::GetFloat(S(cfg::kMusicVolumeKey)), 1.0f);
}

TEST_F(ItemStateScreenTest, AFreshProfileOpensTheFirstNodeTheSecondChallengeAndTheNodesOpenAtStart) {
  struct Case {
    std::string name;
    bool openAtStart;
    bool stored;
    int storedValue;
    int loaded;
  };
  const Case cases[] = {
      {S(cfg::kFirstNodeName), false, false, 0, 1},
      {S(cfg::kFirstNodeName), false, true, 0, 1},  // a stored 0 counts as missing
      {"NodeOther", true, false, 0, 1},
      {"NodeOther", false, false, 0, 0},
      {"NodeOther", false, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.openAtStart));
    app::ProtectedPrefs::DeleteKey(c.name + S(cfg::kNodeKeySuffix));
    app::ProtectedPrefs::DeleteKey(S(cfg::kSecondChallengeKey));
    app::ProtectedPrefs::DeleteKey(S(cfg::kMusicVolumeKey));
    if (c.stored) app::ProtectedPrefs::SetInt(c.name + S(cfg::kNodeKeySuffix), c.storedValue);
    auto node = MakeNode(c.name, {0, 0, 0}, c.openAtStart);
    node->LoadState();
    EXPECT_EQ(node->state, c.loaded);
    EXPECT_EQ(app::ProtectedPrefs::GetInt(S(cfg::kSecondChallengeKey)), 1);
    EXPECT_EQ(app::ProtectedPrefs::HasKey(S(cfg::kMusicVolumeKey)), c.name == cfg::kFirstNodeName);
    platform::Object::DestroyImmediate(node->gameObject());
  }
}

TEST_F(ItemStateScreenTest, PredecessorsAreKnownWhicheverNodeWakesFirst) {
  for (bool successorFirst : {true, false}) {
    auto a = MakeNode(successorFirst ? "B" : "A", {0, 0, 0});
    auto b = MakeNode(successorFirst ? "A" : "B", {0, 0, 0});
    Ref<ItemStateScreen> first = successorFirst ? b : a;   // "A"
    Ref<ItemStateScreen> second = successorFirst ? a : b;  // "B"
    first->successors = {second};
    // Wake in creation order.
    a->gameObject()->SetActive(true);
    b->gameObject()->SetActive(true);
    ASSERT_EQ(second->predecessors.size(), 1u) << successorFirst;
    EXPECT_EQ(second->predecessors[0], first);
    platform::Object::DestroyImmediate(a->gameObject());
    platform::Object::DestroyImmediate(b->gameObject());
  }
}

TEST_F(ItemStateScreenTest, TwoNodesAFifthOfTheScreenApartGetFiveDotsAndALockedNodeNone) {
  const float width = static_cast<float>(platform::Screen::width());
  auto from = MakeNode("From", {0, 0, 0});
  auto to = MakeNode("To", {0.23f * width, 0, 0});
  from->successors = {to};
  from->state = 1;
  from->BuildPathDots();
  ASSERT_EQ(from->pathDots.size(), 1u);
  ASSERT_EQ(from->pathDots[0].size(), 5u);
  EXPECT_EQ(from->dotCountMax, 5);
  for (std::size_t k = 0; k < 5; ++k) {
    const Vector3 p = from->pathDots[0][k]->transform()->position();
    EXPECT_NEAR(p.x, 0.23f * width * static_cast<float>(k + 1) / 6.0f, 1e-3) << k;  // shifted across only
    EXPECT_LE(std::fabs(p.y), 20.0f) << k;
    EXPECT_EQ(from->pathDots[0][k]->ownerNode(), from);
    EXPECT_FALSE(from->pathDots[0][k]->onPath);  // the locked child's dots
    EXPECT_EQ(from->pathDots[0][k]->transform()->GetSiblingIndex(), static_cast<int>(4 - k));  // behind the nodes
  }
  auto locked = MakeNode("Locked", {0, 0, 0});
  locked->successors = {to};
  locked->state = 0;
  locked->BuildPathDots();
  ASSERT_EQ(locked->pathDots.size(), 1u);
  EXPECT_TRUE(locked->pathDots[0].empty());
}

TEST_F(ItemStateScreenTest, TheRevealPopsRingByRingAndHandsOnToEachChildOnce) {
  // Paths of 3 and 5 dots: rings 0 to 2 pop on both; the first child starts
  // its own reveal at ring 3, the second at ring 4, the last ring.
  const float width = static_cast<float>(platform::Screen::width());
  auto root = MakeNode("Root", {0, 0, 0}, true);
  auto near = MakeNode("Near", {0.13f * width, 0, 0});
  auto far = MakeNode("Far", {0, 0.23f * width, 0});
  auto leaf = MakeNode("Leaf", {0.13f * width, 0.2f * width, 0});
  root->successors = {near, far};
  near->successors = {leaf};
  app::ProtectedPrefs::SetInt("Near" + S(cfg::kNodeKeySuffix), 1);
  for (auto* n : {root.get(), near.get(), far.get(), leaf.get()}) n->gameObject()->SetActive(true);
  Engine::RunFrames(2, kFrame);
  ASSERT_EQ(root->pathDots.size(), 2u);
  ASSERT_EQ(root->pathDots[0].size(), 3u);
  ASSERT_EQ(root->pathDots[1].size(), 5u);
  EXPECT_EQ(root->dotCountMax, 5);
  // The root node starts its reveal once its paths are built; without a
  // result to show every ring appears at once and the reveal spreads
  // through the tree to the child that has paths of its own.
  EXPECT_TRUE(root->revealStarted);
  Engine::RunFrames(1, kFrame);
  EXPECT_TRUE(near->revealStarted);
  EXPECT_FALSE(far->revealStarted);  // no paths of its own
  Wait(0.2f);
  for (const auto& path : root->pathDots)
    for (const auto& dot : path) EXPECT_FLOAT_EQ(dot->transform()->localScale().x, 0.5f);
  ASSERT_EQ(near->pathDots.size(), 1u);
  for (const auto& dot : near->pathDots[0]) EXPECT_FLOAT_EQ(dot->transform()->localScale().x, 0.5f);
  EXPECT_FALSE(root->IsCovered());
  EXPECT_TRUE(far->IsCovered());  // locked
  // A second start of the reveal does nothing.
  const std::size_t dots = platform::Object::FindObjectsOfType<PopInElement>().size();
  root->StartPathReveal(nullptr);
  Engine::RunFrames(2, kFrame);
  EXPECT_EQ(platform::Object::FindObjectsOfType<PopInElement>().size(), dots);
}

TEST_F(ItemStateScreenTest, ANodeOpenedByTheLastCompletionStaysCoveredForItsReveal) {
  auto done = MakeNode("Done", {0, 0, 0});
  auto opened = MakeNode("Opened", {100, 0, 0});
  auto before = MakeNode("Before", {200, 0, 0});
  auto otherParent = MakeNode("OtherParent", {300, 0, 0});
  auto leafOpened = MakeNode("LeafOpened", {400, 0, 0});
  auto grandchild = MakeNode("Grandchild", {500, 0, 0});
  done->successors = {opened, before, leafOpened};
  otherParent->successors = {before};
  opened->successors = {grandchild};
  for (const auto& [name, state] : {std::pair{"Done", 2}, std::pair{"OtherParent", 2}, std::pair{"Opened", 1},
                                    std::pair{"Before", 1}, std::pair{"LeafOpened", 1}, std::pair{"Grandchild", 0}})
    app::ProtectedPrefs::SetInt(S(name) + S(cfg::kNodeKeySuffix), state);
  // The last played node is "Done", a result waits and stage 0 was played.
  app::ProtectedPrefs::SetString(S(cfg::kNodeKeySetting), "Done" + S(cfg::kNodeKeySuffix));
  app::ProtectedPrefs::SetInt(S(cfg::kStageResultKey), 1);
  app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey), "Done.card.stage0");
  for (auto* n : {done.get(), opened.get(), before.get(), otherParent.get(), leafOpened.get(), grandchild.get()})
    n->gameObject()->SetActive(true);
  Engine::RunFrames(2, kFrame);
  // Opened by this completion, with successors: covered, its unlock pending.
  EXPECT_TRUE(opened->IsCovered());
  EXPECT_TRUE(opened->revealPending);
  // Open before through another done parent: its look stays as the scene
  // set it (here covered), with no unlock of its own.
  EXPECT_TRUE(before->IsCovered());
  EXPECT_FALSE(before->revealPending);
  // Opened by this completion without successors: the unlock plays at once.
  EXPECT_FALSE(leafOpened->revealPending);
  Wait(1.1f);
  EXPECT_FALSE(leafOpened->IsCovered());
  EXPECT_FALSE(leafOpened->cover->blocksRaycasts());
  // A played stage other than 0 shows the open node open at once.
  app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey), "Done.card.stage1");
  opened->revealPending = false;
  opened->ApplyStateLook();
  EXPECT_FALSE(opened->IsCovered());
  EXPECT_FALSE(opened->revealPending);
}

TEST_F(ItemStateScreenTest, AStageKeyThatDoesNotEndInADigitReadsAsStageZero) {
  struct Case {
    std::string stored;
    bool set;
    int index;
  };
  for (const Case& c : {Case{"", false, 0}, Case{"", true, 0}, Case{"Node.card.stage2", true, 2},
                        Case{"Node.card.stageX", true, 0}}) {
    SCOPED_TRACE(c.stored);
    app::ProtectedPrefs::DeleteKey(S(cfg::kCurrentStageKey));
    if (c.set) app::ProtectedPrefs::SetString(S(cfg::kCurrentStageKey), c.stored);
    EXPECT_EQ(ItemStateScreen::PlayedStageIndex(), c.index);
    EXPECT_EQ(SwipeListScreen::LastPlayedLevel(), c.index);
  }
}

}  // namespace
}  // namespace game
