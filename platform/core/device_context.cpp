#include "platform/core/device_context.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/world.h"

namespace platform {

namespace detail {

constinit thread_local Device* t_currentDevice = nullptr;
std::atomic<Device*> g_defaultDevice{nullptr};

int NewDeviceStateIndex() {
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

void FlushPrefs();

}  // namespace detail

namespace {

std::mutex& RegistryMutex() {
  static std::mutex* m = new std::mutex;  // outlives the exit hook
  return *m;
}
std::vector<Device*>& Registry() {
  static auto* devices = new std::vector<Device*>;
  return *devices;
}

// A program that leaves main (or calls exit) without Engine::Shutdown still
// keeps what it changed: every live device that is still playing is shut
// down, and unsaved preferences of every device are written. During a frame
// (exit called from a callback) only the preferences are written.
void ShutdownAtExit() {
  for (Device* d : Device::All()) {
    DeviceScope scope(*d);
    try {
      detail::World& w = d->world();
      if (w.playing && !w.inFrame) Engine::Shutdown();
      detail::FlushPrefs();
    } catch (const std::exception& e) {
      classlib::Log::Error(std::string("Shutting down device '") + d->name() + "' at exit failed: " + e.what());
    } catch (...) {
      classlib::Log::Error("Shutting down device '" + d->name() + "' at exit failed");
    }
  }
}

void InstallExitHook() {
  static std::once_flag once;
  std::call_once(once, [] {
    // What the hook uses must be made before it is installed, so that it is
    // destroyed only after the hook has run.
    RegistryMutex();
    Registry();
    classlib::Log::SetSink(classlib::Log::SetSink(nullptr));
    std::atexit(ShutdownAtExit);
  });
}

}  // namespace

Device::Device(std::string name, std::string dataFolder) : name_(std::move(name)), world_(new detail::World) {
  InstallExitHook();
  Register();
  if (!dataFolder.empty()) {
    DeviceScope scope(*this);
    DataFolder::Set(dataFolder);
  }
}

Device::Device(DefaultTag) : name_("default"), world_(new detail::World) {}

Device& Device::MakeDefault() {
  // Made once, whichever thread comes first; never destroyed, so that objects
  // still alive at exit stay reachable.
  static Device* device = [] {
    InstallExitHook();
    auto* d = new Device(DefaultTag{});
    d->Register();
    detail::g_defaultDevice.store(d, std::memory_order_release);
    return d;
  }();
  return *device;
}

void Device::Register() {
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(this);
}

Device::~Device() {
  if (world_->inFrame) {
    classlib::Log::Error("Device '" + name_ + "' destroyed during one of its own frames");
    std::terminate();
  }
  {
    DeviceScope scope(*this);
    try {
      if (world_->playing) Engine::Shutdown();
      detail::FlushPrefs();
    } catch (const std::exception& e) {
      classlib::Log::Error("Shutting down device '" + name_ + "' failed: " + e.what());
    }
    // Last made first. A destructor that reaches a state already freed makes
    // it again; a few passes free those too.
    std::lock_guard lock(stateMutex_);
    for (int pass = 0; pass < 4 && !made_.empty(); ++pass) {
      std::vector<int> list = std::move(made_);
      made_.clear();
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        void* p = states_[*it].exchange(nullptr);
        if (p) destroyers_[*it](p);
      }
    }
  }
  delete world_;
  world_ = nullptr;
  {
    std::lock_guard lock(RegistryMutex());
    std::erase(Registry(), this);
  }
  if (detail::t_currentDevice == this) detail::t_currentDevice = nullptr;
}

std::vector<Device*> Device::All() {
  Default();
  std::lock_guard lock(RegistryMutex());
  return Registry();
}

void Device::Step(float deltaTime) {
  DeviceScope scope(*this);
  Engine::Step(deltaTime);
}

void Device::RunFrames(int frames, float deltaTime) {
  DeviceScope scope(*this);
  Engine::RunFrames(frames, deltaTime);
}

bool Device::RunUntil(const std::function<bool()>& done, int maxFrames, float deltaTime) {
  DeviceScope scope(*this);
  return Engine::RunUntil(done, maxFrames, deltaTime);
}

void Device::Shutdown() {
  DeviceScope scope(*this);
  Engine::Shutdown();
}

void* Device::MakeState(int index, void* (*make)(), void (*destroy)(void*)) {
  if (index < 0 || index >= kMaxStates) {
    classlib::Log::Error("Too many kinds of device state");
    std::terminate();
  }
  std::lock_guard lock(stateMutex_);
  if (void* p = states_[index].load(std::memory_order_acquire)) return p;
  void* p = make();
  destroyers_[index] = destroy;
  made_.push_back(index);
  states_[index].store(p, std::memory_order_release);
  return p;
}

}  // namespace platform
