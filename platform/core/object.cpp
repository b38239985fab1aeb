/*
 * Implements object identity, the behaviour life cycle, lookups and cloning around a World that
 * keeps the bookkeeping. An Object holds a shared Life whose object pointer goes null on
 * destruction, so a destroyed object can be recognised while its storage waits in the graveyard.
 * New game objects get a slot plus name and tag index entries, and their behaviours move through
 * Activate, the start queue and Deactivate. Destruction runs callbacks first, then unlinks, marks
 * dead and parks the storage; list slots are nulled in place until Compact closes the gaps.
 * Instantiate copies a whole tree with waking deferred, then redirects references recorded during
 * the copy.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <array>

#include "classlib/log.h"
#include "platform/core/camera.h"
#include "platform/core/events.h"
#include "platform/core/world.h"

namespace platform {

namespace detail {

// Non-null only while InstantiateImpl runs CloneTree. TrackRef and UntrackRef use it directly, so
// they may be called only in that window.
CloneContext* g_cloneContext = nullptr;

void TrackRef(RefBase* ref) { g_cloneContext->refs.insert(ref); }
void UntrackRef(RefBase* ref) { g_cloneContext->refs.erase(ref); }

void ThrowDestroyed() {
  throw classlib::NullReferenceError("the object has been destroyed or was never set, but it is still being accessed");
}

std::shared_ptr<Life> LifeOf(const Object* object) { return object->life(); }

// Redirects references that point inside the copied tree and leaves the others alone. If A with
// child B is copied and A refers to B and to an outside C, the copy of A ends up with the copy of
// B and the same C.
void CloneContext::Retarget() {
  for (RefBase* r : refs) {
    if (!r->life_) continue;
    auto it = map.find(r->life_.get());
    if (it != map.end()) r->life_ = it->second->life();
  }
}

void LogCallbackError(const char* what, const Object* target, const char* message) {
  classlib::Log::Error(std::string(what) + " of '" + (target ? target->name() : std::string("?")) +
                       "' threw: " + message);
}

namespace {
// The world an object (a game object, one of its components, or an asset)
// belongs to.
World& WorldOfObject(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) return World::Of(go);
  if (auto* c = dynamic_cast<Component*>(o)) return World::Of(c->owner());
  return World::Get();
}
}  // namespace

namespace {
// Reads the Life through the object itself, so a non-null pointer must still refer to live
// storage. That holds for objects in the graveyard, but not after FreeGraveyard.
bool Dead(const Object* o) { return o == nullptr || o->life()->object == nullptr; }

// The activeInHierarchy flag of an asset is kept false, so for assets the answer is worked out
// from activeSelf up the parent chain.
bool ActiveForLookup(const GameObject* go) {
  if (!go->isAsset()) return go->activeInHierarchy();
  for (const GameObject* g = go; g; g = ParentObject(g))
    if (!g->activeSelf()) return false;
  return true;
}

// Lists a parent before its children. Callers get a snapshot, so callbacks may change the
// hierarchy while the list is walked.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transformRaw()->childrenRaw()) CollectTree(c->owner(), out);
}

// Returns a snapshot because Awake, OnDisable and the like may attach or remove components during
// the caller's loop. Removed ones stay readable in the graveyard, which is why loops with
// callbacks test Dead.
std::vector<MonoBehaviour*> BehavioursOf(const GameObject* go) {
  std::vector<MonoBehaviour*> out;
  for (const auto& c : go->components())
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get())) out.push_back(mb);
  return out;
}
}  // namespace

const GameObject* ParentObject(const GameObject* go) {
  Transform* p = go->transformRaw() ? go->transformRaw()->parentRaw() : nullptr;
  return p ? p->owner() : nullptr;
}

// Returns false only when visit asked to stop, and that false travels up through all levels. A
// skipped inactive root returns true, so the walk goes on with its siblings.
bool VisitTree(const GameObject* root, bool includeInactive, const std::function<bool(const GameObject&)>& visit) {
  if (!includeInactive && !ActiveForLookup(root)) return true;
  if (!visit(*root)) return false;
  for (Transform* c : root->transformRaw()->childrenRaw())
    if (!VisitTree(c->owner(), includeInactive, visit)) return false;
  return true;
}

void ForEachLiveObject(bool includeInactive, const std::function<bool(Object*)>& visit) {
  World& w = World::Get();
  // The count is fixed up front, so objects created by visit are not visited. The second bound in
  // the loop covers a list that shrinks meanwhile.
  const size_t n = w.objects.size();
  for (size_t i = 0; i < n && i < w.objects.size(); ++i) {
    GameObject* go = w.objects[i];
    if (Dead(go) || go->isAsset()) continue;
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (!visit(go)) return;
    // This walks the live component vector, so visit must not attach or remove components on the
    // object being visited.
    for (const auto& c : go->components())
      if (!visit(c.get())) return;
  }
  // Assets (textures, materials, texts) are not scene objects: the scene
  // lookups do not return them.
}

void NoteSceneChange(const GameObject* go) { ++World::Of(go).revision; }

// ---- hit test lists ----

void World::ListHitTargets(Component* c) {
  if (auto* collider = dynamic_cast<Collider*>(c)) colliders.push_back(collider);
  // The last field is null when the target component is not a Behaviour.
  if (auto* target = dynamic_cast<IUiRaycastTarget*>(c)) uiTargets.push_back({c, target, dynamic_cast<Behaviour*>(c)});
}

// Call this after the Life has been cleared and before the graveyard is freed: Dead finds the
// entries by reading through their pointers.
void World::UnlistDeadHitTargets() {
  std::erase_if(colliders, [](const Collider* c) { return Dead(c); });
  std::erase_if(uiTargets, [](const UiTarget& t) { return Dead(t.component); });
}

// Orders by object slot, then by position in the component list. Equal arguments give false, as a
// strict ordering for sorting requires.
bool World::WalkOrderBefore(const Component* a, const Component* b) {
  const GameObject* ga = a->owner();
  const GameObject* gb = b->owner();
  if (ga != gb) return ga->slot_ < gb->slot_;
  for (const auto& c : ga->components_) {
    if (c.get() == a) return c.get() != b;
    if (c.get() == b) return false;
  }
  return false;
}

// Appends the root's slot followed by the sibling index at each level down to the object. For the
// first child of the second child of a root in slot 4, the climb collects 0, 1, 4 and the result
// is 4, 1, 0.
void World::AppendHierarchyPath(const GameObject* go, std::vector<int>& out) {
  const size_t begin = out.size();
  for (const Transform* t = go->transform_;;) {
    const Transform* parent = t->parent_;
    if (parent == nullptr) {
      out.push_back(t->owner()->slot_);
      break;
    }
    const auto& siblings = parent->children_;
    out.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
    t = parent;
  }
  // Only the part added here is reversed; what out already held stays as it was.
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end());
}

// ---- life cycle ----

void World::Register(GameObject* go) {
  ++revision;
  // The slot must be set before IndexName and IndexTag, which sort by it.
  go->slot_ = static_cast<int>(objects.size());
  go->world_ = this;
  objects.push_back(go);
  IndexName(go);
  IndexTag(go);
  go->asset_ = buildingAsset > 0;
  // Provisional: a new object has no parent yet. For clones, whose activeSelf may be false,
  // ComputeActiveSilently sets the final value.
  go->activeInHierarchy_ = !go->asset_;
  go->sceneHandle_ = activeScene;
}

// Searches from the back, so a new object is simply appended, while a renamed older one moves
// forward to its place. With slots 2, 5 and 9 listed, an object in slot 4 passes 9 and 5 and lands
// between 2 and 5.
void World::IndexName(GameObject* go) {
  std::vector<GameObject*>& list = byName[go->name()];
  // Creation order: by slot (a new object has the highest).
  auto at = list.end();
  while (at != list.begin() && (*(at - 1))->slot_ > go->slot_) --at;
  list.insert(at, go);
}

// Finds the list by the current name, so it has to run before the name changes. Emptied lists are
// dropped so that old names do not pile up in the map.
void World::UnindexName(GameObject* go) {
  const auto it = byName.find(go->name());
  if (it == byName.end()) return;
  std::erase(it->second, go);
  if (it->second.empty()) byName.erase(it);
}

namespace {
constexpr std::string_view kUntaggedTag = "Untagged";
}  // namespace

// Untagged objects are left out of the index, which is why Tagged cannot answer for that tag.
void World::IndexTag(GameObject* go) {
  if (go->tag_ == kUntaggedTag) return;
  std::vector<GameObject*>& list = byTag[go->tag_];
  auto at = list.end();
  while (at != list.begin() && (*(at - 1))->slot_ > go->slot_) --at;
  list.insert(at, go);
}

void World::UnindexTag(GameObject* go) {
  if (go->tag_ == kUntaggedTag) return;
  const auto it = byTag.find(go->tag_);
  if (it == byTag.end()) return;
  std::erase(it->second, go);
  if (it->second.empty()) byTag.erase(it);
}

// A null result means the tag is not indexed and the caller must scan objects itself. A tag that
// nobody carries gives an empty list instead.
const std::vector<GameObject*>* World::Tagged(std::string_view tag) const {
  static const std::vector<GameObject*> kNone;
  if (tag == kUntaggedTag) return nullptr;
  const auto it = byTag.find(tag);
  return it != byTag.end() ? &it->second : &kNone;
}

void World::RegisterBehaviour(MonoBehaviour* mb) {
  mb->updateSlot_ = static_cast<int>(behaviours.size());
  behaviours.push_back(mb);
}

// Behaviours on an inactive object are not woken here; RefreshActive does it when the object
// becomes active.
void World::OnAttached(MonoBehaviour* mb) {
  GameObject* go = mb->owner();
  if (go->isAsset()) return;
  if (deferAwake > 0) {
    pendingAwake.emplace_back(mb);
    return;
  }
  if (go->activeInHierarchy()) Activate(mb);
}

void World::QueueStart(MonoBehaviour* mb) {
  // The two flags keep a behaviour from being queued twice, or again after its Start has run.
  if (mb->started_ || mb->startQueued_) return;
  mb->startQueued_ = true;
  startQueue.emplace_back(mb);
}

// Callers make sure the object is active. Awake runs once in a behaviour's life, even if it is
// disabled, whereas OnEnable needs it enabled. Each flag is set before its callback, so a nested
// call from inside the callback does not deliver it again.
void World::Activate(MonoBehaviour* mb) {
  if (!mb->awoken_) {
    mb->awoken_ = true;
    Guarded("Awake", mb, [&] { mb->Awake(); });
  }
  // Awake may have destroyed, disabled or deactivated this behaviour, so the conditions are read
  // afresh.
  if (Dead(mb) || !mb->owner()->activeInHierarchy() || !mb->enabled() || mb->enableDelivered_) return;
  mb->enableDelivered_ = true;
  Guarded("OnEnable", mb, [&] { mb->OnEnable(); });
  if (!Dead(mb)) QueueStart(mb);
}

// Delivers OnDisable only to match an earlier OnEnable; a behaviour that was never enabled hears
// nothing.
void World::Deactivate(MonoBehaviour* mb) {
  if (!mb->enableDelivered_) return;
  mb->enableDelivered_ = false;
  Guarded("OnDisable", mb, [&] { mb->OnDisable(); });
}

void World::FlushPendingAwake() {
  while (!pendingAwake.empty()) {
    // Taking the list out first lets Awake queue more behaviours without disturbing the loop; the
    // outer loop then picks them up.
    auto list = std::move(pendingAwake);
    pendingAwake.clear();
    for (auto& r : list) {
      MonoBehaviour* mb = r.get();
      // Entries on inactive objects are dropped, not kept: RefreshActive wakes them when the
      // object is activated.
      if (!mb || mb->owner()->isAsset() || !mb->owner()->activeInHierarchy()) continue;
      Activate(mb);
    }
  }
}

void World::RunStarts() {
  while (!startQueue.empty()) {
    auto list = std::move(startQueue);
    startQueue.clear();
    for (auto& r : list) {
      MonoBehaviour* mb = r.get();
      if (!mb) continue;
      // Cleared before the checks, so a behaviour skipped here because it is disabled or inactive
      // can be queued again by a later Activate.
      mb->startQueued_ = false;
      if (mb->started_ || !mb->awoken_ || !mb->enabled() || !mb->owner()->activeInHierarchy()) continue;
      mb->started_ = true;
      Guarded("Start", mb, [&] { mb->Start(); });
    }
  }
}

// Reads the parent's stored flag, so parents must be refreshed before children. If this object's
// value does not change, its descendants cannot change through it either and the walk stops.
// Deactivating a parent therefore ends at a child that had already switched itself off.
void World::RefreshActive(GameObject* go) {
  if (Dead(go)) return;
  const GameObject* parent = ParentObject(go);
  const bool now = !go->asset_ && go->activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
  if (now == go->activeInHierarchy_) return;
  go->activeInHierarchy_ = now;
  ++revision;
  for (MonoBehaviour* mb : BehavioursOf(go)) {
    // A callback may have switched this object back. The nested RefreshActive has then handled its
    // behaviours, and the rest of this loop must not undo that.
    if (Dead(mb) || go->activeInHierarchy_ != now) continue;
    if (now) {
      if (!mb->awoken_ && deferAwake > 0) continue;  // the pending list wakes it
      Activate(mb);
    } else {
      Deactivate(mb);
      // Deactivating the object ends its routines, even those of disabled behaviours. Disabling a
      // single behaviour, in OnEnabledChanged, leaves them running.
      KillRoutinesOf(mb);
    }
  }
  // Copied because callbacks in the subtree may reparent or destroy children.
  std::vector<Transform*> kids = go->transform_->childrenRaw();
  for (Transform* k : kids)
    if (!Dead(k)) RefreshActive(k->owner());
}

void World::DestroyNow(Object* object) {
  if (Dead(object)) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyTree(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponent(c);
  } else {
    object->life()->object = nullptr;
    for (auto& a : assets)
      if (a.get() == object) {
        // Moving the pointer out leaves a null entry, which the erase below removes. The storage
        // stays readable until the graveyard is freed.
        graveyard.push_back(std::move(a));
        break;
      }
    std::erase_if(assets, [](const std::unique_ptr<Object>& a) { return a == nullptr; });
  }
}

// Works in stages: OnDisable across the whole tree, then OnDestroy across the whole tree, then
// removal. An OnDestroy callback can thus still reach the other objects of the tree.
void World::DestroyTree(GameObject* root) {
  if (Dead(root)) return;
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* g : tree)
    for (MonoBehaviour* mb : BehavioursOf(g)) {
      Deactivate(mb);
      KillRoutinesOf(mb);
    }
  for (GameObject* g : tree)
    for (MonoBehaviour* mb : BehavioursOf(g))
      if (mb->awoken_ && !Dead(mb)) {
        mb->awoken_ = false;  // OnDestroy once
        Guarded("OnDestroy", mb, [&] { mb->OnDestroy(); });
      }
  if (Dead(root)) return;  // destroyed from its own OnDestroy
  // The callbacks may have changed the tree: take it again.
  tree.clear();
  CollectTree(root, tree);
  // Only the root is cut from its parent. Links inside the tree can stay, as all of it goes
  // together.
  if (Transform* p = root->transform_->parent_) {
    std::erase(p->children_, root->transform_);
    root->transform_->parent_ = nullptr;
  }
  ++revision;
  bool hitTargets = false;
  for (GameObject* g : tree) {
    for (MonoBehaviour* mb : BehavioursOf(g)) {
      // Repeated because a callback above may have started new routines.
      KillRoutinesOf(mb);
      // Nulled rather than erased, so the slot numbers of other behaviours stay valid and a loop
      // over the list is not shifted.
      if (mb->updateSlot_ >= 0 && mb->updateSlot_ < static_cast<int>(behaviours.size())) behaviours[mb->updateSlot_] = nullptr;
      mb->updateSlot_ = -1;
    }
    for (const auto& c : g->components_) {
      c->life()->object = nullptr;
      hitTargets = hitTargets || dynamic_cast<Collider*>(c.get()) || dynamic_cast<IUiRaycastTarget*>(c.get());
    }
    g->life()->object = nullptr;
    UnindexName(g);
    UnindexTag(g);
    if (g->slot_ >= 0 && g->slot_ < static_cast<int>(objects.size())) objects[g->slot_] = nullptr;
    g->slot_ = -1;
    // Objects are held by raw pointer until this point; the graveyard now takes ownership. The
    // slot of -1 also tells set_name and set_tag to leave the indexes alone.
    graveyard.emplace_back(g);
  }
  if (hitTargets) UnlistDeadHitTargets();
  compactNeeded = true;
}

void World::DestroyComponent(Component* c) {
  if (Dead(c)) return;
  GameObject* go = c->owner();
  // Other code reads transform_ without a null check, so a game object must keep its Transform for
  // life.
  if (go && c == go->transform_) {
    classlib::Log::Error("Destroying the Transform of '" + go->name() + "' is not permitted; destroy the GameObject");
    return;
  }
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
    Deactivate(mb);
    KillRoutinesOf(mb);
    if (mb->awoken_ && !Dead(mb)) {
      mb->awoken_ = false;
      Guarded("OnDestroy", mb, [&] { mb->OnDestroy(); });
    }
    // OnDestroy may itself have destroyed this component or its whole object, in which case the
    // removal is already done.
    if (Dead(mb)) return;
    KillRoutinesOf(mb);
    if (mb->updateSlot_ >= 0 && mb->updateSlot_ < static_cast<int>(behaviours.size())) behaviours[mb->updateSlot_] = nullptr;
    mb->updateSlot_ = -1;
    compactNeeded = true;
  }
  c->life()->object = nullptr;
  ++revision;
  if (dynamic_cast<Collider*>(c) || dynamic_cast<IUiRaycastTarget*>(c)) UnlistDeadHitTargets();
  if (!go) return;
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      graveyard.push_back(std::move(*it));
      comps.erase(it);
      break;
    }
}

// Handles requests that are due and keeps the others. At time 10, a delay of 0 is due at 10 and
// goes now, while a delay of 2.5 waits for 12.5. The small tolerance absorbs rounding in the sum.
void World::ProcessDestroys() {
  for (int pass = 0; pass < 1000 && !pendingDestroy.empty(); ++pass) {
    std::vector<PendingDestroy> due, later;
    for (auto& p : pendingDestroy) (p.due <= time + 1e-9 ? due : later).push_back(std::move(p));
    // Stored back before anything is destroyed, so requests made by OnDestroy join this list and
    // are seen in the next pass. The pass limit ends a chain in which each destruction keeps
    // requesting another.
    pendingDestroy = std::move(later);
    if (due.empty()) break;
    for (auto& p : due)
      if (Object* o = p.object.get()) DestroyNow(o);
  }
}

// Closes the gaps and renumbers: a list of A, null, C gives C slot 1 instead of 2. Relative order
// is kept, so the name and tag lists, sorted by slot, need no update. Slot numbers held elsewhere
// across this call go stale.
void World::Compact() {
  if (compactNeeded) {
    std::erase(objects, nullptr);
    for (size_t i = 0; i < objects.size(); ++i) objects[i]->slot_ = static_cast<int>(i);
    std::erase(behaviours, nullptr);
    for (size_t i = 0; i < behaviours.size(); ++i) behaviours[i]->updateSlot_ = static_cast<int>(i);
    compactNeeded = false;
  }
  // A dead routine that is still executing stays listed until a later call finds it stopped.
  std::erase_if(routines, [](const std::shared_ptr<Routine>& r) { return r->dead && !r->running; });
}

// Storage is released here. Raw pointers to destroyed objects could be tested with Dead before
// this call, but not after it.
void World::FreeGraveyard() {
  // Destructors may not add to the graveyard, but be safe about it.
  while (!graveyard.empty()) {
    auto list = std::move(graveyard);
    graveyard.clear();
    list.clear();
  }
}

void World::ClearAll() {
  // OnDestroy may create new root objects, so the scan repeats, up to ten times. Roots are
  // gathered first because destruction changes the list.
  for (int pass = 0; pass < 10; ++pass) {
    std::vector<GameObject*> roots;
    for (GameObject* go : objects)
      if (!Dead(go) && go->transform_->parent_ == nullptr) roots.push_back(go);
    if (roots.empty()) break;
    for (GameObject* go : roots) DestroyNow(go);
  }
  for (auto& r : routines) {
    r->dead = true;
    // A body that is executing right now cannot be replaced under itself; marking it dead has to
    // do.
    if (!r->running) r->body = IEnumerator();
  }
  routines.clear();
  // Anything left (made by OnDestroy during the passes) goes without callbacks.
  for (GameObject* go : objects)
    if (!Dead(go) && go->transform_->parent_ == nullptr) {
      std::vector<GameObject*> tree;
      CollectTree(go, tree);
      for (GameObject* g : tree) {
        for (const auto& c : g->components_) c->life()->object = nullptr;
        g->life()->object = nullptr;
        graveyard.emplace_back(g);
      }
    }
  objects.clear();
  byName.clear();
  byTag.clear();
  behaviours.clear();
  colliders.clear();
  uiTargets.clear();
  ++revision;
  pendingAwake.clear();
  startQueue.clear();
  pendingDestroy.clear();
  for (auto& a : assets) {
    a->life()->object = nullptr;
    graveyard.push_back(std::move(a));
  }
  assets.clear();
  // Runs after all lists are cleared, so none of them holds a pointer to freed storage while
  // destructors run.
  FreeGraveyard();
  deferAwake = 0;
  startsAhead = 0;
  buildingAsset = 0;
  compactNeeded = false;
  time = unscaledTime = levelLoadTime = 0;
  deltaTime = unscaledDeltaTime = 0;
  timeScale = 1;
  frameCount = 0;
}

}  // namespace detail

// ---- Object ----

namespace {
int g_nextInstanceId = 0;
}

// Ids come from a pre-incremented counter, so the first object gets 1.
Object::Object() : id_(++g_nextInstanceId), life_(std::make_shared<detail::Life>()) { life_->object = this; }
// Takes over only the name. The copy needs its own Life, or destroying one object would make
// references to the other look dead.
Object::Object(const Object& other)
    : name_(other.name_), id_(++g_nextInstanceId), life_(std::make_shared<detail::Life>()) {
  life_->object = this;
}
Object::~Object() {
  // References may hold the Life longer than the object exists, so it must be cleared even for
  // objects that were never destroyed through the World.
  if (life_ && life_->object == this) life_->object = nullptr;
}

std::string Object::ToString() const { return name() + " (" + std::to_string(id_) + ")"; }

// Only queues the request; ProcessDestroys carries it out. A negative delay counts as zero. A
// Transform still in use by its owner is refused here, before it reaches the queue.
void Object::Destroy(Ref<Object> object, float seconds) {
  Object* o = object.get();
  if (!o) return;
  if (auto* t = dynamic_cast<Transform*>(o); t && t->owner() && t->owner()->transformRaw() == t) {
    classlib::Log::Error("Destroying the Transform of '" + t->name() + "' is not permitted; destroy the GameObject");
    return;
  }
  auto& w = detail::WorldOfObject(o);
  w.pendingDestroy.push_back({std::move(object), w.time + std::max(0.0f, seconds)});
}

void Object::DestroyImmediate(Ref<Object> object) {
  if (Object* o = object.get()) detail::WorldOfObject(o).DestroyNow(o);
}

void Object::DontDestroyOnLoad(Ref<Object> object) {
  Object* o = object.get();
  if (!o) return;
  GameObject* go = dynamic_cast<GameObject*>(o);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(o)) go = c->owner();
  if (!go) return;  // assets are never unloaded anyway
  // Only a whole hierarchy can leave its scene: a child stays where it is.
  if (go->transformRaw()->parentRaw()) {
    classlib::Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  // Only the root's handle changes. Descendants follow because GameObject::scene reads the handle
  // of the topmost object.
  go->sceneHandle_ = -1;
}

void Asset::Adopt(std::unique_ptr<Object> asset) { detail::World::Get().assets.push_back(std::move(asset)); }

// ---- Component ----

Ref<GameObject> Component::gameObject() const { return Ref<GameObject>(gameObject_); }
Ref<Transform> Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
// A component shares its owner's name, for reading and for writing; its own stored name is used
// only while it is not attached.
const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }
void Component::set_name(std::string name) {
  if (gameObject_) gameObject_->set_name(std::move(name));
  else Object::set_name(std::move(name));
}
const std::string& Component::tag() const {
  static const std::string& kUntagged = *new std::string("Untagged");  // outlives the exit hook
  return gameObject_ ? gameObject_->tag() : kUntagged;
}
void Component::set_tag(std::string tag) {
  if (gameObject_) gameObject_->set_tag(std::move(tag));
}
bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

// ---- Behaviour ----

void Behaviour::set_enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  detail::NoteSceneChange(owner());
  // Comes after enabled_ is written, because the override in MonoBehaviour reads the new value to
  // choose between Activate and Deactivate.
  OnEnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && owner() && owner()->activeInHierarchy() && life()->object != nullptr;
}

// ---- MonoBehaviour ----

MonoBehaviour::~MonoBehaviour() = default;

void MonoBehaviour::OnEnabledChanged() {
  GameObject* go = owner();
  // For assets and inactive objects only the flag is recorded. Activate reads it when the object
  // becomes active.
  if (!go || go->isAsset() || life()->object == nullptr) return;
  auto& w = detail::World::Of(go);
  if (enabled()) {
    if (!go->activeInHierarchy()) return;
    if (!awoken_) {
      // While waking is deferred, the pending list makes this call later, so the behaviour is not
      // woken early.
      if (w.deferAwake == 0) w.Activate(this);
      return;
    }
    w.Activate(this);
  } else {
    w.Deactivate(this);
  }
}

// ---- GameObject ----

GameObject::GameObject() = default;
// The Transform is attached first and sits at index 0, so it is the last component to go.
GameObject::~GameObject() {
  // Components go first (in reverse), while the object is still whole.
  while (!components_.empty()) components_.pop_back();
}

Ref<GameObject> GameObject::New(std::string name) {
  auto* go = new GameObject();
  go->set_name(std::move(name));
  auto t = std::make_unique<Transform>();
  go->transform_ = t.get();
  go->Attach(std::move(t), nullptr);
  // Registration follows naming and attaching, so the object enters the name index once, under its
  // final name, and already has its Transform.
  detail::World::Get().Register(go);
  return Ref<GameObject>(go);
}

Ref<GameObject> GameObject::NewUI(std::string name) {
  auto* go = new GameObject();
  go->set_name(std::move(name));
  auto t = std::make_unique<RectTransform>();
  go->transform_ = t.get();
  go->Attach(std::move(t), nullptr);
  detail::World::Get().Register(go);
  return Ref<GameObject>(go);
}

// Takes ownership of the component. The cloner is what CloneTree uses to copy it later: without
// one, Instantiate throws. Transforms pass null because CloneTree copies them itself.
Component* GameObject::Attach(std::unique_ptr<Component> component, detail::Cloner cloner) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->cloner_ = cloner;
  components_.push_back(std::move(component));
  auto& w = detail::World::Of(this);
  ++w.revision;
  w.ListHitTargets(c);
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
    w.RegisterBehaviour(mb);
    if (slot_ >= 0) w.OnAttached(mb);  // not yet registered: the caller wakes it
  }
  return c;
}

// Swaps in a RectTransform without disturbing the hierarchy: the parent's entry is replaced in
// place, which keeps sibling order, and the children are pointed at the new one. References to the
// old Transform go dead.
void GameObject::ReplaceTransformWithRect() {
  if (dynamic_cast<RectTransform*>(transform_)) return;
  auto rt = std::make_unique<RectTransform>();
  Transform* old = transform_;
  rt->gameObject_ = this;
  rt->localPosition_ = old->localPosition_;
  rt->set_localRotation(old->localRotation_);
  rt->localScale_ = old->localScale_;
  // A local position of (3, 4, 7) gives an anchored position of (3, 4); the depth of 7 stays in
  // localPosition_.
  rt->anchoredPosition_ = {old->localPosition_.x, old->localPosition_.y};
  rt->parent_ = old->parent_;
  rt->children_ = old->children_;
  if (rt->parent_)
    for (Transform*& c : rt->parent_->children_)
      if (c == old) c = rt.get();
  for (Transform* c : rt->children_) c->parent_ = rt.get();
  transform_ = rt.get();
  old->life()->object = nullptr;
  old->parent_ = nullptr;
  old->children_.clear();
  // The old Transform must be moved out before its place is overwritten. Index 0 has to remain the
  // Transform, since CloneTree copies the other components from index 1.
  detail::World::Of(this).graveyard.push_back(std::move(components_[0]));
  components_[0] = std::move(rt);
  detail::NoteSceneChange(this);
}

Ref<Transform> GameObject::transform() const { return Ref<Transform>(transform_); }

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  // Under an inactive parent the effective state does not change, so RefreshActive returns early
  // and no callbacks run.
  detail::World::Of(this).RefreshActive(this);
}

Scene GameObject::scene() const {
  const Transform* t = transform_;
  while (t->parentRaw()) t = t->parentRaw();
  return detail::SceneByHandle(t->owner()->sceneHandle_);
}

namespace {
// Empty pieces are kept: "a/b" gives a and b, "a/" gives a and an empty piece, and an empty path
// gives one empty piece, so the result is never empty. The pieces are views into path, which must
// outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}
}  // namespace

void GameObject::set_name(std::string name) {
  if (name == this->name()) return;
  // Only a registered object (in its world's list) is in the name index.
  const bool indexed = world_ != nullptr && slot_ >= 0;
  // The old entry is looked up by name, so it must go before the name changes and the new entry
  // must follow the change.
  if (indexed) world_->UnindexName(this);
  Object::set_name(std::move(name));
  if (indexed) world_->IndexName(this);
}

// Without a slash, returns the active object with that name that comes first in slot order. With
// one, matches the first part through the name index and walks down the children for the others.
Ref<GameObject> GameObject::Find(std::string_view nameOrPath) {
  auto& w = detail::World::Get();
  if (nameOrPath.find('/') == std::string_view::npos) {
    if (const std::vector<GameObject*>* named = w.Named(nameOrPath)) {
      for (GameObject* go : *named)
        if (go && !go->asset_ && go->activeInHierarchy_) return Ref<GameObject>(go);
    }
    return nullptr;
  }
  const bool rootOnly = nameOrPath.front() == '/';
  if (rootOnly) nameOrPath.remove_prefix(1);
  auto parts = SplitPath(nameOrPath);
  const std::vector<GameObject*>* named = w.Named(parts.front());
  if (named == nullptr) return nullptr;
  for (GameObject* go : *named) {
    if (!go || go->asset_ || !go->activeInHierarchy_) continue;
    // A leading slash pins the first part to a root; otherwise it may match at any depth.
    if (rootOnly && go->transform_->parentRaw()) continue;
    const Transform* t = go->transform_;
    for (size_t i = 1; t && i < parts.size(); ++i) {
      // Only the first child with a matching name is followed. For "A/B/C", if A has two children
      // named B and only the second has C, this A does not match and the next A is tried.
      const Transform* next = nullptr;
      for (const Transform* c : t->childrenRaw())
        if (c->owner()->name() == parts[i]) {
          next = c;
          break;
        }
      t = next;
    }
    if (t && t->owner()->activeInHierarchy_) return Ref<GameObject>(t->owner());
  }
  return nullptr;
}

void GameObject::set_tag(std::string tag) {
  if (tag_ == tag) return;
  detail::World& w = detail::World::Of(this);
  // Before registration only the field is set; Register then adds the object to the index.
  const bool indexed = slot_ >= 0;  // registered and not destroyed
  if (indexed) w.UnindexTag(this);
  tag_ = std::move(tag);
  if (indexed) w.IndexTag(this);
  ++w.revision;
}

// Uses the tag index where it can, and scans all objects for the untagged case. Index lists hold
// no null entries because destruction removes objects from them, but the scan must skip nulled
// slots.
Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
  const detail::World& w = detail::World::Get();
  if (const std::vector<GameObject*>* tagged = w.Tagged(tag)) {
    for (GameObject* go : *tagged)
      if (!go->asset_ && go->activeInHierarchy_) return Ref<GameObject>(go);
    return nullptr;
  }
  for (GameObject* go : w.objects)
    if (go && !go->asset_ && go->activeInHierarchy_ && go->tag_ == tag) return Ref<GameObject>(go);
  return nullptr;
}
std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<Ref<GameObject>> out;
  const detail::World& w = detail::World::Get();
  if (const std::vector<GameObject*>* tagged = w.Tagged(tag)) {
    for (GameObject* go : *tagged)
      if (!go->asset_ && go->activeInHierarchy_) out.emplace_back(go);
    return out;
  }
  for (GameObject* go : w.objects)
    if (go && !go->asset_ && go->activeInHierarchy_ && go->tag_ == tag) out.emplace_back(go);
  return out;
}

// ---- LayerMask ----

namespace {
std::array<std::string, 32>& LayerNames() {
  // Never destroyed: the exit hook may still look names up.
  static auto& names = *new std::array<std::string, 32>([] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }());
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  const auto& names = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}
std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? LayerNames()[layer] : ""; }
// Names that match no layer add nothing. "Default" and "UI" are layers 0 and 5, so the mask is 1 +
// 32 = 33.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}
void LayerMask::DefineLayer(int layer, std::string name) {
  // Layers 0 to 7 are reserved, so built-in names cannot be replaced.
  if (layer < 8 || layer > 31) throw classlib::ArgumentOutOfRangeError("user layers are 8 to 31");
  LayerNames()[layer] = std::move(name);
}

// ---- Instantiate ----

namespace detail {
// Copies one object and, recursively, its children, and records each original Life with its copy
// in ctx for Retarget. The result is a root; parent and placement are left to InstantiateImpl.
GameObject* World::CloneTree(GameObject* src, CloneContext& ctx) {
  auto& w = World::Get();
  auto* dst = new GameObject();
  dst->set_name(src->name());
  dst->set_tag(src->tag());
  dst->set_layer(src->layer());
  dst->activeSelf_ = src->activeSelf_;
  Transform* st = src->transformRaw();
  Transform* t;
  if (auto* srt = dynamic_cast<RectTransform*>(st)) t = new RectTransform(*srt);
  else t = new Transform(*st);
  // The copied Transform still carries the links of the original, which would tie the clone into
  // the source hierarchy.
  t->parent_ = nullptr;
  t->children_.clear();
  dst->transform_ = t;
  dst->Attach(std::unique_ptr<Component>(t), nullptr);
  // Must precede the loop below: Attach hands behaviours to OnAttached only once the object has a
  // slot.
  w.Register(dst);
  ctx.map[src->life().get()] = dst;
  ctx.map[st->life().get()] = t;
  try {
    for (size_t i = 1; i < src->components().size(); ++i) {
      Component* c = src->components()[i].get();
      if (!c->cloner_) throw classlib::NotSupportedError("Instantiate: a component of '" + src->name() + "' cannot be copied");
      std::unique_ptr<Component> copy = c->cloner_(*c);
      ctx.map[c->life().get()] = copy.get();
      dst->Attach(std::move(copy), c->cloner_);
    }
    for (Transform* child : st->childrenRaw()) {
      GameObject* cc = CloneTree(child->owner(), ctx);
      // Linked directly, which keeps the copied local values and sibling order and triggers no
      // activation.
      cc->transform_->parent_ = t;
      t->children_.push_back(cc->transform_);
    }
  } catch (...) {
    // Removes the partial copy, including children already linked to it. A child that failed has
    // cleaned up after itself before rethrowing.
    w.DestroyTree(dst);
    throw;
  }
  return dst;
}

// Sets the effective flags from the top down without callbacks; behaviours waiting on the pending
// list are woken later.
void World::ComputeActiveSilently(GameObject* go) {
  const GameObject* parent = ParentObject(go);
  go->activeInHierarchy_ = !go->asset_ && go->activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
  for (Transform* c : go->transformRaw()->childrenRaw()) ComputeActiveSilently(c->owner());
}

// If position is given, rotation must be given too. Assets are copied by their own CloneAsset and
// need no tree work. For a component, the whole owning object is cloned.
Object* InstantiateImpl(Object* original, Transform* parent, bool worldPositionStays, const Vector3* position,
                        const Quaternion* rotation) {
  auto& w = World::Get();
  if (auto* asset = dynamic_cast<Asset*>(original)) {
    std::unique_ptr<Object> copy = asset->CloneAsset();
    if (!copy) throw classlib::NotSupportedError("Instantiate: '" + original->name() + "' cannot be copied");
    copy->set_name(original->name() + "(Clone)");
    Object* raw = copy.get();
    w.assets.push_back(std::move(copy));
    return raw;
  }
  GameObject* srcGo = dynamic_cast<GameObject*>(original);
  Component* srcComp = nullptr;
  if (!srcGo) {
    srcComp = dynamic_cast<Component*>(original);
    if (!srcComp || !srcComp->owner()) throw classlib::NotSupportedError("Instantiate: unsupported object");
    srcGo = srcComp->owner();
  }
  // Keeps copied behaviours on the pending list, so their Awake sees the final references, name,
  // parent and active state.
  DeferAwakeScope defer;
  CloneContext ctx;
  GameObject* copy;
  {
    // Saved and restored on both paths, so a clone started during another one does not end the
    // outer one's tracking.
    CloneContext* previous = g_cloneContext;
    g_cloneContext = &ctx;
    try {
      copy = World::CloneTree(srcGo, ctx);
    } catch (...) {
      g_cloneContext = previous;
      throw;
    }
    g_cloneContext = previous;
  }
  // Has to wait for the full tree, since a reference may point to an object that is copied later
  // than its holder.
  ctx.Retarget();
  copy->set_name(srcGo->name() + "(Clone)");
  Transform* st = srcGo->transformRaw();
  Transform* t = copy->transformRaw();
  if (position) {
    if (parent) t->SetParent(Ref<Transform>(parent), false);
    t->set_position(*position);
    t->set_rotation(*rotation);
  } else if (parent) {
    if (worldPositionStays) {
      // The copy has no parent yet, so world values written as local ones give it the original's
      // world placement, which SetParent is then told to keep.
      t->set_localPosition(st->position());
      t->set_localRotation(st->rotation());
      t->set_localScale(st->lossyScale());
      t->SetParent(Ref<Transform>(parent), true);
    } else {
      t->SetParent(Ref<Transform>(parent), false);
    }
  } else if (st->parentRaw()) {
    // The original has a parent but the copy becomes a root. With a plain parent at x = 10 and a
    // local x of 2, the copy gets a local x of 12 and appears in the same place.
    t->set_localPosition(st->position());
    t->set_localRotation(st->rotation());
    t->set_localScale(st->lossyScale());
  }
  World::ComputeActiveSilently(copy);
  ++w.revision;
  if (srcComp) {
    // The caller passed a component, so it gets the matching component on the copy, not the game
    // object.
    auto it = ctx.map.find(srcComp->life().get());
    return it == ctx.map.end() ? nullptr : it->second;
  }
  return copy;
}

}  // namespace detail

}  // namespace platform
