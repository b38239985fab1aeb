/*
 * Builds two or three devices side by side in each test, changes or steps some of them, and checks
 * that the others and the default device did not move. Statics reach a device through Run, which
 * makes it current for the length of one lambda; a static called outside Run acts on the default
 * device. A Probe behaviour on a device counts what that device's frames delivered to it, and the
 * test reads those counters through the returned Ref. Step order matters throughout: a device is
 * often stepped before the one that should react, so that shared state would be caught by the
 * wrong one.
 */
#include "platform/core/device_context.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/core/world.h"
#include "platform/audio/audio.h"
#include "platform/services/notifications.h"
#include "platform/tween/lean_tween.h"

namespace platform {
namespace {

// Counts its own frames and records what the device showed it.
class Probe : public MonoBehaviour {
 public:
  int updates = 0;
  // Stays -1 until the first Update, so a probe that never ran can't be mistaken for one that saw
  // frame 0.
  int lastFrame = -1;
  bool sawSpace = false;
  int routineSteps = 0;
  int* destroyed = nullptr;
  void Update() override {
    ++updates;
    // Step advances frameCount before it calls Update, so the first frame records 1, not 0.
    lastFrame = Time::frameCount();
    // Sticky: GetKeyDown holds for a single frame, while the test looks after the frame has ended.
    if (Input::GetKeyDown(KeyCode::Space)) sawSpace = true;
  }
  void OnDestroy() override {
    if (destroyed) ++*destroyed;
  }
  // Never finishes, so it stays in its device's coroutine count until the object goes. It counts
  // before each yield: one step at the start plus one per frame of its own device.
  IEnumerator Count() {
    for (;;) {
      ++routineSteps;
      co_yield nullptr;
    }
  }
};

// A file that can't be opened gives an empty string, so a missing file fails the caller's search
// instead of throwing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds a probe object on the given device; returns a handle to it.
Ref<Probe> MakeProbe(Device& d, const std::string& name) {
  // The object must be created inside Run, because it belongs to the device that is current when
  // it is made. The Ref can be used afterwards from outside, and it compares equal to null once
  // the object is destroyed.
  return d.Run([&] {
    auto go = GameObject::New(name);
    return go->AddComponent<Probe>();
  });
}

class DeviceContextTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;  // the default device, kept apart from the others
};

TEST_F(DeviceContextTest, TwoDevicesKeepTheirOwnObjectsClockAndFrames) {
  testing::ScopedDevice a("a"), b("b");
  auto pa = MakeProbe(*a, "Alpha");
  auto pb = MakeProbe(*b, "Beta");
  // Doubles scaled time on this device alone: 5 frames x 0.1 s x 2 = 1.0 s, against 0.25 s for the
  // single frame of the other one.
  a->Run([] { Time::set_timeScale(2); });
  a->RunFrames(5, 0.1f);
  b->Step(0.25f);

  a->Run([&] {
    EXPECT_EQ(Time::frameCount(), 5);
    // Near rather than equal, because 0.1 has no exact binary form and the error adds up over the
    // five frames; 0.25 below is exact.
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
    EXPECT_NE(GameObject::Find("Alpha"), nullptr);
    EXPECT_EQ(GameObject::Find("Beta"), nullptr);
    EXPECT_EQ(Engine::objectCount(), 1);
  });
  b->Run([&] {
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::time(), 0.25f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(GameObject::Find("Alpha"), nullptr);
    EXPECT_NE(GameObject::Find("Beta"), nullptr);
  });
  EXPECT_EQ(pa->updates, 5);
  EXPECT_EQ(pa->lastFrame, 5);
  EXPECT_EQ(pb->updates, 1);
  // The default device saw none of it.
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Engine::objectCount(), 0);
  EXPECT_EQ(GameObject::Find("Alpha"), nullptr);
  EXPECT_TRUE(Device::Default().isCurrent());
}

