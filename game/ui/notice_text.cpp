/*
 * Composes a notice from pieces of text chosen by language and fades it through the canvas group
 * on its own object. Start hides the group and picks the pieces, so Format belongs after it: an
 * earlier call would use the default pieces. Dismiss ends the notice by destroying the whole
 * object.
 */
#include "game/ui/notice_text.h"

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "platform/core/core.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = notice_text_config;
using platform::LeanTween;
using platform::Ref;
using platform::WaitForSeconds;

namespace {

std::string S(std::string_view v) { return std::string(v); }

Ref<platform::CanvasGroup> OwnGroup(const platform::Component& c) { return c.GetComponent<platform::CanvasGroup>(); }

}  // namespace

void NoticeTextFormatter::Start() {
  if (const Ref<platform::CanvasGroup> g = OwnGroup(*this)) g->set_alpha(0.0f);
  const std::string& language = app::Localization::CurrentLanguage();
  // A language that matches neither setting keeps the pieces the fields were initialised with,
  // which are the first set.
  if (language == app::LocalizationConfig::BaseLanguage) {
    headText = S(cfg::kHeadFirst);
    plainText = S(cfg::kPlainFirst);
    kindOneText = S(cfg::kKindOneFirst);
    kindTwoText = S(cfg::kKindTwoFirst);
    kindTwoTail = S(cfg::kKindTwoTailFirst);
  } else if (language == app::LocalizationConfig::AlternateLanguage) {
    headText = S(cfg::kHeadSecond);
    plainText = S(cfg::kPlainSecond);
    kindOneText = S(cfg::kKindOneSecond);
    kindTwoText = S(cfg::kKindTwoSecond);
    kindTwoTail = S(cfg::kKindTwoTailSecond);
  }
}

void NoticeTextFormatter::Format(int type, const std::string& text) {
  if (label != nullptr) {
    switch (type) {
      case 0:
        label->set_text(headText + plainText);
        break;
      case 1:
        // With the default pieces and the text Harbour this reads: NOTICE: Win this stage to
        // complete the node of “Harbour”.
        label->set_text(headText + kindOneText + S(cfg::kOpenMark) + text + S(cfg::kCloseMark));
        break;
      case 2:
        label->set_text(headText + kindTwoText + S(cfg::kOpenMark) + text + S(cfg::kMiddleMark) + kindTwoTail);
        break;
      case 3:
        if (!text.empty()) label->set_text(text);
        break;
      default:
        break;
    }
  }
  // Runs for every type, so a type that leaves the label alone still fades the notice in and makes
  // it catch clicks.
  if (const Ref<platform::CanvasGroup> g = OwnGroup(*this)) {
    LeanTween::alphaCanvas(g, 1.0f, 0.25f);
    g->set_blocksRaycasts(true);
  }
}

void NoticeTextFormatter::Dismiss() {
  // The routine sets closing, so further calls during the fade start no second one.
  if (closing) return;
  StartCoroutine(DismissRoutine());
}

platform::IEnumerator NoticeTextFormatter::DismissRoutine() {
  closing = true;
  if (const Ref<platform::CanvasGroup> g = OwnGroup(*this)) {
    LeanTween::alphaCanvas(g, 0.0f, 0.25f);
    g->set_blocksRaycasts(false);
  }
  // As long as the fade above; destroying the object sooner would cut the fade short.
  co_yield WaitForSeconds(0.25f);
  Destroy(gameObject());
  co_yield nullptr;
}

}  // namespace game
