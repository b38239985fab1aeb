/*
 * Creates, steps and ends timed changes of objects, colours and plain values. The LeanTween
 * functions check their arguments and take a descriptor from TweenEngine::Create; the caller then
 * adjusts it through the chained LTDescr setters. A frame hook calls Update, which runs Step for
 * each live tween: Begin once after the delay, Apply for each new value, EndPass when a pass is
 * over. Descriptors are pooled: Kill only marks one as dead, and Compact later moves it to the
 * free list. All this state belongs to the current device.
 */
#include "platform/tween/lean_tween.h"

#include <algorithm>
#include <unordered_map>

#include "classlib/error_text.h"
#include "classlib/log.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

// Colour holders of an object: interface graphics, sprite renderers, text
// meshes and renderer materials.
template <class F>
void ForEachColour(GameObject* go, bool recursive, F&& visit) {
  // The kinds are tried in this order and the first that fits wins, so no component is visited
  // twice. The colour is read into a copy, changed by the visitor and written back through the
  // setter.
  auto one = [&](const GameObject& g) {
    for (const auto& c : g.components()) {
      Component* comp = c.get();
      if (auto* graphic = dynamic_cast<Graphic*>(comp)) {
        Color col = graphic->color();
        visit(col);
        graphic->set_color(col);
      } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(comp)) {
        Color col = sprite->color();
        visit(col);
        sprite->set_color(col);
      } else if (auto* renderer = dynamic_cast<Renderer*>(comp)) {
        // A renderer without a material has no colour and is passed over. The write goes through
        // material(), while FirstColour reads sharedMaterial().
        if (renderer->sharedMaterial()) {
          Ref<Material> m = renderer->material();
          Color col = m->color();
          visit(col);
          m->set_color(col);
        }
      } else if (auto* mesh = dynamic_cast<TextMesh*>(comp)) {
        Color col = mesh->color();
        visit(col);
        mesh->set_color(col);
      }
    }
    return true;
  };
  if (recursive) {
    detail::VisitTree(go, true, one);
  } else {
    one(*go);
  }
}

// Reads the colour a tween starts from. It must know the same kinds as ForEachColour, or a tween
// would start from something other than what it writes. When nothing has a colour, out keeps the
// caller's value, which CaptureFrom relies on.
bool FirstColour(GameObject* go, bool recursive, Color& out) {
  bool found = false;
  auto one = [&](const GameObject& g) {
    for (const auto& c : g.components()) {
      Component* comp = c.get();
      if (auto* graphic = dynamic_cast<Graphic*>(comp)) {
        out = graphic->color();
      } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(comp)) {
        out = sprite->color();
      } else if (auto* renderer = dynamic_cast<Renderer*>(comp)) {
        if (!renderer->sharedMaterial()) continue;
        out = renderer->sharedMaterial()->color();
      } else if (auto* mesh = dynamic_cast<TextMesh*>(comp)) {
        out = mesh->color();
      } else {
        continue;
      }
      found = true;
      // The visitor returns false once it has a colour and true while it is still looking.
      return false;
    }
    return true;
  };
  if (recursive) {
    detail::VisitTree(go, true, one);
  } else {
    one(*go);
  }
  return found;
}