TEST_F(DeviceContextTest, PreferencesAreWrittenAndReloadedPerDevice) {
  testing::ScopedDevice a("a"), b("b");
  a->Run([] { PlayerPrefs::SetInt("seat", 1); });
  b->Run([] {
    PlayerPrefs::SetInt("seat", 2);
    PlayerPrefs::SetString("name", "guest");
  });
  PlayerPrefs::SetInt("seat", 9);  // the default device
  a->Step();
  b->Step();
  // Each device's frame hands its own store to its own writer.
  for (auto* d : {&a, &b}) (*d)->Run([] { detail::WaitForPrefsWriter(); });
  // Preferences are stored as key, tab, value. The search comes after the wait for the writer,
  // since the frame only hands the data over.
  EXPECT_NE(ReadFile(a.dataFolder() + "/prefs.txt").find("seat\t1"), std::string::npos);
  EXPECT_NE(ReadFile(b.dataFolder() + "/prefs.txt").find("seat\t2"), std::string::npos);
  a->Run([&] { EXPECT_EQ(DataFolder::path(), a.dataFolder()); });

  // Changes made after the last frame are saved when the device goes.
  b->Run([] { PlayerPrefs::SetInt("late", 3); });
  a.Restart();
  b.Restart();
  a->Run([] {
    EXPECT_EQ(PlayerPrefs::GetInt("seat"), 1);
    // Only the other device set this key, so finding it here would mean the stores were mixed.
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  });
  b->Run([] {
    EXPECT_EQ(PlayerPrefs::GetInt("seat"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "guest");
    EXPECT_EQ(PlayerPrefs::GetInt("late"), 3);
  });
  // The default device was neither stepped nor restarted, and its value still differs from both
  // others under the same key.
  EXPECT_EQ(PlayerPrefs::GetInt("seat"), 9);
  // Each device knows its own id, kept in its own folder.
  const std::string idA = a->Run([] { return SystemInfo::deviceUniqueIdentifier(); });
  const std::string idB = b->Run([] { return SystemInfo::deviceUniqueIdentifier(); });
  EXPECT_NE(idA, idB);
  EXPECT_TRUE(std::filesystem::exists(a.dataFolder() + "/device-id"));
}

TEST_F(DeviceContextTest, InputReachesOnlyTheDeviceItWasInjectedInto) {
  testing::ScopedDevice a("a"), b("b");
  auto pa = MakeProbe(*a, "A");
  auto pb = MakeProbe(*b, "B");
  a->Step();
  b->Step();
  b->Run([] {
    Input::InjectKeyDown(KeyCode::Space);
    Input::InjectMousePosition({40, 50});
  });
  // The device without input goes first on purpose. Injected input is taken at the start of a
  // frame, so a shared queue would be drained here and the key would show up on the wrong probe.
  a->Step();
  b->Step();
  EXPECT_FALSE(pa->sawSpace);
  EXPECT_TRUE(pb->sawSpace);
  a->Run([] {
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::mousePosition(), Vector3(0, 0, 0));
  });
  b->Run([] {
    // Still held after the frame, as no key-up was injected.
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::mousePosition(), Vector3(40, 50, 0));
  });
  // Screen and application state are the device's own too.
  b->Run([] {
    Screen::SetResolution(640, 480);
    Application::Quit(3);
  });
  a->Run([] {
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_FALSE(Application::quitRequested());
  });
  b->Run([] { EXPECT_EQ(Screen::width(), 640); });
}

TEST_F(DeviceContextTest, TweensCoroutinesAndHooksAdvanceOnlyOnTheSteppedDevice) {
  testing::ScopedDevice a("a"), b("b");
  auto pa = MakeProbe(*a, "A");
  auto pb = MakeProbe(*b, "B");
  int hookA = 0, hookB = 0;
  a->Run([&] {
    pa->StartCoroutine(pa->Count());
    LeanTween::moveX(pa->gameObject(), 10.0f, 1.0f);
    Engine::AddHook(FramePhase::FrameEnd, [&] { ++hookA; });
  });
  b->Run([&] {
    pb->StartCoroutine(pb->Count());
    LeanTween::moveX(pb->gameObject(), 10.0f, 1.0f);
    Engine::AddHook(FramePhase::FrameEnd, [&] { ++hookB; });
  });
  a->RunFrames(30, 1.0f / 60);
  // 30 frames of 1/60 s are half of the one-second move, so about 5 of 10. The tolerance of 0.6
  // covers a little over three frames of travel (10 / 60 = 0.17 each).
  EXPECT_NEAR(pa->transform()->position().x, 5.0f, 0.6f);
  EXPECT_EQ(pb->transform()->position().x, 0.0f);
  EXPECT_EQ(pa->routineSteps, 31);  // the first step runs inside StartCoroutine
  EXPECT_EQ(pb->routineSteps, 1);
  EXPECT_EQ(hookA, 30);
  EXPECT_EQ(hookB, 0);
  a->Run([] { EXPECT_EQ(LeanTween::tweensRunning(), 1); });
  b->Run([] { EXPECT_EQ(LeanTween::tweensRunning(), 1); });
  EXPECT_EQ(LeanTween::tweensRunning(), 0);  // the default device has none

  // 60 frames complete the one-second move, so the end value is met exactly, and the routine
  // stands at 1 + 60 = 61. The first device's counters must stay where its 30 frames left them.
  b->RunFrames(60, 1.0f / 60);
  EXPECT_FLOAT_EQ(pb->transform()->position().x, 10.0f);
  EXPECT_EQ(pb->routineSteps, 61);
  EXPECT_EQ(pa->routineSteps, 31);
  EXPECT_EQ(hookB, 60);
  EXPECT_EQ(hookA, 30);

  // A reset of one device leaves the other's tweens and objects alone.
  a->Run([] { Engine::Reset(); });
  EXPECT_EQ(pa, nullptr);
  b->Run([] {
    EXPECT_EQ(Engine::objectCount(), 1);
    EXPECT_EQ(Engine::coroutineCount(), 1);
  });
}

