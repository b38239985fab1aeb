#pragma once
// Internal state of the engine layer, shared by its own source files. Not for
// the game's code.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "classlib/error_text.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace platform {
class Collider;
class IUiRaycastTarget;
}  // namespace platform

namespace platform::detail {

struct Routine {
  IEnumerator body;
  MonoBehaviour* host = nullptr;
  std::string methodName;  // when started by name
  enum class Wait { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, While, Child, Custom };
  Wait wait = Wait::None;
  int waitFrame = 0;
  double resumeAt = 0;
  std::function<bool()> predicate;
  std::weak_ptr<Routine> child;
  std::shared_ptr<IEnumerator> nestedHolder;  // keeps a yielded IEnumerator until it is adopted
  std::shared_ptr<CustomYieldInstruction> custom;
  std::weak_ptr<Routine> waitingParent;
  bool running = false;
  bool dead = false;  // finished or stopped; never resumes
};

class CloneContext {
 public:
  std::unordered_map<const Life*, Object*> map;
  std::unordered_set<RefBase*> refs;
  void Retarget();
};

struct PendingDestroy {
  Ref<Object> object;
  double due = 0;
};

struct Hook {
  int id;
  FramePhase phase;
  std::function<void()> fn;
};

struct SceneRecord {
  std::string name;
  std::function<void()> builder;
};

// Hashes a name text and a view of one alike, so that the name index is
// searched with a view and no copy.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct World {
  // Objects in creation order; destroyed slots are null until compacted.
  std::vector<GameObject*> objects;
  // The registered objects by name, each list in creation order (compaction
  // keeps that order); kept on register, rename and destroy, so that a
  // search by name visits only the objects of that name.
  std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> byName;
  void IndexName(GameObject* go);
  void UnindexName(GameObject* go);
  const std::vector<GameObject*>* Named(std::string_view name) const {
    const auto it = byName.find(name);
    return it != byName.end() ? &it->second : nullptr;
  }
  // The same for tags, leaving out the default tag that most objects have.
  std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> byTag;
  void IndexTag(GameObject* go);
  void UnindexTag(GameObject* go);
  // Null for the default tag: those objects are found by a walk.
  const std::vector<GameObject*>* Tagged(std::string_view tag) const;
  std::vector<MonoBehaviour*> behaviours;
  // What the hit tests look at, in the order attached: every collider, and
  // every interface raycast target (with its casts done once, at attach).
  // Kept on attach and destroy; prefabs' ones stay in and are skipped.
  struct UiTarget {
    Component* component;
    IUiRaycastTarget* target;
    Behaviour* behaviour;  // null when the component is not one
  };
  std::vector<Collider*> colliders;
  std::vector<UiTarget> uiTargets;
  void ListHitTargets(Component* c);
  void UnlistDeadHitTargets();
  // Whether `a` comes before `b` in a walk over the objects in creation order
  // and each object's components in order (both live, registered).
  static bool WalkOrderBefore(const Component* a, const Component* b);
  // Appends the place of a live scene object in the hierarchy: its root's
  // place among the objects, then the sibling index at each level down.
  static void AppendHierarchyPath(const GameObject* go, std::vector<int>& out);
  // Grows with every change that can alter a hit test's answer (see
  // NoteSceneChange); the hit caches keep the value they were filled at.
  // Never goes back, not even when everything is cleared.
  std::uint64_t revision = 1;
  std::vector<Ref<MonoBehaviour>> pendingAwake;
  std::vector<Ref<MonoBehaviour>> startQueue;
  std::vector<std::shared_ptr<Routine>> routines;
  std::vector<PendingDestroy> pendingDestroy;
  std::vector<std::unique_ptr<Object>> graveyard;
  std::vector<std::unique_ptr<Object>> assets;
  int deferAwake = 0;
  int buildingAsset = 0;
  bool inFrame = false;
  bool compactNeeded = false;
  // 1 while a loaded scene's objects start at the end of the frame of the
  // switch: what they start waits as if started in the next frame, before
  // their first Update.
  int startsAhead = 0;

