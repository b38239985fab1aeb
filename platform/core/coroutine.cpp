/*
 * Drives coroutine bodies on the frame clock. A started body becomes a Routine in the World's list
 * and takes its first step at once: Step runs it to a yield, Apply turns the yielded value into a
 * wait, and the World's resume passes step it again when that wait is over. Ready decides this for
 * per-frame waits, while end-of-frame waits have a pass of their own. A routine ends through
 * Finish, which resumes a waiting parent directly, or through Kill, which leaves the parent to a
 * later pass.
 */
#include "platform/core/coroutine.h"

#include <map>
#include <typeindex>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

// ---- IEnumerator ----

void IEnumeratorSource::Reset() { throw classlib::NotSupportedError("an iterator of a coroutine cannot be reset"); }

// True means the body yielded a value. Once it has finished or thrown, further calls return false
// without running it, as resuming a finished coroutine is undefined behaviour.
bool IEnumerator::MoveNext() {
  if (source_) {
    if (sourceDone_) return false;
    try {
      if (!source_->MoveNext()) sourceDone_ = true;
    } catch (...) {
      sourceDone_ = true;
      throw;
    }
    return !sourceDone_;
  }
  if (!handle_ || handle_.done()) return false;
  handle_.resume();
  if (handle_.promise().error) {
    auto e = handle_.promise().error;
    handle_.promise().error = nullptr;
    std::rethrow_exception(e);
  }
  return !handle_.done();
}

const YieldValue& IEnumerator::Current() const {
  static const YieldValue& kNone = *new YieldValue;  // outlives the exit hook
  if (source_) return source_->Current();
  return handle_ ? handle_.promise().current : kNone;
}

void IEnumerator::Reset() {
  if (source_) {
    source_->Reset();
    sourceDone_ = false;
    return;
  }
  throw classlib::NotSupportedError("an iterator of a coroutine cannot be reset");
}

// Turns false as soon as the routine is killed, even if its current step is still on the stack.
bool Coroutine::running() const {
  auto r = routine_.lock();
  return r && !r->dead;
}

// ---- scheduler ----

class CoroutineScheduler {
 public:
  static std::shared_ptr<detail::Routine> Make(MonoBehaviour* host, IEnumerator body, std::string name) {
    auto r = std::make_shared<detail::Routine>();
    r->body = std::move(body);
    r->host = host;
    r->methodName = std::move(name);
    detail::World::Of(host->owner()).routines.push_back(r);
    // Counts the host's live routines, so that stopping can skip the scan of the World's list at
    // zero. Kill and Finish each take one off, and the dead flag prevents counting a routine off
    // twice.
    ++host->routineCount_;
    return r;
  }

  static void Kill(const std::shared_ptr<detail::Routine>& r) {
    if (r->dead) return;
    r->dead = true;
    --r->host->routineCount_;
    // A frame must not be destroyed while it is executing. For a routine killed from within its
    // own step, Step releases the body after MoveNext returns.
    if (!r->running) r->body = IEnumerator();
  }

  // Runs the routine to its next yield and records what it waits for.
  static void Step(const std::shared_ptr<detail::Routine>& r) {
    // Goes round again only for yields that need no wait, such as a handle to a finished routine.
    // An exception leaves more false, so the routine is logged and then finished.
    for (;;) {
      if (r->dead) return;
      r->running = true;
      bool more = false;
      try {
        more = r->body.MoveNext();
      } catch (const std::exception& e) {
        detail::LogCallbackError("A coroutine", r->host, classlib::ErrorText(e).c_str());
      } catch (...) {
        detail::LogCallbackError("A coroutine", r->host, "unknown exception");
      }
      r->running = false;
      if (r->dead) {
        r->body = IEnumerator();
        return;
      }
      if (!more) {
        Finish(r);
        return;
      }
      if (!Apply(r)) return;  // waits; otherwise continue at once
    }
  }