// from_ and to_ are Vector4 for every action: single numbers use x alone, vectors use x, y and z,
// and colours also use w for alpha.
Vector4 V4(const Vector3& v) { return {v.x, v.y, v.z, 0.0f}; }
Vector4 V4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Vector3 V3(const Vector4& v) { return {v.x, v.y, v.z}; }
Color C(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

// pool owns the descriptors and does not give them back, so their addresses stay valid; freeList,
// active and byId only point into it. A live tween is in both active and byId. A dead one has left
// byId but stays in active until Compact runs.
struct TweenEngine {
  std::vector<std::unique_ptr<LTDescr>> pool;
  std::vector<LTDescr*> freeList;
  std::vector<LTDescr*> active;
  std::unordered_map<int, LTDescr*> byId;
  // Incremented before use, so the first tween gets 1. reset() does not set it back, which keeps
  // old ids from matching new tweens.
  int nextId = 0;
  // True while Update walks the list; it holds Compact back.
  bool updating = false;
  // Set when active may contain dead entries, so Compact can return at once otherwise.
  bool dirty = false;
  bool hooked = false;

  static TweenEngine& Get() { return Device::Current().State<TweenEngine>(); }

  void EnsureHooked() {
    if (hooked) return;
    // reset() leaves this flag set, so making tweens after a reset does not add the hooks a second
    // time.
    hooked = true;
    Engine::AddHook(FramePhase::Tweens, [] { LeanTween::update(); });
    Engine::AddHook(FramePhase::Reset, [] { LeanTween::reset(); });
  }

  void Compact() {
    // During an update a descriptor just killed may still be in use by Step or by a callback
    // further up the stack; recycling it now could turn it into another tween under that code.
    if (!dirty || updating) return;
    dirty = false;
    // A stable partition keeps live tweens in creation order, which is also the order they are
    // stepped in. It leaves the dead pointers behind the live ones, where the loop collects them;
    // remove_if would not promise that.
    auto keep = std::stable_partition(active.begin(), active.end(), [](LTDescr* d) { return d->live_; });
    for (auto it = keep; it != active.end(); ++it) {
      (*it)->Clear();
      freeList.push_back(*it);
    }
    active.erase(keep, active.end());
  }

  // Returns a live tween with default settings. Nothing is applied until its first step, so the
  // setters chained after it take effect in time.
  LTDescr& Create(TweenAction action, const Ref<GameObject>& go, const Ref<Component>& target, float time) {
    EnsureHooked();
    Compact();
    LTDescr* d;
    if (!freeList.empty()) {
      d = freeList.back();
      freeList.pop_back();
    } else {
      pool.push_back(std::unique_ptr<LTDescr>(new LTDescr()));
      d = pool.back().get();
    }
    // A fresh descriptor and a recycled one go through the same reset, so no callback or loop
    // setting of an earlier tween survives.
    d->Clear();
    // A new id for each use: an id kept from the tween that had this descriptor before finds
    // nothing.
    d->uniqueId_ = ++nextId;
    d->live_ = true;
    d->action_ = action;
    d->object_ = go;
    // Noted now because a null object is allowed for values and delayed calls. Later a null
    // reference means "destroyed" only if there was an object to begin with.
    d->hasObject_ = go.object() != nullptr;
    d->target_ = target;
    d->hasTarget_ = target.object() != nullptr;
    // A negative duration becomes 0, which Step treats as finished at its first step.
    d->time_ = std::max(0.0f, time);
    // When a callback creates a tween during an update, it lands behind the range being walked and
    // first steps in the next update.
    active.push_back(d);
    byId[d->uniqueId_] = d;
    return *d;
  }

  void Kill(LTDescr& d) {
    // Ending a tween twice does nothing. The fields are left as they are, so code still holding
    // the descriptor can test live_.
    if (!d.live_) return;
    d.live_ = false;
    byId.erase(d.uniqueId_);
    dirty = true;
  }

  // An explicit target comes before the object's own transform. The result is null for a target
  // that is no transform, such as a canvas group, and when the object is gone.
  Transform* TransformOf(LTDescr& d) {
    if (d.hasTarget_) return dynamic_cast<Transform*>(d.target_.get());
    GameObject* go = d.object_.get();
    return go ? go->transformRaw() : nullptr;
  }

  // Runs at the first step after the delay, so the start value is what the object has then and not
  // what it had when the tween was made. Later passes do not come back here.
  void Begin(LTDescr& d) {
    d.started_ = true;
    if (!d.fromSet_) CaptureFrom(d);
    if (d.action_ == TweenAction::ROTATE || d.action_ == TweenAction::ROTATE_LOCAL) {
      // The short way to each angle.
      for (int i = 0; i < 3; ++i) d.to_[i] = d.from_[i] + Mathf::DeltaAngle(d.from_[i], d.to_[i]);
    }
    d.lastValue_ = d.from_.x;
    if (d.onStart_) {
      // A copy is called, since the callback may set a new onStart_ and destroy the function while
      // it runs.
      auto cb = d.onStart_;
      cb();
    }
  }

  // Reads the start value from the object. Single-axis actions put their number in from_.x
  // whatever the axis is, to match to_.x.
  void CaptureFrom(LTDescr& d) {
    Transform* t = TransformOf(d);
    auto* rect = dynamic_cast<RectTransform*>(t);
    switch (d.action_) {
      case TweenAction::MOVE: d.from_ = V4(t->position()); break;
      case TweenAction::MOVE_X: d.from_.x = t->position().x; break;
      case TweenAction::MOVE_Y: d.from_.x = t->position().y; break;
      case TweenAction::MOVE_Z: d.from_.x = t->position().z; break;
      case TweenAction::MOVE_LOCAL: d.from_ = V4(t->localPosition()); break;
      case TweenAction::MOVE_LOCAL_X: d.from_.x = t->localPosition().x; break;
      case TweenAction::MOVE_LOCAL_Y: d.from_.x = t->localPosition().y; break;
      case TweenAction::MOVE_LOCAL_Z: d.from_.x = t->localPosition().z; break;
      case TweenAction::CANVAS_MOVE: d.from_ = V4(rect->anchoredPosition3D()); break;
      case TweenAction::CANVAS_MOVE_X: d.from_.x = rect->anchoredPosition().x; break;
      case TweenAction::CANVAS_MOVE_Y: d.from_.x = rect->anchoredPosition().y; break;
      case TweenAction::CANVAS_MOVE_Z: d.from_.x = rect->anchoredPosition3D().z; break;
      case TweenAction::ROTATE: d.from_ = V4(t->eulerAngles()); break;
      case TweenAction::ROTATE_LOCAL: d.from_ = V4(t->localEulerAngles()); break;
      case TweenAction::ROTATE_X: d.from_.x = t->localEulerAngles().x; break;
      case TweenAction::ROTATE_Y: d.from_.x = t->localEulerAngles().y; break;
      case TweenAction::ROTATE_Z: d.from_.x = t->localEulerAngles().z; break;
      case TweenAction::ROTATE_AROUND:
      // The angle counts from 0 because these actions turn by an amount relative to where the
      // object stands.
      case TweenAction::ROTATE_AROUND_LOCAL: d.from_.x = 0.0f; break;
      case TweenAction::SCALE: d.from_ = V4(t->localScale()); break;
      case TweenAction::SCALE_X: d.from_.x = t->localScale().x; break;
      case TweenAction::SCALE_Y: d.from_.x = t->localScale().y; break;
      case TweenAction::SCALE_Z: d.from_.x = t->localScale().z; break;
      // The cast needs no check, since alphaCanvas() is the one place that makes this action and
      // it passes a canvas group as the target.
      case TweenAction::ALPHA_CANVAS: d.from_.x = static_cast<CanvasGroup*>(d.target_.get())->alpha(); break;
      case TweenAction::ALPHA:
      case TweenAction::CANVAS_ALPHA:
      case TweenAction::COLOR:
      case TweenAction::CANVAS_COLOR: {
        // White is the start when no component with a colour is found.
        Color c = Color::white();
        GameObject* go = d.object_.get();
        // Only ALPHA and COLOR reach down to the children; the rectangle versions touch the object
        // itself, whatever recursive_ says. Apply makes the same choice.
        const bool recursive = d.recursive_ && d.action_ != TweenAction::CANVAS_ALPHA && d.action_ != TweenAction::CANVAS_COLOR;
        if (go) FirstColour(go, recursive, c);
        if (d.action_ == TweenAction::ALPHA || d.action_ == TweenAction::CANVAS_ALPHA) {
          d.from_.x = c.a;
        } else {
          d.from_ = V4(c);
        }
        break;
      }
      case TweenAction::MOVE_SPLINE:
      case TweenAction::MOVE_SPLINE_LOCAL: d.from_.x = 0.0f; break;
      // The value tweens get their start when they are made and skip this method; a delayed call
      // has nothing to read.
      case TweenAction::VALUE:
      case TweenAction::VALUE3:
      case TweenAction::VALUE_COLOR:
      case TweenAction::CALLBACK: break;
    }
  }

  void Apply(LTDescr& d, float eased, float ratio) {
    // eased can lie outside 0 to 1 and then carries past the goal: from 10 to 20 with 1.1 gives
    // 21.
    const Vector4 v = d.from_ + (d.to_ - d.from_) * eased;
    Transform* t = TransformOf(d);
    auto* rect = dynamic_cast<RectTransform*>(t);
    // Tells the float callbacks below what to send: the value itself for single numbers, the eased
    // progress for vectors and colours.
    bool scalar = true;
    switch (d.action_) {
      case TweenAction::MOVE: t->set_position(V3(v)); scalar = false; break;
      // Single-axis actions read the current position and replace one coordinate, so tweens on
      // different axes of one object can run together.
      case TweenAction::MOVE_X: { Vector3 p = t->position(); p.x = v.x; t->set_position(p); break; }
      case TweenAction::MOVE_Y: { Vector3 p = t->position(); p.y = v.x; t->set_position(p); break; }
      case TweenAction::MOVE_Z: { Vector3 p = t->position(); p.z = v.x; t->set_position(p); break; }
      case TweenAction::MOVE_LOCAL: t->set_localPosition(V3(v)); scalar = false; break;
      case TweenAction::MOVE_LOCAL_X: { Vector3 p = t->localPosition(); p.x = v.x; t->set_localPosition(p); break; }
      case TweenAction::MOVE_LOCAL_Y: { Vector3 p = t->localPosition(); p.y = v.x; t->set_localPosition(p); break; }
      case TweenAction::MOVE_LOCAL_Z: { Vector3 p = t->localPosition(); p.z = v.x; t->set_localPosition(p); break; }
      case TweenAction::CANVAS_MOVE: rect->set_anchoredPosition3D(V3(v)); scalar = false; break;
      case TweenAction::CANVAS_MOVE_X: { Vector2 p = rect->anchoredPosition(); p.x = v.x; rect->set_anchoredPosition(p); break; }
      case TweenAction::CANVAS_MOVE_Y: { Vector2 p = rect->anchoredPosition(); p.y = v.x; rect->set_anchoredPosition(p); break; }
      case TweenAction::CANVAS_MOVE_Z: { Vector3 p = rect->anchoredPosition3D(); p.z = v.x; rect->set_anchoredPosition3D(p); break; }
      case TweenAction::ROTATE: t->set_eulerAngles(V3(v)); scalar = false; break;
      case TweenAction::ROTATE_LOCAL: t->set_localEulerAngles(V3(v)); scalar = false; break;
      case TweenAction::ROTATE_X: { Vector3 e = t->localEulerAngles(); e.x = v.x; t->set_localEulerAngles(e); break; }
      case TweenAction::ROTATE_Y: { Vector3 e = t->localEulerAngles(); e.y = v.x; t->set_localEulerAngles(e); break; }
      case TweenAction::ROTATE_Z: { Vector3 e = t->localEulerAngles(); e.z = v.x; t->set_localEulerAngles(e); break; }
      case TweenAction::ROTATE_AROUND:
      case TweenAction::ROTATE_AROUND_LOCAL: {
        // Turns by the change since the last step instead of setting an angle. For 90 degrees,
        // going from 0.5 to 0.75 eased progress turns by 67.5 - 45 = 22.5, so rotations made by
        // other code are kept.
        const float delta = v.x - d.lastValue_;
        d.lastValue_ = v.x;
        t->Rotate(d.axis_, delta, d.action_ == TweenAction::ROTATE_AROUND ? Space::World : Space::Self);
        break;
      }
      case TweenAction::SCALE: t->set_localScale(V3(v)); scalar = false; break;
      case TweenAction::SCALE_X: { Vector3 s = t->localScale(); s.x = v.x; t->set_localScale(s); break; }
      case TweenAction::SCALE_Y: { Vector3 s = t->localScale(); s.y = v.x; t->set_localScale(s); break; }
      case TweenAction::SCALE_Z: { Vector3 s = t->localScale(); s.z = v.x; t->set_localScale(s); break; }
      case TweenAction::ALPHA_CANVAS: static_cast<CanvasGroup*>(d.target_.get())->set_alpha(v.x); break;
      case TweenAction::ALPHA:
      case TweenAction::CANVAS_ALPHA: {
        const bool recursive = d.recursive_ && d.action_ == TweenAction::ALPHA;
        if (GameObject* go = d.object_.get()) ForEachColour(go, recursive, [&](Color& c) { c.a = v.x; });
        break;
      }
      case TweenAction::COLOR:
      case TweenAction::CANVAS_COLOR: {
        const bool recursive = d.recursive_ && d.action_ == TweenAction::COLOR;
        const Color target = C(v);
        if (GameObject* go = d.object_.get()) ForEachColour(go, recursive, [&](Color& c) { c = target; });
        if (d.onUpdateColor_) d.onUpdateColor_(target);
        scalar = false;
        break;
      }
      // Nothing to write: the number goes out through the float callbacks below.
      case TweenAction::VALUE: break;
      case TweenAction::VALUE3:
        if (d.onUpdateVector3_) d.onUpdateVector3_(V3(v));
        scalar = false;
        break;
      case TweenAction::VALUE_COLOR:
        if (d.onUpdateColor_) d.onUpdateColor_(C(v));
        scalar = false;
        break;
      // The point comes straight from the eased progress. With from_.x at 0 and to_.x at 1, the
      // float callbacks get that same number.
      case TweenAction::MOVE_SPLINE: t->set_position(d.spline_->point(eased)); break;
      case TweenAction::MOVE_SPLINE_LOCAL: t->set_localPosition(d.spline_->point(eased)); break;
      // Returns rather than breaks, so a delayed call sends no updates.
      case TweenAction::CALLBACK: return;
    }
    if (d.onUpdateFloat_) d.onUpdateFloat_(scalar ? v.x : eased);
    // The second argument is the progress before easing; on the way back of a ping-pong it falls
    // from 1 to 0.
    if (d.onUpdateRatio_) d.onUpdateRatio_(scalar ? v.x : eased, ratio);
    // VALUE3 has made this call in the switch above and must not make it twice.
    if (!scalar && d.action_ != TweenAction::VALUE3 && d.onUpdateVector3_) d.onUpdateVector3_(V3(v));
  }

  // Only references that were set at creation count, so a tween made without an object is not
  // taken for one whose object was destroyed.
  bool TargetGone(const LTDescr& d) const {
    if (d.hasObject_ && d.object_.object() == nullptr) return true;
    if (d.hasTarget_ && d.target_.object() == nullptr) return true;
    return false;
  }

  void Step(LTDescr& d, float dt, float udt) {
    // Tested ahead of the pause, so a paused tween also ends when its object goes.
    if (TargetGone(d)) {
      Kill(d);  // the object went away: end without a word
      return;
    }
    // No time is added while paused, so both the delay and the pass resume where they stopped.
    if (d.paused_) return;
    d.elapsed_ += d.ignoreTimeScale_ ? udt : dt;
    if (d.elapsed_ < d.delay_) return;
    if (!d.started_) {
      Begin(d);
      // The start callback may have cancelled the tween or destroyed the object, and Apply would
      // then use a null transform.
      if (!d.live_ || TargetGone(d)) return;
    }
    // A long frame can finish a pass and go on into the next one.
    for (int guard = 0; guard < 64; ++guard) {
      // At most 64 passes end in one step. With passes of 0.01 s and a frame of 1 s, about 0.36 s
      // stays in elapsed_ and is used up in the next step.
      d.passed_ = d.elapsed_ - d.delay_;
      // A duration of 0 counts as complete at once, which also avoids dividing by zero.
      const float r = d.time_ > 0.0f ? std::min(1.0f, d.passed_ / d.time_) : 1.0f;
      // The way back feeds the curve falling progress, so it retraces the same values in reverse
      // instead of easing anew.
      const float rr = d.reverse_ ? 1.0f - r : r;
      const float eased = d.curve_ ? d.curve_->Evaluate(rr) : EaseRatio(d.ease_, rr);
      Apply(d, eased, rr);
      // An update callback may have cancelled the tween; EndPass must not run on it then.
      if (!d.live_ || r < 1.0f) return;
      if (!EndPass(d)) return;
    }
  }

  // Ends a pass; true when another began with time left over from this one.
  bool EndPass(LTDescr& d) {
    ++d.passesDone_;
    // A negative count loops without end; 0 and 1 both mean a single pass, because one pass is
    // already counted here.
    const bool more = d.loopCount_ < 0 || d.passesDone_ < d.loopCount_;
    if (more) {
      // Time beyond the pass goes into the next one: a pass of 1 s that has reached 1.3 s hands on
      // 0.3 s, which keeps loops in step with the clock. Passes of zero length carry nothing and
      // so run once per step.
      const float carry = d.time_ > 0.0f ? std::max(0.0f, d.passed_ - d.time_) : 0.0f;
      d.delay_ = 0.0f;  // the delay comes once, before the first pass
      d.elapsed_ = carry;
      d.passed_ = carry;
      if (d.loopType_ == LeanTweenType::pingPong) {
        d.reverse_ = !d.reverse_;
      } else if (d.action_ == TweenAction::ROTATE_AROUND || d.action_ == TweenAction::ROTATE_AROUND_LOCAL) {
        // The value falls back to the start for the new pass; without this the next difference
        // would undo the whole turn. A ping-pong skips it because its value runs back by itself.
        d.lastValue_ = d.from_.x;  // turn on by the same amount again
      }
      // A repeating delayed call fires after every pass; other tweens report completion only after
      // the last one. The copy lets the callback replace onComplete_ while it runs.
      if (d.action_ == TweenAction::CALLBACK && d.onComplete_) {
        auto cb = d.onComplete_;
        cb();
      }
      return d.live_ && carry > 0.0f;
    }
    // What is still needed is taken out first, and Kill comes before the callback, so inside the
    // callback this tween already counts as ended and a new one can be started on the same object.
    auto complete = std::move(d.onComplete_);
    Ref<GameObject> object = d.object_;
    const bool destroy = d.destroyOnComplete_;
    Kill(d);
    if (complete) complete();
    // The object is tested again because the completion callback may have destroyed it.
    if (destroy && object) Object::Destroy(object);
    return false;
  }

  void Update(float dt, float udt) {
    // A callback may call update itself; only the outermost call clears the flag and compacts.
    const bool outer = !updating;
    updating = true;
    // The count is fixed up front and entries are fetched by index, since callbacks can append to
    // active and move its storage.
    const std::size_t n = active.size();
    for (std::size_t i = 0; i < n; ++i) {
      LTDescr* d = active[i];
      // An earlier tween's callback may have cancelled this one in the same update.
      if (!d->live_) continue;
      try {
        Step(*d, dt, udt);
      } catch (const std::exception& e) {
        // A failing callback ends its tween; the others go on.
        classlib::Log::Error(std::string("tween ") + std::to_string(d->uniqueId_) + " failed: " + classlib::ErrorText(e));
        Kill(*d);
      } catch (...) {
        classlib::Log::Error("tween " + std::to_string(d->uniqueId_) + " failed: unknown exception");
        Kill(*d);
      }
    }
    if (outer) {
      // Must be cleared first, as Compact does nothing while it is set.
      updating = false;
      Compact();
    }
  }

  static LTDescr& Scalar(TweenAction a, const Ref<GameObject>& go, float to, float time, const char* what);
  static LTDescr& Vector(TweenAction a, const Ref<GameObject>& go, const Vector3& to, float time, const char* what);
  static LTDescr& RectScalar(TweenAction a, const Ref<RectTransform>& rect, float to, float time, const char* what);
  static LTDescr& RectVector(TweenAction a, const Ref<RectTransform>& rect, const Vector4& to, float time,
                             const char* what);

  // Walks a copy of the list, because completion callbacks may add tweens and so change active
  // during the loop. The live_ test skips tweens that such a callback has ended in the meantime.
  template <class Pred>
  void CancelWhere(Pred pred, bool callOnComplete) {
    const std::vector<LTDescr*> snapshot = active;
    for (LTDescr* d : snapshot) {
      if (!d->live_ || !pred(*d)) continue;
      auto complete = d->onComplete_;
      // Killed before its callback runs, so a callback that cancels the same object again does not
      // meet this tween a second time.
      Kill(*d);
      if (callOnComplete && complete) complete();
    }
    // Has no effect when called from within an update; Update compacts at its end.
    Compact();
  }
};

// ---- LTDescr ---------------------------------------------------------------

void LTDescr::Clear() {
  // The id outlives the reset, so a descriptor on the free list still has its last one. Everything
  // else, including callbacks, curve and object references, is let go.
  const int keepId = uniqueId_;
  *this = LTDescr();
  uniqueId_ = keepId;
}

LTDescr& LTDescr::setEase(LeanTweenType ease) {
  if (ease == LeanTweenType::animationCurve) return *this;  // needs a curve: setEase(curve)
  ease_ = ease;
  // Step prefers a curve over the ease type, so one set earlier has to go or it would still win.
  curve_.reset();
  return *this;
}

LTDescr& LTDescr::setEase(int code) {
  if (code < 0 || code > static_cast<int>(LeanTweenType::animationCurve)) {
    classlib::Log::Warning("tween: unknown ease code " + std::to_string(code) + ", using linear");
    // Falls back to linear with a warning. Code 38, the animation curve, is in range but leaves
    // the current ease as it is, because no curve comes with it.
    return setEase(LeanTweenType::linear);
  }
  return setEase(static_cast<LeanTweenType>(code));
}

LTDescr& LTDescr::setEase(const AnimationCurve& curve) {
  ease_ = LeanTweenType::animationCurve;
  // The tween gets its own copy, so the caller may change or drop the curve afterwards.
  curve_ = std::make_shared<AnimationCurve>(curve);
  return *this;
}

LTDescr& LTDescr::setDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}

