/*
 * Runs the link and marker components in a test engine and checks what they leave behind: the
 * active scene, the state of the canvas group, the opened addresses and the marker table. Links
 * are built through one helper that fixes the order of set-up, and scene changes are read after an
 * engine step. A separate case checks the smoothing factor by numbers.
 */
#include "app/localization/link_components.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/localization/smoothing.h"
#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::SceneManager;

// Holds an engine as a member, so each test starts with its own and registers just the scenes it
// needs.
class LinkTest : public ::testing::Test {
 protected:
  void RegisterScenes(int count) {
    for (int i = 0; i < count; ++i) SceneManager::RegisterScene("scene" + std::to_string(i), [] {});
  }
  void Load(int index) {
    SceneManager::LoadScene(index);
    platform::Engine::Step();
  }
  static int ActiveIndex() { return SceneManager::GetActiveScene().buildIndex; }
  // The object stays inactive until the group and the target are in place, because enabling the
  // link runs RefreshVisibility. Were it active from the start, that run would see the default
  // WebPage target and leave the group untouched.
  Ref<LinkTo> MakeLink(LinkTarget target, bool withGroup = true) {
    auto object = GameObject::NewUI("link");
    object->SetActive(false);
    if (withGroup) object->AddComponent<platform::CanvasGroup>();
    auto link = object->AddComponent<LinkTo>();
    link->Link = target;
    object->SetActive(true);
    return link;
  }

  platform::testing::ScopedEngine engine;
};

// Starting at scene 2 of 0 to 2, next wraps to 0, previous wraps back to 2, and previous again is
// a plain step to 1.
TEST_F(LinkTest, SceneLinksWrapAroundTheBuildList) {
  RegisterScenes(3);
  Load(2);
  MakeLink(LinkTarget::NextScene)->Open();
  platform::Engine::Step();
  EXPECT_EQ(ActiveIndex(), 0);
  MakeLink(LinkTarget::PreviousScene)->Open();
  platform::Engine::Step();
  EXPECT_EQ(ActiveIndex(), 2);
  MakeLink(LinkTarget::PreviousScene)->Open();
  platform::Engine::Step();
  EXPECT_EQ(ActiveIndex(), 1);
}

TEST_F(LinkTest, OutsideTheBuildListTheLinksDoNothingAndHide) {
  RegisterScenes(2);
  // The initial scene is not in the build list.
  auto next = MakeLink(LinkTarget::NextScene);
  EXPECT_EQ(LinkTo::GetCurrentSceneIndex(), -1);
  next->Open();
  platform::Engine::Step();
  EXPECT_EQ(ActiveIndex(), -1);
  auto group = next->GetComponent<platform::CanvasGroup>();
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->interactable());
  EXPECT_FALSE(group->blocksRaycasts());

  Load(0);
  auto shown = MakeLink(LinkTarget::PreviousScene);
  group = shown->GetComponent<platform::CanvasGroup>();
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(group->interactable());
  EXPECT_TRUE(group->blocksRaycasts());
  // Web links and objects without a group are left alone.
  auto web = MakeLink(LinkTarget::WebPage);
  // Hiding or showing would set 0 or 1, so a value of 0.5 reveals whether the refresh touched the
  // group.
  web->GetComponent<platform::CanvasGroup>()->set_alpha(0.5f);
  web->RefreshVisibility();
  EXPECT_EQ(web->GetComponent<platform::CanvasGroup>()->alpha(), 0.5f);
  // Passes when the call returns without a group to work on; there is no state to compare.
  MakeLink(LinkTarget::NextScene, false)->RefreshVisibility();
}

TEST_F(LinkTest, ASingleSceneHidesTheSceneLinks) {
  RegisterScenes(1);
  Load(0);
  auto link = MakeLink(LinkTarget::NextScene);
  // The scene is in the build list, so it is the count of 1 alone that hides the link.
  EXPECT_EQ(link->GetComponent<platform::CanvasGroup>()->alpha(), 0.0f);
}

TEST_F(LinkTest, WebLinksAreHandedToTheUrlOpener) {
  MakeLink(LinkTarget::WebPage)->Open();
  GameObject::New("button")->AddComponent<OpenUrl>()->Open("https://example.org/help");
  // A number outside the enum falls to the default case, so the list below holds two addresses
  // after three links.
  auto unknown = MakeLink(static_cast<LinkTarget>(5));
  unknown->Open();
  EXPECT_EQ(platform::Application::openedUrls(),
            (std::vector<std::string>{std::string(LinkTo::kWebPage), "https://example.org/help"}));
}

TEST_F(LinkTest, MarkersAreFoundByNameAndADuplicateTakesNothingAway) {
  auto first = GameObject::New("Spot")->AddComponent<SceneMarker>();
  EXPECT_EQ(SceneMarker::Find("Spot"), first.get());
  // The capture has to exist before the second marker is added, since adding it logs the error at
  // once.
  classlib::LogCapture log;
  auto second = GameObject::New("Spot")->AddComponent<SceneMarker>();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "\"Spot\" is already registered"));
  EXPECT_FALSE(second->IsRegistered());
  // Disabling the duplicate leaves the first one findable.
  second->set_enabled(false);
  EXPECT_EQ(SceneMarker::Find("Spot"), first.get());
  first->set_enabled(false);
  EXPECT_EQ(SceneMarker::Find("Spot"), nullptr);
  // The duplicate did not move up when the first marker left; it registers only through its own
  // next enable.
  second->set_enabled(true);
  EXPECT_EQ(SceneMarker::Find("Spot"), second.get());
  // This marker is still enabled, so its entry has to go as part of the destruction.
  GameObject::DestroyImmediate(second->gameObject());
  EXPECT_EQ(SceneMarker::Find("Spot"), nullptr);
}

TEST(Smoothing, Factor) {
  EXPECT_EQ(Smoothing::Factor(0.0f, 5.0f), 0.0f);
  EXPECT_EQ(Smoothing::Factor(-1.0f, 0.0f), 1.0f);
  // The product 2 * 0.5 = 1 gives 1 - exp(-1), about 0.632. The pair (-1, 0) above is expected to
  // give 1, where this formula alone would give 0.
  EXPECT_NEAR(Smoothing::Factor(2.0f, 0.5f), 1.0f - std::exp(-1.0f), 1e-6f);
  EXPECT_NEAR(Smoothing::Factor(1000.0f, 1.0f), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace app