  // False when the routine must wait; true to continue straight away.
  static bool Apply(const std::shared_ptr<detail::Routine>& r) {
    auto& w = detail::World::Get();
    const YieldValue& y = r->body.Current();
    using K = YieldValue::Kind;
    using W = detail::Routine::Wait;
    // Waits checked against waitFrame end in a later frame at the earliest. With frameCount 10 and
    // startsAhead 0 that is frame 11, with startsAhead 1 frame 12.
    r->waitFrame = w.frameCount + w.startsAhead;
    r->predicate = nullptr;
    r->custom = nullptr;
    r->child.reset();
    switch (y.kind) {
      case K::Null:
      case K::Int:
      case K::Bool:
        r->wait = W::NextFrame;
        return false;
      case K::Seconds:
        r->wait = W::Seconds;
        r->resumeAt = w.time + y.seconds;
        return false;
      case K::Realtime:
        r->wait = W::Realtime;
        r->resumeAt = w.unscaledTime + y.seconds;
        return false;
      case K::EndOfFrame:
        r->wait = W::EndOfFrame;
        return false;
      case K::Until:
      case K::While:
        r->wait = y.kind == K::Until ? W::Until : W::While;
        r->predicate = y.predicate;
        if (!r->predicate) r->wait = W::NextFrame;
        return false;
      case K::Custom:
        r->wait = W::Custom;
        r->custom = y.custom;
        if (!r->custom) r->wait = W::NextFrame;
        return false;
      case K::Routine: {
        auto child = y.routine.routine_.lock();
        if (!child || child->dead) return true;
        r->wait = W::Child;
        r->child = child;
        // Holds one parent. If several routines yield the same handle, Finish resumes the last of
        // them, and the others go on once Ready sees the child dead.
        child->waitingParent = r;
        return false;
      }
      case K::Nested: {
        if (!y.nested || !y.nested->valid()) return true;
        IEnumerator body = std::move(*y.nested);
        auto child = Make(r->host, std::move(body), "");
        r->wait = W::Child;
        r->child = child;
        // Both links must be in place before the child runs, since Finish checks them from either
        // side.
        child->waitingParent = r;
        // If the child finishes within this first step, Finish resumes the parent.
        Step(child);
        // False even if the child has already ended: Finish has then stepped the parent, and true
        // would make the outer loop step it again.
        return false;
      }
    }
    return false;
  }

  static void Finish(const std::shared_ptr<detail::Routine>& r) {
    if (!r->dead) {
      r->dead = true;
      --r->host->routineCount_;
    }
    r->body = IEnumerator();
    auto parent = r->waitingParent.lock();
    if (parent && !parent->dead && !parent->running && parent->wait == detail::Routine::Wait::Child &&
        parent->child.lock() == r) {
      parent->wait = detail::Routine::Wait::None;
      Step(parent);
    }
  }

  static bool Ready(detail::Routine& r) {
    auto& w = detail::World::Get();
    using W = detail::Routine::Wait;
    // Keeps a timed, predicate or custom wait from ending in the frame it began, even if its
    // condition already holds.
    const bool later = w.frameCount > r.waitFrame;
    switch (r.wait) {
      case W::NextFrame:
        return later;
      case W::Seconds:
        // The tolerance absorbs rounding in summed frame times: 60 frames of 1/60 may add up to
        // slightly less than 1 and would otherwise cost another frame.
        return later && w.time + 1e-6 >= r.resumeAt;
      case W::Realtime:
        return later && w.unscaledTime + 1e-6 >= r.resumeAt;
      case W::Until:
        return later && r.predicate();
      case W::While:
        return later && !r.predicate();
      case W::Custom:
        return later && !r.custom->keepWaiting();
      case W::Child: {
        auto c = r.child.lock();
        // Needed for a child that was killed, since Kill, unlike Finish, does not resume the
        // parent.
        return !c || c->dead;
      }
      case W::EndOfFrame:
      case W::None:
        return false;
    }
    return false;
  }
};

namespace detail {

void World::KillRoutinesOf(MonoBehaviour* host) {
  if (host->routineCount_ == 0) return;
  // Releasing a body runs the destructors of its locals, which may start routines and grow the
  // list. An index and a copied shared pointer survive that, iterators would not.
  for (size_t i = 0; i < routines.size(); ++i) {
    auto r = routines[i];
    if (r->host == host && !r->dead) CoroutineScheduler::Kill(r);
  }
}

void World::ResumeRoutines() {
  // Routines started during the pass lie beyond n and wait for a later one. The second bound
  // covers a list that shrinks meanwhile.
  const size_t n = routines.size();
  for (size_t i = 0; i < n && i < routines.size(); ++i) {
    auto r = routines[i];
    if (r->dead || r->running) continue;
    bool ready = false;
    try {
      ready = CoroutineScheduler::Ready(*r);
    } catch (const std::exception& e) {
      LogCallbackError("A coroutine's wait condition", r->host, classlib::ErrorText(e).c_str());
      CoroutineScheduler::Kill(r);
      continue;
    } catch (...) {
      LogCallbackError("A coroutine's wait condition", r->host, "unknown exception");
      CoroutineScheduler::Kill(r);
      continue;
    }
    if (ready) CoroutineScheduler::Step(r);
  }
}

void World::ResumeEndOfFrame() {
  // Collected first, so that a routine yielding WaitForEndOfFrame again waits for the next pass.
  // Each is tested once more before its step, because an earlier one may have killed it.
  std::vector<std::shared_ptr<Routine>> waiting;
  for (auto& r : routines)
    if (!r->dead && !r->running && r->wait == Routine::Wait::EndOfFrame) waiting.push_back(r);
  for (auto& r : waiting)
    if (!r->dead && !r->running && r->wait == Routine::Wait::EndOfFrame) CoroutineScheduler::Step(r);
}

}  // namespace detail