LTDescr& LTDescr::setTime(float seconds) {
  time_ = std::max(0.0f, seconds);
  return *this;
}

LTDescr& LTDescr::setFrom(float from) {
  // Sets x alone, which is the whole start value of a single-number tween. fromSet_ keeps Begin
  // from reading the object's current value over it.
  from_.x = from;
  fromSet_ = true;
  return *this;
}

LTDescr& LTDescr::setFrom(const Vector3& from) {
  from_ = {from.x, from.y, from.z, from_.w};
  fromSet_ = true;
  return *this;
}

LTDescr& LTDescr::setTo(const Vector3& to) {
  // The short way round for rotate and rotateLocal is worked out once, in Begin, so their goal
  // should be set before the tween starts.
  to_ = {to.x, to.y, to.z, to_.w};
  return *this;
}

LTDescr& LTDescr::setLoopCount(int passes) {
  // Counts passes, not round trips: 3 on a ping-pong ends at the far side. A count of 0 is one
  // pass, unlike in setLoopClamp.
  loopCount_ = passes < 0 ? -1 : passes;
  if (loopType_ == LeanTweenType::once && (passes < 0 || passes > 1)) loopType_ = LeanTweenType::clamp;
  return *this;
}

LTDescr& LTDescr::setLoopPingPong(int roundTrips) {
  loopType_ = LeanTweenType::pingPong;
  // A round trip is two passes, out and back, so 1 becomes 2. Zero or less loops without end.
  loopCount_ = roundTrips <= 0 ? -1 : roundTrips * 2;
  return *this;
}