  // Clock.
  double time = 0, unscaledTime = 0, levelLoadTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  int frameCount = 0;

  // Scenes.
  int activeScene = 1;
  int nextSceneHandle = 2;
  std::string activeSceneName;
  int activeSceneBuildIndex = -1;

  // Frame hooks (they survive Reset) and the playing flag (false after
  // Shutdown).
  std::vector<Hook> hooks;
  bool playing = true;

  // The current device's world.
  static World& Get() { return Device::Current().world(); }
  // The world an object was made in (the current one for objects not yet
  // registered).
  static World& Of(const GameObject* go) { return go && go->world_ ? *go->world_ : Get(); }

  // Life cycle.
  void Register(GameObject* go);
  void RegisterBehaviour(MonoBehaviour* mb);
  void OnAttached(MonoBehaviour* mb);
  void FlushPendingAwake();
  void RunStarts();
  void RefreshActive(GameObject* go);
  void Activate(MonoBehaviour* mb);    // Awake if needed, then OnEnable if enabled
  void Deactivate(MonoBehaviour* mb);  // OnDisable if delivered
  void QueueStart(MonoBehaviour* mb);
  void DestroyNow(Object* object);
  void DestroyTree(GameObject* go);
  void DestroyComponent(Component* c);
  void ProcessDestroys();
  void Compact();
  void FreeGraveyard();
  void ClearAll();
  static GameObject* CloneTree(GameObject* src, CloneContext& ctx);
  static void ComputeActiveSilently(GameObject* go);

  // Coroutines.
  void KillRoutinesOf(MonoBehaviour* host);
  void ResumeRoutines();
  void ResumeEndOfFrame();
};

// Calls a user callback; logs what it throws, so that the frame goes on.
void LogCallbackError(const char* what, const Object* target, const char* message);
template <class F>
void Guarded(const char* what, const Object* target, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogCallbackError(what, target, classlib::ErrorText(e).c_str());
  } catch (...) {
    LogCallbackError(what, target, "unknown exception");
  }
}

// Hooks of the other parts of the layer, called by the frame loop and Reset.
void InputBeginFrame();
void ResetInput();
// Activates the scene loads due this frame; whether any scene was loaded.
bool ProcessSceneSwitch();
void ResetScenes();
void ResetDevice();
void ResetPrefs();
// Hands the preferences to the background writer if the frame changed them,
// saving each frame is on and the last save is long enough ago.
void SavePrefsAtFrameEnd();
// Saves unsaved preferences now; logs a failure.
void FlushPrefs();
// Waits until the background writer of the preferences has written what it
// was handed.
void WaitForPrefsWriter();
void RunHooks(FramePhase phase);
struct DeferAwakeScope {
  DeferAwakeScope() { ++World::Get().deferAwake; }
  ~DeferAwakeScope() {
    if (--World::Get().deferAwake == 0) World::Get().FlushPendingAwake();
  }
  DeferAwakeScope(const DeferAwakeScope&) = delete;
  DeferAwakeScope& operator=(const DeferAwakeScope&) = delete;
};
Scene SceneByHandle(int handle);

// dynamic_cast<T*>(c), with the answer to "is this dynamic type a T at all"
// kept per type: hit tests walk every component of every object each click,
// and most are not T, so they skip the (costly) cast. The cast itself still
// runs for types that are T, so the result is exactly dynamic_cast's.
template <class T>
T* CachedCast(Component* c) {
  if (!c) return nullptr;
  thread_local std::unordered_map<const std::type_info*, bool> isT;
  const std::type_info* type = &typeid(*c);
  auto it = isT.find(type);
  if (it == isT.end()) it = isT.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
  return it->second ? dynamic_cast<T*>(c) : nullptr;
}

}  // namespace platform::detail
