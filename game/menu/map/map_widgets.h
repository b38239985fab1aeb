#pragma once
// Small building blocks of the progression map: the path dot that pops in
// (`PopInElement`), the stage notice (`NoticeTextFormatter`), the item that
// flies to its node (`MoveToTargetElement`) and the reward count whose
// tokens fly to the refill counter (`CountLabel`). Each fades with the
// canvas group on its own object and, except the dot, removes itself.
// `MapViewFade` hides the map's nodes that do not lie wholly in the view.
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "game/ui/notice_text.h"

namespace game {

class ItemStateScreen;
class SwipeListScreen;

namespace map_widgets_config {
inline constexpr std::string_view kCountPrefix = "+";
inline constexpr std::string_view kCountSuffix = " refills";
inline constexpr int kMaxTokens = 15;
}  // namespace map_widgets_config

class PopInElement : public platform::MonoBehaviour {
 public:
  // Fixed in the dot prefab: the dot leads to a child that is not locked.
  bool onPath = false;

  void Start() override;
  platform::IEnumerator AnimateRoutine(platform::Ref<PopInElement> element);
  void StartAnimate();
  bool animate() const { return animate_; }
  void set_animate(bool v) { animate_ = v; }
  platform::Ref<ItemStateScreen> ownerNode() const { return ownerNode_; }
  void set_ownerNode(const platform::Ref<ItemStateScreen>& node) { ownerNode_ = node; }

 private:
  bool animate_ = false;
  platform::Ref<ItemStateScreen> ownerNode_;
};

class MoveToTargetElement : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::CanvasGroup> backdropGroup;
  platform::Ref<platform::CanvasGroup> itemGroup;
  platform::Ref<platform::RectTransform> item;

  void Start() override;
  platform::IEnumerator AnimateRoutine(platform::Ref<MoveToTargetElement> element,
                                       platform::Ref<platform::GameObject> target);
  void PlayTo(const platform::Ref<platform::GameObject>& target);
};

class CountLabel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Text> label;
  bool collecting = false;
  int count = 0;

  void Start() override;
  void SetCount(int n);
  void Collect();
  platform::IEnumerator CollectRoutine();
};

// The map's view clips its nodes: a node shows (and takes taps) only while it
// lies wholly inside the view rectangle less a band at its top (the top bar),
// and fades out over its last `fadeBand` layout units towards an edge. Each
// node's own canvas group carries the fade; nodes without one are left alone.
// While the map screen has a node's detail open, the shade of the detail
// covers the map and the nodes are hidden.
class MapViewFade : public platform::MonoBehaviour {
 public:
  platform::Ref<SwipeListScreen> screen;
  platform::Ref<platform::RectTransform> content;
  platform::Ref<platform::RectTransform> view;
  float topInset = 0.0f;
  float fadeBand = 40.0f;

  void LateUpdate() override;
  // Applies the fade now (the frame's end does it too).
  void Apply();
};

}  // namespace game