LTDescr& LTDescr::setLoopClamp(int passes) {
  loopType_ = LeanTweenType::clamp;
  loopCount_ = passes <= 0 ? -1 : passes;
  return *this;
}

LTDescr& LTDescr::setLoopOnce() {
  loopType_ = LeanTweenType::once;
  // 0 gives exactly one pass, as EndPass counts the finished one before it compares.
  loopCount_ = 0;
  return *this;
}

LTDescr& LTDescr::setIgnoreTimeScale(bool ignore) {
  ignoreTimeScale_ = ignore;
  return *this;
}

LTDescr& LTDescr::setOnStart(std::function<void()> cb) {
  onStart_ = std::move(cb);
  return *this;
}
LTDescr& LTDescr::setOnComplete(std::function<void()> cb) {
  onComplete_ = std::move(cb);
  return *this;
}
LTDescr& LTDescr::setOnUpdate(std::function<void(float)> cb) {
  onUpdateFloat_ = std::move(cb);
  return *this;
}
LTDescr& LTDescr::setOnUpdate(std::function<void(float, float)> cb) {
  onUpdateRatio_ = std::move(cb);
  return *this;
}
// Called for actions that move a vector or a colour; a colour arrives as its r, g and b.
LTDescr& LTDescr::setOnUpdate(std::function<void(Vector3)> cb) {
  onUpdateVector3_ = std::move(cb);
  return *this;
}
// Only the colour actions, on objects, rectangles or plain values, call this one.
LTDescr& LTDescr::setOnUpdate(std::function<void(Color)> cb) {
  onUpdateColor_ = std::move(cb);
  return *this;
}
// Applies when the tween runs to its end; a cancelled tween leaves the object alone.
LTDescr& LTDescr::setDestroyOnComplete(bool destroy) {
  destroyOnComplete_ = destroy;
  return *this;
}
// Has an effect on alpha and color of a game object only.
LTDescr& LTDescr::setRecursive(bool recursive) {
  recursive_ = recursive;
  return *this;
}
LTDescr& LTDescr::pause() {
  paused_ = true;
  return *this;
}
LTDescr& LTDescr::resume() {
  paused_ = false;
  return *this;
}

