#pragma once
// Transform: place, turn and size of a GameObject, and its place in the
// hierarchy. RectTransform adds the interface layout fields.
//
// World values are computed from the local ones through the parent chain;
// scale is treated per axis (no shear), which is what the game's objects use.
// Main-thread only.
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

enum class Space { World = 0, Self = 1 };

class Transform : public Component {
 public:
  Transform() = default;

  // ---- local and world placement ----
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void set_localPosition(const Vector3& p) { ChangeHitField(localPosition_, p); }
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(const Quaternion& q) { ChangeHitField(localRotation_, Quaternion::Normalize(q)); }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(const Vector3& s) { ChangeHitField(localScale_, s); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(const Vector3& e) { ChangeHitField(localRotation_, Quaternion::Euler(e)); }

  Vector3 position() const;
  void set_position(const Vector3& p);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    set_position(p);
    set_rotation(q);
  }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void set_forward(const Vector3& f) { set_rotation(Quaternion::LookRotation(f)); }
  void set_up(const Vector3& u) { set_rotation(Quaternion::FromToRotation(Vector3::up(), u)); }
  void set_right(const Vector3& r) { set_rotation(Quaternion::FromToRotation(Vector3::right(), r)); }

  // ---- moving ----
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void Rotate(float x, float y, float z, Space relativeTo = Space::Self) { Rotate(Vector3{x, y, z}, relativeTo); }
  void Rotate(const Vector3& axis, float angle, Space relativeTo);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  // Turns so that forward points at the target, up as close to `worldUp` as it can be.
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void LookAt(const Ref<Transform>& target, const Vector3& worldUp = Vector3::up());

  // ---- space conversion ----
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // ---- hierarchy ----
  Ref<Transform> parent() const { return Ref<Transform>(parent_); }
  void set_parent(const Ref<Transform>& parent) { SetParent(parent, true); }
  // Moves under `parent` (null: to the root). With `worldPositionStays` the
  // world placement is kept, otherwise the local values are.
  void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
  Ref<Transform> root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  // Raises classlib::ArgumentOutOfRangeError outside 0..childCount-1.
  Ref<Transform> GetChild(int index) const;
  std::vector<Ref<Transform>> children() const;
  // A child by name, or a descendant by path ("a/b/c"); finds inactive
  // children too. Null when missing.
  Ref<Transform> Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Ref<Transform>& parent) const;  // true for itself
  void DetachChildren();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Transform* parentRaw() const { return parent_; }                       // for engine code
  const std::vector<Transform*>& childrenRaw() const { return children_; }  // for engine code
  bool isRect() const { return isRect_; }                                  // for engine code

 protected:
  Transform(const Transform&) = default;
  Vector3 localPosition_;
  bool isRect_ = false;  // a RectTransform (checked without a cast)

 private:
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  friend class GameObject;
  friend struct detail::World;
  friend Object* detail::InstantiateImpl(Object*, Transform*, bool, const Vector3*, const Quaternion*);
};

// Layout of an interface object relative to its parent's rectangle. The pivot
// sits at anchoredPosition from the anchor reference point (the anchors'
// rectangle in the parent, interpolated by the pivot); a parent that is not a
// RectTransform counts as an empty rectangle at its origin.
class RectTransform : public Transform {
 public:
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() { isRect_ = true; }

  Vector3 localPosition() const override;
  void set_localPosition(const Vector3& p) override;

  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void set_anchoredPosition(Vector2 p) { ChangeHitField(anchoredPosition_, p); }
  Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z}; }
  void set_anchoredPosition3D(const Vector3& p) {
    ChangeHitField(anchoredPosition_, Vector2{p.x, p.y});
    ChangeHitField(localPosition_.z, p.z);
  }
  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 v) { ChangeHitField(anchorMin_, v); }
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 v) { ChangeHitField(anchorMax_, v); }
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 v) { ChangeHitField(pivot_, v); }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 v) { ChangeHitField(sizeDelta_, v); }
  Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
  void set_offsetMin(Vector2 v);
  Vector2 offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_); }
  void set_offsetMax(Vector2 v);

  // The rectangle in local space (its origin at the pivot).
  Rect rect() const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;

 protected:
  RectTransform(const RectTransform&) = default;

 private:
  Vector2 AnchorReference() const;
  Rect ParentRect() const;

  Vector2 anchoredPosition_;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  friend class GameObject;
  friend struct detail::World;
  friend Object* detail::InstantiateImpl(Object*, Transform*, bool, const Vector3*, const Quaternion*);
};

}  // namespace platform
