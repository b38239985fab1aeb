/*
 * Animates the label on its own object by running coroutines that write a text plus a changing
 * frame every half second. Start reads the stored settings once to pick the language's texts and
 * the first cycle, and each cycle starts itself again after its last frame. Update keeps polling
 * those settings, so a joiner's label can change over while the scene runs. The switched flag
 * links the two: Update sets it, and the joiner cycle reads it to stop.
 */
#include "game/panels/animated_status_text.h"

#include "app/localization/localization.h"
#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/names/end_of_match_config.h"
#include "game/names/shared_texts.h"
#include "game/names/online_config.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "platform/ui/ui.h"

namespace game {

namespace on = overlays::online;
namespace mm = config::matchmaker;

namespace {

std::string S(std::string_view text) { return std::string(text); }
std::string Get(std::string_view key) { return app::ProtectedPrefsCopy::GetString(S(key)); }

bool FriendMode() { return app::prefs::IsOn(Get(config::kPrivateMatchKey), config::kPrivateMatchOn); }
bool CodeNotFound() { return app::prefs::IsOn(Get(mm::kCodeNotFoundKey), config::kSwitchOn); }
bool NotFoundNow() { return FriendMode() && Get(mm::kPrivateRoleKey) == mm::kJoiner && CodeNotFound(); }

}  // namespace

// Entry 0 of the table is the default; Start replaces all five texts when the second language is
// current.
AnimatedStatusText::AnimatedStatusText() {
  const on::StatusTexts& t = on::kStatusTexts[0];
  publicText = S(t.publicText);
  creatorText = S(t.creatorText);
  creatorTail = S(t.creatorTail);
  joinerText = S(t.joinerText);
  notFoundText = S(t.notFoundText);
}

void AnimatedStatusText::Write(const std::string& text) {
  if (const platform::Ref<platform::Text> label = GetComponent<platform::Text>()) label->set_text(text);
}

void AnimatedStatusText::Start() {
  if (app::Localization::CurrentLanguage() == overlays::kSecondLanguage) {
    const on::StatusTexts& t = on::kStatusTexts[1];
    publicText = S(t.publicText);
    creatorText = S(t.creatorText);
    creatorTail = S(t.creatorTail);
    joinerText = S(t.joinerText);
    notFoundText = S(t.notFoundText);
  }
  switched = false;
  const std::string role = Get(mm::kPrivateRoleKey);
  // For a joiner, a flag that is on leads to the not-found cycle and any other non-empty value to
  // the search cycle; an empty one that is not on falls through to the general cycle.
  const std::string notFound = Get(mm::kCodeNotFoundKey);
  if (FriendMode() && role == mm::kCreator) {
    value = Get(mm::kPrivateCodeKey);
    overlays::InstantiateUnder(on::kCreatorPrefab, overlays::FirstCanvasObject());
    StartCoroutine(CreatorCycle());
  } else if (FriendMode() && role == mm::kJoiner && !app::prefs::IsOn(notFound, config::kSwitchOn) && !notFound.empty()) {
    value = Get(mm::kPrivateCodeKey);
    StartCoroutine(JoinerCycle());
  } else if (FriendMode() && role == mm::kJoiner && app::prefs::IsOn(notFound, config::kSwitchOn)) {
    StartCoroutine(NotFoundCycle());
  } else {
    StartCoroutine(GeneralCycle());
  }
}

void AnimatedStatusText::Update() {
  if (!switched && NotFoundNow()) {
    // Set before the start, so that later frames do not each add another cycle.
    switched = true;
    StartCoroutine(NotFoundCycle());
  }
}

platform::IEnumerator AnimatedStatusText::CreatorCycle() {
  for (std::string_view frame : on::kCreatorFrames) {
    Write(creatorText + value + S(frame) + creatorTail);
    co_yield platform::WaitForSeconds(0.5f);
  }
  StartCoroutine(CreatorCycle());
}

platform::IEnumerator AnimatedStatusText::JoinerCycle() {
  if (switched) co_return;
  for (std::string_view frame : on::kCommonFrames) {
    // Checked again after every wait: if the switch comes during frame two, the remaining frames
    // pass without writing over the not-found text, and the cycle is not restarted.
    if (!switched) Write(joinerText + value + S(frame));
    co_yield platform::WaitForSeconds(0.5f);
  }
  if (!switched) StartCoroutine(JoinerCycle());
}

platform::IEnumerator AnimatedStatusText::NotFoundCycle() {
  for (std::string_view frame : on::kCommonFrames) {
    Write(notFoundText + value + S(frame));
    co_yield platform::WaitForSeconds(0.5f);
  }
  StartCoroutine(NotFoundCycle());
}

platform::IEnumerator AnimatedStatusText::GeneralCycle() {
  for (std::string_view frame : on::kCommonFrames) {
    Write(publicText + S(frame));
    co_yield platform::WaitForSeconds(0.5f);
  }
  StartCoroutine(GeneralCycle());
}

}  // namespace game