// ---- LeanTween ----------------------------------------------------------------

namespace {

TweenEngine& E() { return TweenEngine::Get(); }

// Throws before a descriptor is taken, so a bad call leaves no half-made tween. The name passed in
// serves only the error text.
Ref<GameObject> Checked(const Ref<GameObject>& go, const char* what) {
  if (!go) throw classlib::NullReferenceError(std::string("LeanTween.") + what + ": the object is null or destroyed");
  return go;
}

// Rectangle tweens are filed under the owning object, which lets cancel and isTweening find them
// by that object.
Ref<GameObject> RectOwner(const Ref<RectTransform>& rect, const char* what) {
  if (!rect) throw classlib::NullReferenceError(std::string("LeanTween.") + what + ": the rectangle is null or destroyed");
  return rect->gameObject();
}

}  // namespace

LTDescr& TweenEngine::Scalar(TweenAction a, const Ref<GameObject>& go, float to, float time, const char* what) {
  // Without a target the transform is looked up from the object at each step.
  LTDescr& d = E().Create(a, Checked(go, what), nullptr, time);
  d.to_.x = to;
  return d;
}

LTDescr& TweenEngine::Vector(TweenAction a, const Ref<GameObject>& go, const Vector3& to, float time, const char* what) {
  LTDescr& d = E().Create(a, Checked(go, what), nullptr, time);
  d.to_ = V4(to);
  return d;
}