// ---- MonoBehaviour: coroutines ----

namespace {
struct NamedEntry {
  std::type_index type;
  std::function<bool(MonoBehaviour&)> accepts;
  std::function<IEnumerator(MonoBehaviour&, const std::any*)> factory;
};
std::map<std::string, std::vector<NamedEntry>>& NameRegistry() {
  // Process-wide (types, not devices) and never destroyed.
  static auto& registry = *new std::map<std::string, std::vector<NamedEntry>>;
  return registry;
}
}  // namespace

void MonoBehaviour::RegisterFactory(std::type_index type, const std::string& name,
                                    std::function<bool(MonoBehaviour&)> accepts, Factory factory) {
  auto& list = NameRegistry()[name];
  for (auto& e : list)
    if (e.type == type) {
      // Registering the same class and name again replaces the entry, so a type appears once per
      // name.
      e.accepts = std::move(accepts);
      e.factory = std::move(factory);
      return;
    }
  list.push_back({type, std::move(accepts), std::move(factory)});
}

Coroutine MonoBehaviour::StartCoroutine(IEnumerator routine) {
  if (!routine.valid()) return {};
  GameObject* go = owner();
  if (life()->object == nullptr || !go || !go->activeInHierarchy()) {
    classlib::Log::Warning("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
    return {};
  }
  auto r = CoroutineScheduler::Make(this, std::move(routine), "");
  CoroutineScheduler::Step(r);
  return Coroutine(r);
}

Coroutine MonoBehaviour::StartNamed(const std::string& methodName, const std::any* argument) {
  auto it = NameRegistry().find(methodName);
  const NamedEntry* entry = nullptr;
  if (it != NameRegistry().end()) {
    // An entry for the object's exact dynamic type wins. Otherwise the first registered entry that
    // accepts the object is used, so registration order matters there.
    const std::type_index mine(typeid(*this));
    for (const auto& e : it->second)
      if (e.type == mine) entry = &e;
    if (!entry)
      for (const auto& e : it->second)
        if (e.accepts(*this)) {
          entry = &e;
          break;
        }
  }
  if (!entry) {
    classlib::Log::Error("Coroutine '" + methodName + "' couldn't be started: no such routine on '" + name() + "'");
    return {};
  }
  GameObject* go = owner();
  if (life()->object == nullptr || !go || !go->activeInHierarchy()) {
    classlib::Log::Warning("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
    return {};
  }
  IEnumerator body = entry->factory(*this, argument);
  if (!body.valid()) return {};
  auto r = CoroutineScheduler::Make(this, std::move(body), methodName);
  CoroutineScheduler::Step(r);
  return Coroutine(r);
}

Coroutine MonoBehaviour::StartCoroutine(const std::string& methodName) { return StartNamed(methodName, nullptr); }
Coroutine MonoBehaviour::StartCoroutine(const std::string& methodName, std::any argument) {
  return StartNamed(methodName, &argument);
}

void MonoBehaviour::StopCoroutine(const Coroutine& routine) {
  auto r = routine.routine_.lock();
  if (r && r->host == this) CoroutineScheduler::Kill(r);
}

void MonoBehaviour::StopCoroutine(const std::string& methodName) {
  if (routineCount_ == 0) return;
  auto& routines = detail::World::Of(owner()).routines;
  for (size_t i = 0; i < routines.size(); ++i) {
    auto r = routines[i];
    // No early exit: several live routines can share a name, and all of them stop.
    if (r->host == this && !r->dead && r->methodName == methodName) CoroutineScheduler::Kill(r);
  }
}

void MonoBehaviour::StopAllCoroutines() { detail::World::Of(owner()).KillRoutinesOf(this); }

}  // namespace platform
