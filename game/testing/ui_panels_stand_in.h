#pragma once
// Stand-in for a UI panel the match flow drives, until it is built: the
// tutorial notice's formatter. The real panel replaces this header; the name
// stays.
#include <string>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

// The notice formatter of the tutorial's notices: the kind and text it was
// given, written into the notice's text child.
class NoticeTextFormatter : public platform::MonoBehaviour {
 public:
  int type = 0;
  std::string text;
  void Format(int kind, std::string value) {
    type = kind;
    text = std::move(value);
    if (auto child = transform()->Find("Text")) {
      if (auto label = child->GetComponent<platform::Text>()) label->set_text(text);
    }
  }
};

}  // namespace game