LTDescr& TweenEngine::RectScalar(TweenAction a, const Ref<RectTransform>& rect, float to, float time, const char* what) {
  // The rectangle is also the target, so the tween ends if that component goes away, even if its
  // object stays.
  LTDescr& d = E().Create(a, RectOwner(rect, what), rect, time);
  d.to_.x = to;
  return d;
}

LTDescr& TweenEngine::RectVector(TweenAction a, const Ref<RectTransform>& rect, const Vector4& to, float time,
                                 const char* what) {
  LTDescr& d = E().Create(a, RectOwner(rect, what), rect, time);
  d.to_ = to;
  return d;
}

LTDescr& LeanTween::move(const Ref<GameObject>& go, const Vector3& to, float time) { return TweenEngine::Vector(TweenAction::MOVE, go, to, time, "move"); }
LTDescr& LeanTween::moveX(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::MOVE_X, go, to, time, "moveX"); }
LTDescr& LeanTween::moveY(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::MOVE_Y, go, to, time, "moveY"); }
LTDescr& LeanTween::moveZ(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::MOVE_Z, go, to, time, "moveZ"); }
LTDescr& LeanTween::moveLocal(const Ref<GameObject>& go, const Vector3& to, float time) { return TweenEngine::Vector(TweenAction::MOVE_LOCAL, go, to, time, "moveLocal"); }
LTDescr& LeanTween::moveLocalX(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::MOVE_LOCAL_X, go, to, time, "moveLocalX"); }
LTDescr& LeanTween::moveLocalY(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::MOVE_LOCAL_Y, go, to, time, "moveLocalY"); }
LTDescr& LeanTween::moveLocalZ(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::MOVE_LOCAL_Z, go, to, time, "moveLocalZ"); }

LTDescr& LeanTween::moveSpline(const Ref<GameObject>& go, const LTSpline& spline, float time) {
  LTDescr& d = E().Create(TweenAction::MOVE_SPLINE, Checked(go, "moveSpline"), nullptr, time);
  // The tween holds its own copy of the spline. The goal of 1 below makes its number run from 0 to
  // 1 along the path.
  d.spline_ = std::make_shared<LTSpline>(spline);
  d.to_.x = 1.0f;
  return d;
}

LTDescr& LeanTween::moveSpline(const Ref<GameObject>& go, const std::vector<Vector3>& points, float time) {
  return moveSpline(go, LTSpline(points), time);
}

LTDescr& LeanTween::moveSplineLocal(const Ref<GameObject>& go, const std::vector<Vector3>& points, float time) {
  LTDescr& d = moveSpline(go, LTSpline(points), time);
  // The action can still be switched here, since nothing reads it before the first step.
  d.action_ = TweenAction::MOVE_SPLINE_LOCAL;
  return d;
}

LTDescr& LeanTween::rotate(const Ref<GameObject>& go, const Vector3& to, float time) { return TweenEngine::Vector(TweenAction::ROTATE, go, to, time, "rotate"); }
LTDescr& LeanTween::rotateLocal(const Ref<GameObject>& go, const Vector3& to, float time) { return TweenEngine::Vector(TweenAction::ROTATE_LOCAL, go, to, time, "rotateLocal"); }
// These three act on local angles and do not take the short way: from 350 to 10 turns back through
// 340 degrees.
LTDescr& LeanTween::rotateX(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::ROTATE_X, go, to, time, "rotateX"); }
LTDescr& LeanTween::rotateY(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::ROTATE_Y, go, to, time, "rotateY"); }
LTDescr& LeanTween::rotateZ(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::ROTATE_Z, go, to, time, "rotateZ"); }

LTDescr& LeanTween::rotateAround(const Ref<GameObject>& go, const Vector3& axis, float degrees, float time) {
  // The degrees are an amount to turn by, not an angle to reach, and may exceed a full circle: 720
  // gives two turns.
  LTDescr& d = TweenEngine::Scalar(TweenAction::ROTATE_AROUND, go, degrees, time, "rotateAround");
  d.axis_ = axis;
  return d;
}