TEST_F(DeviceContextTest, ScenesAndResourcesBelongToOneDevice) {
  testing::ScopedDevice a("a"), b("b");
  a->Run([] {
    SceneManager::RegisterScene("Menu", [] { GameObject::New("MenuRoot"); });
    Resources::RegisterText("greeting", "hello");
    // Only requests the switch; it happens near the end of the next frame, so the Step below is
    // needed before the scene's objects can be found.
    SceneManager::LoadScene("Menu");
  });
  a->Step();
  b->Step();
  a->Run([] {
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
  });
  b->Run([] {
    EXPECT_NE(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
    EXPECT_EQ(Resources::Load<TextAsset>("greeting"), nullptr);
  });
}

TEST_F(DeviceContextTest, ServicesKeepTheirStatePerDevice) {
  testing::ScopedDevice a("a"), b("b");
  a->Run([] {
    RuntimeManager::PlayOneShot("event:/UI/Click");
    LocalNotification n;
    // An hour ahead, so the notification is still pending when it is checked after one frame.
    n.fireDate = std::chrono::system_clock::now() + std::chrono::hours(1);
    n.alertTitle = "Your turn";
    NotificationServices::ScheduleLocalNotification(n);
    Analytics::CustomEvent("match_start");
  });
  a->Step();
  b->Step();
  a->Run([] {
    EXPECT_FALSE(RuntimeManager::Calls().empty());
    EXPECT_EQ(NotificationServices::scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(Analytics::Events().size(), 1u);
  });
  b->Run([] {
    EXPECT_TRUE(RuntimeManager::Calls().empty());
    EXPECT_TRUE(NotificationServices::scheduledLocalNotifications().empty());
    EXPECT_TRUE(Analytics::Events().empty());
  });
  EXPECT_TRUE(std::filesystem::exists(a.dataFolder() + "/notifications.txt"));
  EXPECT_FALSE(std::filesystem::exists(b.dataFolder() + "/notifications.txt"));
}

TEST_F(DeviceContextTest, RandomNumbersAreThePerDeviceSequence) {
  testing::ScopedDevice a("a"), b("b");
  a->Run([] { Random::InitState(7); });
  b->Run([] { Random::InitState(7); });
  std::vector<float> fromA, fromB;
  for (int i = 0; i < 5; ++i) {
    // These draws are interleaved with draws on the default device, while the second series is
    // taken without a break. Equal results show that a sequence depends only on its own device's
    // seed and number of draws.
    fromA.push_back(a->Run([] { return Random::value(); }));
    Random::value();  // the default device draws in between
  }
  for (int i = 0; i < 5; ++i) fromB.push_back(b->Run([] { return Random::value(); }));
  EXPECT_EQ(fromA, fromB);
}

TEST_F(DeviceContextTest, DestroyingOneOfThreeDevicesLeavesTheOthersIntact) {
  testing::ScopedDevice a("a"), c("c");
  const std::string folderB = testing::MakeTemporaryFolder();
  // A plain Device rather than a ScopedDevice, so the test can end it midway and later open
  // another on the same folder. The folder is therefore removed by hand at the end.
  auto b = std::make_unique<Device>("b", folderB);
  int destroyedA = 0, destroyedB = 0, destroyedC = 0;
  auto pa = MakeProbe(*a, "A");
  auto pb = MakeProbe(*b, "B");
  auto pc = MakeProbe(*c, "C");
  pa->destroyed = &destroyedA;
  pb->destroyed = &destroyedB;
  pc->destroyed = &destroyedC;
  a->Run([&] {
    pa->StartCoroutine(pa->Count());
    LeanTween::moveX(pa->gameObject(), 4.0f, 1.0f);
  });
  b->Run([&] {
    pb->StartCoroutine(pb->Count());
    LeanTween::moveX(pb->gameObject(), 4.0f, 1.0f);
    PlayerPrefs::SetInt("left", 1);
  });
  a->Step();
  b->Step();
  c->Step();
  b->Run([] { PlayerPrefs::SetInt("late", 2); });  // after B's last frame
  // The address is kept as a number because the pointer itself must not be used once the device is
  // freed. No device is made between the reset and the check, so the address can't have been
  // reused.
  const auto raw = reinterpret_cast<std::uintptr_t>(b.get());
  auto live = [](std::uintptr_t d) {
    for (Device* x : Device::All())
      if (reinterpret_cast<std::uintptr_t>(x) == d) return true;
    return false;
  };
  EXPECT_TRUE(live(raw));

  // Runs the whole shutdown while the default device is current: objects get OnDestroy,
  // preferences are saved, and the default device must be current again afterwards.
  b.reset();
  EXPECT_FALSE(live(raw));
  EXPECT_EQ(destroyedB, 1);
  EXPECT_EQ(pb, nullptr);
  EXPECT_EQ(destroyedA, 0);
  EXPECT_EQ(destroyedC, 0);
  EXPECT_TRUE(live(reinterpret_cast<std::uintptr_t>(&a.device())));
  EXPECT_TRUE(live(reinterpret_cast<std::uintptr_t>(&c.device())));
  EXPECT_TRUE(Device::Default().isCurrent());

  // With the earlier Step this makes 70 frames, about 1.17 s, so the one-second move is over and
  // the routine stands at 1 + 70 = 71.
  a->RunFrames(69);
  c->RunFrames(2);
  EXPECT_EQ(pa->routineSteps, 71);
  EXPECT_FLOAT_EQ(pa->transform()->position().x, 4.0f);
  EXPECT_EQ(pc->updates, 3);
  a->Run([] { EXPECT_NE(GameObject::Find("A"), nullptr); });
  c->Run([] { EXPECT_EQ(Engine::objectCount(), 1); });

  {
    // B saved its preferences on the way out, the late change included.
    Device again("b", folderB);
    again.Run([] {
      EXPECT_EQ(PlayerPrefs::GetInt("left"), 1);
      EXPECT_EQ(PlayerPrefs::GetInt("late"), 2);
      EXPECT_EQ(Engine::objectCount(), 0);
    });
  }
  // With an error code, a failed removal doesn't throw and so can't fail the test.
  std::error_code ec;
  std::filesystem::remove_all(folderB, ec);
}

TEST_F(DeviceContextTest, AnObjectStaysOnItsOwnDevice) {
  testing::ScopedDevice a("a"), b("b");
  auto pa = MakeProbe(*a, "A");
  auto pb = MakeProbe(*b, "B");
  // Destroyed while another device is current: it still goes at the end of
  // its own device's frame.
  Object::Destroy(pa->gameObject());
  // Stepping the other device first shows that its end-of-frame destroys leave the marked object
  // alone; it goes in the Step of its own device below.
  b->Step();
  EXPECT_NE(pa, nullptr);
  b->Run([] { EXPECT_EQ(Engine::objectCount(), 1); });
  a->Step();
  EXPECT_EQ(pa, nullptr);
  a->Run([] { EXPECT_EQ(Engine::objectCount(), 0); });
  // A parent on another device is refused.
  auto other = MakeProbe(*a, "Other");
  pb->transform()->SetParent(other->transform(), false);
  EXPECT_EQ(pb->transform()->parent(), nullptr);
  // Still 1 after the two steps above, because only one of them was this probe's own device.
  EXPECT_EQ(pb->updates, 1);
}

}  // namespace
}  // namespace platform
