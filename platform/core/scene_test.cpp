/*
 * Checks when scenes switch, which objects survive a switch, and how prefabs, texts and textures
 * are loaded and copied. The fixture starts a fresh engine for each test and registers two scenes,
 * Title at index 0 and Game at index 1. A load request takes effect only when the engine steps, so
 * the tests ask, step, and then look at what Find returns. Marker counts its Awake calls and notes
 * whether its child was wired by then, which shows whether waking waited for the builder.
 */
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "classlib/log.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

class Marker : public MonoBehaviour {
 public:
  // Shared by every Marker and not part of the engine's state, so SetUp has to zero it for each
  // test.
  static int awakes;
  Ref<GameObject> child;
  bool childAtAwake = false;
  void Awake() override {
    ++awakes;
    // Recorded at the moment of waking; reading `child` later could not tell an early Awake from a
    // late one.
    childAtAwake = child != nullptr;
  }
};
int Marker::awakes = 0;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Marker::awakes = 0;
    // The `engine` member is constructed before SetUp runs, so these registrations land in the
    // engine after its reset. Their order gives the build indices.
    SceneManager::RegisterScene("Title", [] { GameObject::New("TitleRoot"); });
    SceneManager::RegisterScene("Game", [] {
      auto root = GameObject::New("GameRoot");
      auto m = root->AddComponent<Marker>();
      auto child = GameObject::New("Board");
      child->transform()->SetParent(root->transform());
      m->child = child;  // wired after AddComponent: Awake comes once the builder is done
    });
  }
  testing::ScopedEngine engine;
};

TEST_F(SceneTest, LoadSceneSwitchesAtTheEndOfTheFrame) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
  EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(1), "Game");
  SceneManager::LoadScene("Title");
  // The request alone builds nothing; the root appears with the step below.
  EXPECT_TRUE(GameObject::Find("TitleRoot") == nullptr);
  Engine::Step();
  EXPECT_TRUE(GameObject::Find("TitleRoot") != nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Title");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);

  auto keeper = GameObject::New("Keeper");
  Object::DontDestroyOnLoad(keeper);
  // Taken before the switch, so that the same reference can be seen to turn null when its object
  // is destroyed.
  auto title = GameObject::Find("TitleRoot");
  SceneManager::LoadScene(1);
  Engine::Step();
  EXPECT_TRUE(title == nullptr);
  EXPECT_TRUE(keeper != nullptr);
  EXPECT_EQ(keeper->scene().name, "DontDestroyOnLoad");
  auto marker = Object::FindObjectOfType<Marker>();
  ASSERT_TRUE(marker != nullptr);
  // Would be false if AddComponent woke the Marker at once, because the Game builder sets `child`
  // afterwards.
  EXPECT_TRUE(marker->childAtAwake);
  EXPECT_EQ(Marker::awakes, 1);
  EXPECT_EQ(marker->gameObject()->scene().name, "Game");

  classlib::LogCapture log;
  SceneManager::LoadScene("Nowhere");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "Nowhere"));
  // Stepping shows that the refused request left no load pending.
  Engine::Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Game");
}

TEST_F(SceneTest, DontDestroyOnLoadOnAChildWarnsAndKeepsNothing) {
  SceneManager::LoadScene("Title");
  Engine::Step();
  auto root = GameObject::New("Music");
  auto child = GameObject::New("Emitter");
  child->transform()->SetParent(root->transform());
  auto childMarker = child->AddComponent<Marker>();
  // Starts after the setup, so the line counts below cover only the DontDestroyOnLoad calls.
  classlib::LogCapture log;
  Object::DontDestroyOnLoad(child);
  Object::DontDestroyOnLoad(childMarker);  // a component on a child: the same
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning,
                           "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects."));
  // The refused calls leave both objects in their scene, so the switch to Game destroys them.
  EXPECT_EQ(child->scene().name, "Title");
  EXPECT_EQ(root->scene().name, "Title");
  // A root (reached through one of its components) leaves with its children.
  auto keeper = GameObject::New("Keeper");
  auto kept = GameObject::New("KeptChild");
  kept->transform()->SetParent(keeper->transform());
  Object::DontDestroyOnLoad(keeper->AddComponent<Marker>());
  // Still the two earlier lines: keeping a root through its component logs nothing.
  EXPECT_EQ(log.Lines().size(), 2u);
  SceneManager::LoadScene("Game");
  Engine::Step();
  EXPECT_TRUE(root == nullptr);
  EXPECT_TRUE(child == nullptr);
  ASSERT_TRUE(kept != nullptr);
  EXPECT_EQ(kept->scene().name, "DontDestroyOnLoad");
}