LTDescr& LeanTween::rotateAroundLocal(const Ref<GameObject>& go, const Vector3& axis, float degrees, float time) {
  LTDescr& d = TweenEngine::Scalar(TweenAction::ROTATE_AROUND_LOCAL, go, degrees, time, "rotateAroundLocal");
  d.axis_ = axis;
  return d;
}

LTDescr& LeanTween::scale(const Ref<GameObject>& go, const Vector3& to, float time) { return TweenEngine::Vector(TweenAction::SCALE, go, to, time, "scale"); }
LTDescr& LeanTween::scaleX(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::SCALE_X, go, to, time, "scaleX"); }
LTDescr& LeanTween::scaleY(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::SCALE_Y, go, to, time, "scaleY"); }
LTDescr& LeanTween::scaleZ(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::SCALE_Z, go, to, time, "scaleZ"); }
LTDescr& LeanTween::alpha(const Ref<GameObject>& go, float to, float time) { return TweenEngine::Scalar(TweenAction::ALPHA, go, to, time, "alpha"); }

LTDescr& LeanTween::color(const Ref<GameObject>& go, const Color& to, float time) {
  LTDescr& d = E().Create(TweenAction::COLOR, Checked(go, "color"), nullptr, time);
  d.to_ = V4(to);
  return d;
}

LTDescr& LeanTween::move(const Ref<RectTransform>& rect, const Vector3& to, float time) {
  return TweenEngine::RectVector(TweenAction::CANVAS_MOVE, rect, V4(to), time, "move");
}
LTDescr& LeanTween::moveX(const Ref<RectTransform>& rect, float to, float time) { return TweenEngine::RectScalar(TweenAction::CANVAS_MOVE_X, rect, to, time, "moveX"); }
LTDescr& LeanTween::moveY(const Ref<RectTransform>& rect, float to, float time) { return TweenEngine::RectScalar(TweenAction::CANVAS_MOVE_Y, rect, to, time, "moveY"); }
LTDescr& LeanTween::moveZ(const Ref<RectTransform>& rect, float to, float time) { return TweenEngine::RectScalar(TweenAction::CANVAS_MOVE_Z, rect, to, time, "moveZ"); }

LTDescr& LeanTween::moveLocal(const Ref<RectTransform>& rect, const Vector3& to, float time) {
  // Works on the local position, while move() on a rectangle works on the anchored position.
  return TweenEngine::RectVector(TweenAction::MOVE_LOCAL, rect, V4(to), time, "moveLocal");
}

LTDescr& LeanTween::scale(const Ref<RectTransform>& rect, const Vector3& to, float time) {
  return TweenEngine::RectVector(TweenAction::SCALE, rect, V4(to), time, "scale");
}

LTDescr& LeanTween::rotate(const Ref<RectTransform>& rect, float toZ, float time) {
  // Turns around the local z axis, like rotateZ on an object.
  return TweenEngine::RectScalar(TweenAction::ROTATE_Z, rect, toZ, time, "rotate");
}

LTDescr& LeanTween::rotateAround(const Ref<RectTransform>& rect, const Vector3& axis, float degrees, float time) {
  LTDescr& d = TweenEngine::RectScalar(TweenAction::ROTATE_AROUND, rect, degrees, time, "rotateAround");
  d.axis_ = axis;
  return d;
}

LTDescr& LeanTween::rotateAroundLocal(const Ref<RectTransform>& rect, const Vector3& axis, float degrees, float time) {
  LTDescr& d = TweenEngine::RectScalar(TweenAction::ROTATE_AROUND_LOCAL, rect, degrees, time, "rotateAroundLocal");
  d.axis_ = axis;
  return d;
}

LTDescr& LeanTween::alpha(const Ref<RectTransform>& rect, float to, float time) { return TweenEngine::RectScalar(TweenAction::CANVAS_ALPHA, rect, to, time, "alpha"); }

LTDescr& LeanTween::color(const Ref<RectTransform>& rect, const Color& to, float time) {
  return TweenEngine::RectVector(TweenAction::CANVAS_COLOR, rect, V4(to), time, "color");
}

LTDescr& LeanTween::alphaCanvas(const Ref<CanvasGroup>& group, float to, float time) {
  if (!group) throw classlib::NullReferenceError("LeanTween.alphaCanvas: the canvas group is null or destroyed");
  // The group must be the target, because the ALPHA_CANVAS steps cast the target to a canvas group
  // unchecked.
  LTDescr& d = E().Create(TweenAction::ALPHA_CANVAS, group->gameObject(), group, time);
  d.to_.x = to;
  return d;
}

LTDescr& LeanTween::value(const Ref<GameObject>& go, float from, float to, float time) {
  // The object is not checked and may be null; the tween then depends on no object and can be
  // cancelled by its id or by cancelAll. The same holds for the vector and colour versions.
  LTDescr& d = E().Create(TweenAction::VALUE, go, nullptr, time);
  d.from_.x = from;
  d.to_.x = to;
  d.fromSet_ = true;
  return d;
}

LTDescr& LeanTween::value(const Ref<GameObject>& go, const Vector3& from, const Vector3& to, float time) {
  LTDescr& d = E().Create(TweenAction::VALUE3, go, nullptr, time);
  d.from_ = V4(from);
  d.to_ = V4(to);
  d.fromSet_ = true;
  return d;
}

LTDescr& LeanTween::value(const Ref<GameObject>& go, const Color& from, const Color& to, float time) {
  LTDescr& d = E().Create(TweenAction::VALUE_COLOR, go, nullptr, time);
  d.from_ = V4(from);
  d.to_ = V4(to);
  d.fromSet_ = true;
  return d;
}

