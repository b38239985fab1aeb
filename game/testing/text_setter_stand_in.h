#pragma once
// Stand-in for the UI panels' `TextSetter` widget until the panels are
// built: sets the text of the text component on its own object, which it
// finds on first use. The real widget replaces this header.
#include <string>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class TextSetter : public platform::MonoBehaviour {
 public:
  void SetText(const std::string& text) {
    if (label_ == nullptr) label_ = gameObject()->GetComponent<platform::Text>();
    if (label_ != nullptr) label_->set_text(text);
  }

 private:
  platform::Ref<platform::Text> label_;
};

}  // namespace game