TEST_F(SceneTest, AsyncLoadWaitsForActivation) {
  auto op = SceneManager::LoadSceneAsync("Game");
  ASSERT_TRUE(op != nullptr);
  // Must come before the first step. Activation is allowed by default, so the scene could
  // otherwise switch during the frames below.
  op->set_allowSceneActivation(false);
  Engine::RunFrames(5);
  EXPECT_GE(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(GameObject::Find("GameRoot") == nullptr);
  op->set_allowSceneActivation(true);
  Engine::Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_TRUE(GameObject::Find("GameRoot") != nullptr);
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

TEST_F(SceneTest, PrefabsAreBuiltOnceAndCopied) {
  // The builder raises this through its reference capture; it stays at 1 after two loads of the
  // same path.
  int builds = 0;
  Resources::RegisterPrefab("Pieces/Worker", [&builds] {
    ++builds;
    auto root = GameObject::New("Worker");
    auto m = root->AddComponent<Marker>();
    auto hat = GameObject::New("Hat");
    hat->transform()->SetParent(root->transform());
    // Points inside the prefab, which lets the test see where a copy's reference leads.
    m->child = hat;
    return root;
  });
  auto prefab = Resources::Load<GameObject>("Pieces/Worker");
  ASSERT_TRUE(prefab != nullptr);
  EXPECT_TRUE(prefab->isAsset());
  EXPECT_EQ(Marker::awakes, 0);  // prefabs never wake
  EXPECT_TRUE(GameObject::Find("Worker") == nullptr);
  EXPECT_TRUE(Resources::Load<GameObject>("Pieces/Worker") == prefab);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(Resources::Load<TextAsset>("Pieces/Worker") == nullptr);  // wrong type

  auto a = Object::Instantiate(prefab);
  auto b = Object::Instantiate(prefab, Vector3(1, 0, 0), Quaternion::identity());
  // Two copies give two Awakes; the prefab's own Marker adds none.
  EXPECT_EQ(Marker::awakes, 2);
  EXPECT_FALSE(a->isAsset());
  // The copy's reference must lead to its own Hat, not to the Hat of the prefab.
  EXPECT_TRUE(a->GetComponent<Marker>()->child == a->transform()->Find("Hat")->gameObject());
  EXPECT_TRUE(a->GetComponent<Marker>()->childAtAwake);
  EXPECT_EQ(b->transform()->position(), Vector3(1, 0, 0));
  // The search returns 2 and not 3, since it leaves out the Marker on the prefab.
  EXPECT_EQ(Object::FindObjectsOfType<Marker>().size(), 2u);
}

TEST_F(SceneTest, TextAssetsFromRegistrationsAndShippedFiles) {
  Resources::RegisterText("Texts/Hello", "hello");
  EXPECT_EQ(Resources::Load<TextAsset>("Texts/Hello")->text(), "hello");
  // Lies inside the engine's data folder, so it is removed together with it.
  const auto root = std::filesystem::path(engine.dataFolder()) / "res";
  std::filesystem::create_directories(root / "Data");
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  std::ofstream(root / "Data" / "cards.json") << "{\"cards\": 3}";
  Resources::SetRoot(root.string());
  auto cards = Resources::Load<TextAsset>("Data/cards");
  ASSERT_TRUE(cards != nullptr);
  EXPECT_EQ(cards->text(), "{\"cards\": 3}");
  EXPECT_EQ(cards->name(), "cards");
  EXPECT_TRUE(Resources::Load<TextAsset>("Data/missing") == nullptr);
  // Followed literally, this path would reach the existing cards.json, so null here means the path
  // was refused and not that the file is absent.
  EXPECT_TRUE(Resources::Load<TextAsset>("../res/Data/cards") == nullptr);  // no escaping the folder
  Resources::SetRoot("");

  auto tex = Texture2D::New(4, 2);
  tex->SetPixel(1, 1, Color::red());
  EXPECT_EQ(tex->GetPixel(1, 1), Color::red());
  auto sprite = Sprite::Create(tex, Rect(0, 0, 4, 2), {0.5f, 0.5f});
  EXPECT_TRUE(sprite->texture() == tex);
  // The relative pivot comes back in pixels: 0.5 * 4 = 2 and 0.5 * 2 = 1.
  EXPECT_EQ(sprite->pivot(), Vector2(2, 1));
  Object::Destroy(tex);
  Engine::Step();
  EXPECT_TRUE(tex == nullptr);
  // The sprite refers to its texture without keeping it alive.
  EXPECT_TRUE(sprite->texture() == nullptr);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(SceneTest, AdditiveLoadsKeepTheActiveSceneAndListenersHearLoads) {
  std::vector<std::string> loaded;
  // Writes one entry per load, with "+" after the name for an additive one, so both the order and
  // the mode can be compared.
  const int id = SceneManager::AddSceneLoadedListener(
      [&](const Scene& s, LoadSceneMode mode) { loaded.push_back(s.name + (mode == LoadSceneMode::Additive ? "+" : "")); });
  SceneManager::LoadScene("Title");
  Engine::Step();
  SceneManager::LoadScene("Game", LoadSceneMode::Additive);
  Engine::Step();
  EXPECT_EQ(loaded, (std::vector<std::string>{"Title", "Game+"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Title");
  EXPECT_TRUE(GameObject::Find("TitleRoot") != nullptr);
  EXPECT_EQ(GameObject::Find("GameRoot")->scene().name, "Game");
  SceneManager::RemoveSceneLoadedListener(id);
  SceneManager::LoadScene("Title");
  Engine::Step();
  // Title was loaded a third time, but the removed listener no longer adds an entry.
  EXPECT_EQ(loaded.size(), 2u);
  // A single load closes the additive scene too.
  EXPECT_TRUE(GameObject::Find("GameRoot") == nullptr);
  // Title replaced itself: the old root went with the switch and the builder made this one.
  EXPECT_TRUE(GameObject::Find("TitleRoot") != nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

}  // namespace
}  // namespace platform
