#pragma once
// Devices: several running copies of the engine in one process.
//
// A device is one engine world: its objects, scenes and resources, frame
// clock and hooks, preferences, input and event system, screen and
// application state, data folder, random numbers, and the state of the other
// parts of the layer (tweens, audio, game services, notifications,
// analytics, immediate-mode interface, rendering). The static facades
// (GameObject::Find, Time, Input, PlayerPrefs, Screen, LeanTween, ...) act on
// the current device.
//
// A program with one device never sees this: the default device exists from
// the first use of the engine and stays current. A test of online play makes
// two or three devices, each with its own data folder, and steps them in turn:
//
//   platform::Device host("host", hostFolder), guest("guest", guestFolder);
//   host.Step();   // one frame of the host, with the host current
//   guest.Step();
//   { platform::DeviceScope in(guest); PlayerPrefs::SetInt("seen", 1); }
//
// Process-wide on purpose: the log, the coroutine name registry, layer names
// and instance ids (unique across devices).
//
// An object belongs to the device that made it: destroying, activating,
// parenting or starting a coroutine on it acts on its own device's lists,
// but its callbacks run with whichever device is current, so touch a
// device's objects only while it is current (its own frames do that).
//
// The current device is per thread, and a new thread starts on the default
// device: a worker that must reach another device's preferences or data
// folder opens a DeviceScope of its own.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Device;

namespace detail {
struct World;
extern constinit thread_local Device* t_currentDevice;
extern std::atomic<Device*> g_defaultDevice;
int NewDeviceStateIndex();
}  // namespace detail

class Device {
 public:
  static constexpr float kDefaultDeltaTime = 1.0f / 60.0f;

  // A new device, with nothing in it. `dataFolder` is its data folder (empty:
  // the usual rules of DataFolder::path). The device is not made current.
  explicit Device(std::string name, std::string dataFolder = "");
  // Shuts the device down if that has not happened (OnApplicationQuit, every
  // object destroyed, preferences saved), then frees its state. The other
  // devices are not touched. Not allowed during one of its own frames.
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The device the statics act on in this thread.
  static Device& Current() {
    if (Device* d = detail::t_currentDevice) return *d;
    return Default();
  }
  // The device of single-device programs; made on first use, never destroyed.
  static Device& Default() {
    if (Device* d = detail::g_defaultDevice.load(std::memory_order_acquire)) return *d;
    return MakeDefault();
  }
  // Every live device, in the order made.
  static std::vector<Device*> All();

  const std::string& name() const { return name_; }
  bool isDefault() const { return this == detail::g_defaultDevice.load(std::memory_order_acquire); }
  bool isCurrent() const { return this == &Current(); }

  // Engine::Step / RunFrames / RunUntil / Shutdown with this device current.
  void Step(float deltaTime = kDefaultDeltaTime);
  void RunFrames(int frames, float deltaTime = kDefaultDeltaTime);
  bool RunUntil(const std::function<bool()>& done, int maxFrames, float deltaTime = kDefaultDeltaTime);
  void Shutdown();
  // Runs `f` with this device current; returns what it returns.
  template <class F>
  auto Run(F&& f);

  // For the engine's own parts: this device's world, and its instance of a
  // part's state (made on first use; freed with the device, last made first).
  detail::World& world() { return *world_; }
  template <class T>
  T& State();

 private:
  struct DefaultTag {};
  explicit Device(DefaultTag);
  static Device& MakeDefault();
  void* MakeState(int index, void* (*make)(), void (*destroy)(void*));
  void Register();

  static constexpr int kMaxStates = 64;
  std::string name_;
  detail::World* world_;
  std::atomic<void*> states_[kMaxStates] = {};
  void (*destroyers_[kMaxStates])(void*) = {};
  std::vector<int> made_;  // state indexes in the order made
  std::recursive_mutex stateMutex_;
};

// Makes a device current for this thread until the scope ends (the one
// current before comes back). The device must outlive the scope.
class DeviceScope {
 public:
  explicit DeviceScope(Device& device) : previous_(detail::t_currentDevice) { detail::t_currentDevice = &device; }
  ~DeviceScope() { detail::t_currentDevice = previous_; }
  DeviceScope(const DeviceScope&) = delete;
  DeviceScope& operator=(const DeviceScope&) = delete;

 private:
  Device* previous_;
};

template <class F>
auto Device::Run(F&& f) {
  DeviceScope scope(*this);
  return f();
}

template <class T>
T& Device::State() {
  static const int index = detail::NewDeviceStateIndex();
  void* p = states_[index].load(std::memory_order_acquire);
  if (!p)
    p = MakeState(
        index, []() -> void* { return new T(); }, [](void* q) { delete static_cast<T*>(q); });
  return *static_cast<T*>(p);
}

}  // namespace platform