LTDescr& LeanTween::value(const Ref<GameObject>& go, std::function<void(float)> onUpdate, float from, float to,
                          float time) {
  // The type of the callback picks the setOnUpdate overload, so the std::function types must match
  // exactly.
  return value(go, from, to, time).setOnUpdate(std::move(onUpdate));
}

LTDescr& LeanTween::value(const Ref<GameObject>& go, std::function<void(float, float)> onUpdate, float from, float to,
                          float time) {
  return value(go, from, to, time).setOnUpdate(std::move(onUpdate));
}

LTDescr& LeanTween::value(const Ref<GameObject>& go, std::function<void(Vector3)> onUpdate, const Vector3& from,
                          const Vector3& to, float time) {
  return value(go, from, to, time).setOnUpdate(std::move(onUpdate));
}

LTDescr& LeanTween::value(const Ref<GameObject>& go, std::function<void(Color)> onUpdate, const Color& from,
                          const Color& to, float time) {
  return value(go, from, to, time).setOnUpdate(std::move(onUpdate));
}

LTDescr& LeanTween::delayedCall(float delay, std::function<void()> callback) {
  return delayedCall(nullptr, delay, std::move(callback));
}

LTDescr& LeanTween::delayedCall(const Ref<GameObject>& go, float delay, std::function<void()> callback) {
  // The delay is used as the duration of a pass, not as delay_, so a loop repeats the whole wait:
  // delayedCall(2, f) with three passes calls f at 2, 4 and 6 seconds.
  LTDescr& d = E().Create(TweenAction::CALLBACK, go, nullptr, delay);
  d.onComplete_ = std::move(callback);
  return d;
}

void LeanTween::cancel(const Ref<GameObject>& go, bool callOnComplete) {
  const Object* target = go.object();
  // Without this exit a null reference would equal the null object of every tween made without
  // one, and cancel them all.
  if (!target) return;
  E().CancelWhere([target](const LTDescr& d) { return d.object_.object() == target; }, callOnComplete);
}

void LeanTween::cancel(const Ref<GameObject>& go, int uniqueId, bool callOnComplete) {
  const Object* target = go.object();
  // A null object is allowed here and matches only a tween with this id whose object is null as
  // well.
  E().CancelWhere([&](const LTDescr& d) { return d.uniqueId_ == uniqueId && d.object_.object() == target; },
                  callOnComplete);
}

void LeanTween::cancel(const Ref<RectTransform>& rect, bool callOnComplete) {
  if (!rect) return;
  // Goes by the owning object, so its other tweens end too, not just those made through the
  // rectangle.
  cancel(rect->gameObject(), callOnComplete);
}

void LeanTween::cancel(int uniqueId, bool callOnComplete) {
  E().CancelWhere([uniqueId](const LTDescr& d) { return d.uniqueId_ == uniqueId; }, callOnComplete);
}

void LeanTween::cancelAll(bool callComplete) {
  E().CancelWhere([](const LTDescr&) { return true; }, callComplete);
}

bool LeanTween::isTweening(const Ref<GameObject>& go) {
  const Object* target = go.object();
  if (!target) return false;
  // Dead entries can remain in active until it is compacted, hence the live_ test.
  for (LTDescr* d : E().active)
    if (d->live_ && d->object_.object() == target) return true;
  return false;
}

bool LeanTween::isTweening(const Ref<RectTransform>& rect) { return rect && isTweening(rect->gameObject()); }

bool LeanTween::isTweening(int uniqueId) { return descr(uniqueId) != nullptr; }

void LeanTween::pause(const Ref<GameObject>& go) {
  for (LTDescr* d : descriptions(go)) d->paused_ = true;
}

void LeanTween::resume(const Ref<GameObject>& go) {
  for (LTDescr* d : descriptions(go)) d->paused_ = false;
}

void LeanTween::pauseAll() {
  // Affects the tweens that exist now; those made later start unpaused. Marking dead entries does
  // not matter, as Create resets them.
  for (LTDescr* d : E().active) d->paused_ = true;
}

void LeanTween::resumeAll() {
  for (LTDescr* d : E().active) d->paused_ = false;
}

LTDescr* LeanTween::descr(int uniqueId) {
  // The map holds live tweens alone. Keep the id rather than this pointer: once the tween ends,
  // the descriptor may be reused for another one.
  auto it = E().byId.find(uniqueId);
  return it == E().byId.end() ? nullptr : it->second;
}

std::vector<LTDescr*> LeanTween::descriptions(const Ref<GameObject>& go) {
  std::vector<LTDescr*> out;
  const Object* target = go.object();
  if (!target) return out;
  for (LTDescr* d : E().active)
    if (d->live_ && d->object_.object() == target) out.push_back(d);
  return out;
}

// Paused tweens and those still waiting for their delay are counted as well.
int LeanTween::tweensRunning() { return static_cast<int>(E().byId.size()); }

void LeanTween::reset() {
  TweenEngine& e = E();
  // Ends everything without calling completion callbacks. Called during an update, it makes the
  // rest of the walk skip these tweens, and the compaction waits for the end of that update.
  for (LTDescr* d : e.active) d->live_ = false;
  e.byId.clear();
  // Set by hand because this loop goes past Kill, and Compact would otherwise see nothing to do.
  e.dirty = true;
  e.Compact();
}

// Both clocks are passed on, and each tween picks one by its ignoreTimeScale_ setting.
void LeanTween::update() { update(Time::deltaTime(), Time::unscaledDeltaTime()); }

void LeanTween::update(float deltaTime, float unscaledDeltaTime) { E().Update(deltaTime, unscaledDeltaTime); }

void LTSpline::place(Transform* transform, float ratio) const {
  // Sets the world position; placeLocal does the same relative to the parent. A null transform is
  // ignored.
  if (transform) transform->set_position(point(ratio));
}

void LTSpline::placeLocal(Transform* transform, float ratio) const {
  if (transform) transform->set_localPosition(point(ratio));
}

}  // namespace platform
