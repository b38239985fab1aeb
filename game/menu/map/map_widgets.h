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

namespace game {

class ItemStateScreen;
class SwipeListScreen;

namespace map_widgets_config {
inline constexpr std::string_view kHeadFirst = "NOTICE: ";
inline constexpr std::string_view kHeadSecond = "HINWEIS: ";
inline constexpr std::string_view kPlainFirst = "Win the stages in order to open this one.";
inline constexpr std::string_view kPlainSecond = "Gewinne die Stufen der Reihe nach, um diese zu öffnen.";
inline constexpr std::string_view kKindOneFirst = "Win this stage to complete the node of ";
inline constexpr std::string_view kKindOneSecond = "Gewinne diese Stufe, um den Knoten abzuschließen: ";
inline constexpr std::string_view kKindTwoFirst = "Win this stage to earn the card ";
inline constexpr std::string_view kKindTwoSecond = "Gewinne diese Stufe und erhalte die Karte ";
inline constexpr std::string_view kKindTwoTailFirst = "for your own matches.";
inline constexpr std::string_view kKindTwoTailSecond = "für deine eigenen Partien.";
inline constexpr std::string_view kOpenMark = "\u201c";
inline constexpr std::string_view kCloseMark = "\u201d.";
inline constexpr std::string_view kMiddleMark = "\u201d ";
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

class NoticeTextFormatter : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Text> label;
  bool closing = false;
  std::string headText{map_widgets_config::kHeadFirst};
  std::string plainText{map_widgets_config::kPlainFirst};
  std::string kindOneText{map_widgets_config::kKindOneFirst};
  std::string kindTwoText{map_widgets_config::kKindTwoFirst};
  std::string kindTwoTail{map_widgets_config::kKindTwoTailFirst};

  void Start() override;
  // The label's text by type (0 plain, 1 and 2 with the name between marks,
  // 3 the text itself, other types leave it), then a 0.25 s fade in.
  void Format(int type, const std::string& text);
  void Dismiss();
  platform::IEnumerator DismissRoutine();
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
