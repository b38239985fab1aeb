/*
 * Derives world placement from local values by recursing through the parent chain, and turns world
 * values back into local ones before storing them. Nothing computed is cached, so a change to a
 * parent shows in its descendants at the next read. Each link is held twice, in the child's
 * `parent_` and in the parent's `children_`, and SetParent changes both together. RectTransform
 * computes its local position from anchors and pivot, which is why the shared code calls
 * localPosition() and does not read the field.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include "classlib/log.h"
#include "platform/core/world.h"

namespace platform {

namespace {
// An axis scaled to 0 yields 0 instead of infinity or NaN; the original coordinate cannot be
// recovered from a flattened axis.
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
  auto d = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Vector3 Transform::TransformPoint(const Vector3& p) const {
  // Scale, then rotate, then move. The inverse below undoes these in the opposite order, after the
  // parent has undone its own part.
  const Vector3 local = localPosition() + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  const Vector3 q = parent_ ? parent_->InverseTransformPoint(p) : p;
  return SafeDivide(Quaternion::Inverse(localRotation_) * (q - localPosition()), localScale_);
}

// Leaves positions out, so it suits offsets; unlike TransformDirection it applies scale.
Vector3 Transform::TransformVector(const Vector3& v) const {
  const Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  const Vector3 q = parent_ ? parent_->InverseTransformVector(v) : v;
  return SafeDivide(Quaternion::Inverse(localRotation_) * q, localScale_);
}

// The local position is already in the parent's space, so this object's own rotation and scale
// play no part.
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition()) : localPosition(); }

void Transform::set_position(const Vector3& p) {
  set_localPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::set_rotation(const Quaternion& q) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  set_localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  if (relativeTo == Space::World) set_position(position() + translation);
  else set_position(position() + TransformDirection(translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  const Quaternion e = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self) set_localRotation(localRotation_ * e);
  else set_rotation(e * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self) set_localRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  const Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Swings the offset from `point`, then turns the object by the same rotation. Half a turn about
  // y around the origin takes (1, 0, 0) to (-1, 0, 0).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 dir = worldPosition - position();
  // Nearer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Ref<Transform>& target, const Vector3& worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

void Transform::SetParent(const Ref<Transform>& parentRef, bool worldPositionStays) {
  Transform* parent = parentRef.get();
  // Keeps the place among the siblings when the parent does not change.
  if (parent == parent_) return;
  // Starts at the new parent itself, so an object cannot become its own parent either. A loop in
  // the chain would make every walk up `parent_` endless.
  for (const Transform* p = parent; p; p = p->parent_)
    if (p == this) {
      classlib::Log::Error("SetParent: '" + name() + "' cannot become a child of its own descendant");
      return;
    }
  if (parent && parent->owner()->isAsset() != owner()->isAsset()) {
    classlib::Log::Error("SetParent: '" + name() + "' and its new parent must both be prefabs or both be scene objects");
    return;
  }
  if (parent && parent->owner()->world_ && owner()->world_ && parent->owner()->world_ != owner()->world_) {
    classlib::Log::Error("SetParent: '" + name() + "' and its new parent belong to different devices");
    return;
  }
  // World values have to be read while the old parent is still linked.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  const Transform* oldRoot = this;
  while (oldRoot->parent_) oldRoot = oldRoot->parent_;
  // Read from the old root before unlinking: an object moved to the top level becomes a root and
  // stays in the scene of the tree it left.
  const int sceneHandle = oldRoot->owner()->sceneHandle_;
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  else owner()->sceneHandle_ = sceneHandle;
  detail::NoteSceneChange(owner());
  // The setters now work against the new parent. A world scale of 2 under a parent of scale 4 is
  // stored as 0.5. When skipped, the local values stay and the object moves in the world with its
  // new parent.
  if (worldPositionStays) {
    set_rotation(worldRot);
    set_localScale(parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale);
    set_position(worldPos);
  }
  detail::World::Of(owner()).RefreshActive(owner());
}

Ref<Transform> Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return Ref<Transform>(const_cast<Transform*>(t));
}

Ref<Transform> Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount())
    throw classlib::ArgumentOutOfRangeError("Transform child out of bounds: " + std::to_string(index));
  return Ref<Transform>(children_[static_cast<size_t>(index)]);
}

std::vector<Ref<Transform>> Transform::children() const {
  return std::vector<Ref<Transform>>(children_.begin(), children_.end());
}

// Takes one path part per level and matches it against direct children. "Hat/Brim" looks for Hat
// here and then for Brim under it. With a trailing slash the last part is empty and matches only a
// child with an empty name.
Ref<Transform> Transform::Find(std::string_view path) const {
  const Transform* t = this;
  size_t start = 0;
  while (t && start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    const Transform* next = nullptr;
    for (const Transform* c : t->children_)
      if (c->owner()->name() == part) {
        // The first match is final: if two siblings share a name, the second one's children are
        // not searched.
        next = c;
        break;
      }
    t = next;
    start = end + 1;
  }
  return Ref<Transform>(const_cast<Transform*>(t));
}

// A null `parent` gives false, since the loop ends before it compares against null.
bool Transform::IsChildOf(const Ref<Transform>& parent) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == parent.get()) return true;
  return false;
}

void Transform::DetachChildren() {
  // A copy, because each SetParent call erases an entry from `children_`.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    // Roots: their order among the scene's roots, by creation.
    int i = 0;
    for (GameObject* go : detail::World::Get().objects) {
      // Empty slots, children and prefab objects do not count towards the index.
      if (!go || go->transformRaw()->parent_ || go->isAsset()) continue;
      if (go == owner()) return i;
      ++i;
    }
    return 0;
  }
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  // Erased first, so the index counts the remaining siblings: in A, B, C, moving A to 1 gives B,
  // A, C.
  std::erase(s, this);
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
  detail::NoteSceneChange(owner());
}

void Transform::SetAsLastSibling() {
  // One past the last valid index once this child is erased; the clamp in SetSiblingIndex brings
  // it back to the end.
  if (parent_) SetSiblingIndex(parent_->childCount());
}

// ---- RectTransform ----

Rect RectTransform::ParentRect() const {
  // The `isRect` flag is what makes the static_cast valid. rect() asks for its own parent's
  // rectangle in turn, so sizes resolve up the chain.
  if (const Transform* p = parentRaw(); p != nullptr && p->isRect()) return static_cast<const RectTransform*>(p)->rect();
  return {};
}

// In a parent 200 wide with its left edge at -100, anchors 0 and 1 with pivot 0.5 give the
// fraction 0.5, so x = -100 + 0.5 * 200 = 0.
Vector2 RectTransform::AnchorReference() const {
  const Rect pr = ParentRect();
  const Vector2 a = Vector2::LerpUnclamped(anchorMin_, anchorMax_, 0) + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return pr.position() + Vector2::Scale(a, pr.size());
}

Vector3 RectTransform::localPosition() const {
  const Vector2 p = AnchorReference() + anchoredPosition_;
  // Only z comes from the stored position; x and y follow the anchors and the parent's size.
  return {p.x, p.y, localPosition_.z};
}

void RectTransform::set_localPosition(const Vector3& p) {
  ChangeHitField(anchoredPosition_, Vector2{p.x, p.y} - AnchorReference());
  ChangeHitField(localPosition_.z, p.z);
}

Rect RectTransform::rect() const {
  // Anchors 0 and 1 in a parent 200 wide with a sizeDelta of -20 give 180; with pivot 0.5 the
  // rectangle runs from -90 to 90.
  const Vector2 size = Vector2::Scale(ParentRect().size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-Vector2::Scale(pivot_, size), size};
}

// Moves the lower left corner and holds the upper right one. With sizeDelta 100, pivot 0.5 and
// position 0, changing offsetMin from -50 to -30 gives size 80 and position 10, so offsetMax stays
// 50.
void RectTransform::set_offsetMin(Vector2 v) {
  const Vector2 offset = v - offsetMin();
  ChangeHitField(sizeDelta_, sizeDelta_ - offset);
  ChangeHitField(anchoredPosition_, anchoredPosition_ + Vector2::Scale(offset, Vector2::one() - pivot_));
}

// The mirror case: the lower left corner holds, so the position shifts by the pivot's share of the
// change.
void RectTransform::set_offsetMax(Vector2 v) {
  const Vector2 offset = v - offsetMax();
  ChangeHitField(sizeDelta_, sizeDelta_ + offset);
  ChangeHitField(anchoredPosition_, anchoredPosition_ + Vector2::Scale(offset, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Vector2 parentSize = ParentRect().size();
  // Solves rect()'s size formula for sizeDelta: a size of 180 in a parent 200 wide with anchors 0
  // and 1 stores -20.
  ChangeHitField(sizeDelta_[i], size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]));
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  // Both anchors go to the same edge, so the parent's size drops out and sizeDelta is the size
  // itself.
  ChangeHitField(anchorMin_[axis], anchor);
  ChangeHitField(anchorMax_[axis], anchor);
  ChangeHitField(sizeDelta_[axis], size);
  // Measures from the edge to the pivot, negative from the top or right. Inset 10, size 50 and
  // pivot 0.5 give 35 from the left and -35 from the right.
  ChangeHitField(anchoredPosition_[axis], end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis]);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  // Each corner is converted separately, so a rotated rectangle gives its turned corners and not
  // an upright bounding box.
  for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

}  // namespace platform
