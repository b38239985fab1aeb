/*
 * Plays the reward animations as coroutines that start tweens and then wait about as long as those
 * tweens last, so the waits and the tween times have to be changed together. A token flies along a
 * spline between two bursts and may raise the stored refill counter on landing. A card notice
 * looks up its card, shows its parts one after another and then starts the spawners; closing it
 * stops that sequence first and plays the parts back in the opposite order. Spawners restart their
 * own routine by name until stopped, and confetti pieces fly out, drop and destroy themselves. The
 * field reader at the end works from a fixed table.
 */
#include "game/panels/reward_effects.h"

#include <algorithm>
#include <cmath>

#include "app/localization/localization.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/names/board_config.h"
#include "game/controller/presentation_config.h"
#include "game/records/save_data_sync.h"
#include "game/records/setup_entry.h"
#include "platform/core/debug.h"
#include "platform/core/math.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = reward_config;
using platform::GameObject;
using platform::LeanTween;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;

namespace {

std::string S(std::string_view v) { return std::string(v); }

// Brings a name into one form for comparison: upper case, with each kCardChoiceFrom replaced by
// kCardChoiceTo. Both sides of a comparison must pass through here.
std::string Normalised(std::string_view name) {
  std::string upper = classlib::ToUpperInvariant(std::string(name));
  const std::string from(config::kCardChoiceFrom), to(config::kCardChoiceTo);
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // cannot loop for ever. An empty search text would match everywhere and is left out by the loop
  // condition.
  for (std::size_t at = upper.find(from); !from.empty() && at != std::string::npos; at = upper.find(from, at + to.size()))
    upper.replace(at, from.size(), to);
  return upper;
}

// Makes a new sprite on each call, covering the whole texture with its pivot in the middle; a null
// texture gives a null sprite.
Ref<platform::Sprite> WholeSprite(const Ref<platform::Texture2D>& t) {
  if (t == nullptr) return nullptr;
  return platform::Sprite::Create(
      t, platform::Rect(0.0f, 0.0f, static_cast<float>(t->width()), static_cast<float>(t->height())), {0.5f, 0.5f});
}

}  // namespace

// ---- OptionSwitcher ----

void OptionSwitcher::ShowIndex(int index) {
  // The index is kept even when it is out of range; only the picture stays as it was.
  shownIndex = index;
  // The sign is tested before the cast, because a negative int would turn into a huge size_t.
  if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return;
  if (const Ref<platform::Image> image = GetComponent<platform::Image>())
    image->set_overrideSprite(sprites[static_cast<std::size_t>(index)]);
}

void OptionSwitcher::StartRoutine(platform::LTSpline path, bool reward) {
  flightPath = path;
  rewardFlight = reward;
  // The coroutine takes the path by value, so its frame owns the path across all waits; flightPath
  // keeps a separate copy.
  StartCoroutine(FlightRoutine(std::move(path), reward));
}

// Makes the burst a sibling of the token, not a child, so it neither flies nor fades with it. It
// grows from zero in 0.125 s, the time the caller waits before shrinking it. Returns null when the
// prefab does not load.
Ref<GameObject> OptionSwitcher::SpawnBurst() {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(cfg::kBurstPrefab));
  if (prefab == nullptr) return nullptr;
  const Ref<GameObject> burst = platform::Object::Instantiate(prefab, transform()->parent());
  burst->transform()->set_position(transform()->position());
  burst->transform()->set_localScale(Vector3::zero());
  burst->transform()->set_localRotation(platform::Quaternion::Euler(0, 0, platform::Random::Range(0.0f, 360.0f)));
  LeanTween::scale(burst, Vector3::one(), 0.125f);
  return burst;
}

// The waits up to the landing add up to the flight time: 0.125 + 0.25 + 0.625 + 0.25 = 1.25 s. The
// second burst takes another 0.375 s, so the token lives for about 1.625 s.
platform::IEnumerator OptionSwitcher::FlightRoutine(platform::LTSpline path, bool reward) {
  LeanTween::moveSpline(gameObject(), path, 1.25f);
  Ref<GameObject> burst = SpawnBurst();
  co_yield WaitForSeconds(0.125f);
  if (burst != nullptr) LeanTween::scale(burst, Vector3::zero(), 0.25f);
  co_yield WaitForSeconds(0.25f);
  if (burst != nullptr) platform::Object::Destroy(burst);
  co_yield WaitForSeconds(0.625f);
  // The fade starts 1.0 s into the flight and ends with it.
  if (const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>()) LeanTween::alphaCanvas(g, 0.0f, 0.25f);
  co_yield WaitForSeconds(0.25f);
  if (reward) {
    const int counter = app::ProtectedPrefs::GetIntOrDefault(S(cfg::kRefillCounterKey), cfg::kRefillDefault);
    // Adds one and keeps the result within 0 to kRefillCapacity: a missing counter gives 10 + 1 =
    // 11, 15 stays 15, and -4 becomes -3 and then 0.
    app::ProtectedPrefs::SetInt(S(cfg::kRefillCounterKey), std::min(cfg::kRefillCapacity, std::max(0, counter + 1)));
    if (platform::Social::localUser().authenticated()) {
      // The counter is already stored and the flag already raised when the saved game is opened,
      // so code run by that call finds both in place.
      SaveDataSync::saving() = true;
      SaveDataSync::OpenSavedGame(S(cfg::kSavedGameName));
    }
  }
  Ref<GameObject> second = SpawnBurst();
  co_yield WaitForSeconds(0.125f);
  if (second != nullptr) LeanTween::scale(second, Vector3::zero(), 0.25f);
  co_yield WaitForSeconds(0.25f);
  if (second != nullptr) platform::Object::Destroy(second);
  // The token goes last, since its own coroutine still had to shrink and remove the second burst.
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

// ---- TimedSpawner ----

TimedSpawner::TimedSpawner() {
  // The static makes the registration run once, at the first construction. It must happen before
  // Begin, which starts the routine by this name.
  static const bool registered = [] {
    RegisterCoroutine<TimedSpawner>(S(cfg::kSpawnRoutine), &TimedSpawner::SpawnRoutine);
    return true;
  }();
  (void)registered;
}

void TimedSpawner::Begin() { StartCoroutine(S(cfg::kSpawnRoutine)); }

// Ends the routine wherever it waits; pieces already made stay as children of the spawner.
void TimedSpawner::StopSpawning() { StopAllCoroutines(); }

// The first burst comes at once. The count runs to 4, so a cycle is four bursts of 5, or 20
// pieces, with a gap of 0.2 s after each and then a pause of 3 s: 3.8 s in all. Without a prefab
// the timing runs on and nothing is made.
platform::IEnumerator TimedSpawner::SpawnRoutine() {
  int count = 0;
  do {
    for (int i = 0; i < cfg::kPerBurst; ++i)
      if (prefab != nullptr) platform::Object::Instantiate(prefab, transform());
    co_yield WaitForSeconds(cfg::kBurstGap);
    ++count;
  } while (count <= 3);
  co_yield WaitForSeconds(cfg::kCyclePause);
  // The next cycle is a fresh coroutine on the same object, so StopSpawning still reaches it.
  StartCoroutine(S(cfg::kSpawnRoutine));
}

// ---- LanguageScaledLabel ----

LanguageScaledLabel::LanguageScaledLabel() {
  static const bool registered = [] {
    RegisterCoroutine<LanguageScaledLabel>("CloseRoutine", &LanguageScaledLabel::CloseRoutine);
    return true;
  }();
  (void)registered;
}

// Any other language falls back to the texts the label was constructed with. ShowRoutine calls
// this again, so a language switched after Start takes effect at the next notice.
void LanguageScaledLabel::ChooseHeadlines() {
  const std::string& language = app::Localization::CurrentLanguage();
  if (language == board_config::kFirstLanguage) {
    firstHeadline = S(cfg::kFirstHeadlineFirstLanguage);
    secondHeadline = S(cfg::kSecondHeadlineFirstLanguage);
  } else if (language == board_config::kSecondLanguage) {
    firstHeadline = S(cfg::kFirstHeadlineSecondLanguage);
    secondHeadline = S(cfg::kSecondHeadlineSecondLanguage);
  } else {
    firstHeadline = initialFirst_;
    secondHeadline = initialSecond_;
  }
}

void LanguageScaledLabel::Start() {
  ChooseHeadlines();
  if (noticeGroup != nullptr) noticeGroup->set_alpha(0.0f);
  if (badge != nullptr) badge->transform()->set_localScale(Vector3::zero());
  if (cardImage != nullptr) cardImage->transform()->set_localScale(Vector3::zero());
}

void LanguageScaledLabel::OnEnable() {
  if (closeButton != nullptr) {
    // Removing the listener first keeps it single when OnEnable runs more than once.
    closeButton->onClick().RemoveListener(this, &LanguageScaledLabel::Close);
    closeButton->onClick().AddListener(this, &LanguageScaledLabel::Close);
  }
}

void LanguageScaledLabel::OnDisable() {
  if (closeButton != nullptr) closeButton->onClick().RemoveAllListeners();
}

void LanguageScaledLabel::ShowCardNotice(std::string cardName) {
  shownName = cardName;
  StartCoroutine(ShowRoutine(std::move(cardName)));
}

// Text and picture are set before the first wait, so they are in place when ShowCardNotice
// returns. After that the fade starts at 0.5 s, the badge at 0.75 s, the card at 1.25 s, and the
// spawners and close button at 1.75 s. A name that matches no entry leaves text and picture
// unchanged, but the notice still plays.
platform::IEnumerator LanguageScaledLabel::ShowRoutine(std::string cardName) {
  ChooseHeadlines();
  if (cardList != nullptr) {
    const std::string wanted = Normalised(cardName);
    for (const SetupEntry& entry : cardList->entries) {
      if (Normalised(entry.name) != wanted) continue;
      const std::string& headline = entry.flagged ? firstHeadline : secondHeadline;
      if (headlineText != nullptr) {
        headlineText->set_text(headline);
        // The first child, if it is a text too, must carry the same words as its parent.
        if (headlineText->transform()->childCount() > 0)
          if (const Ref<platform::Text> child = headlineText->transform()->GetChild(0)->GetComponent<platform::Text>())
            child->set_text(headline);
      }
      if (cardImage != nullptr && entry.itemTexture != nullptr) cardImage->set_overrideSprite(WholeSprite(entry.itemTexture));
      break;
    }
  }
  co_yield WaitForSeconds(0.5f);
  if (noticeGroup != nullptr) LeanTween::alphaCanvas(noticeGroup, 0.85f, 0.5f).setEaseInOutQuad();
  co_yield WaitForSeconds(0.25f);
  if (badge != nullptr) LeanTween::scale(badge, Vector3::one(), 0.5f).setEaseOutBack();
  co_yield WaitForSeconds(0.5f);
  if (cardImage != nullptr) LeanTween::scale(cardImage->gameObject(), {0.6f, 0.6f, 0.6f}, 0.5f).setEaseOutBack();
  co_yield WaitForSeconds(0.5f);
  for (const Ref<TimedSpawner>& s : spawners)
    if (s != nullptr) s->Begin();
  if (closeButton != nullptr)
    if (const Ref<platform::CanvasGroup> g = closeButton->GetComponent<platform::CanvasGroup>()) g->set_interactable(true);
  co_yield nullptr;
}

void LanguageScaledLabel::Close() {
  // The show has to stop first; otherwise it could still start the spawners and enable the button
  // during the close.
  StopAllCoroutines();
  StartCoroutine(S("CloseRoutine"));
}

// Takes 1.25 s: the card shrinks for 0.5 s, the badge for 0.5 s, and the group fades for 0.25 s
// before the object is destroyed.
platform::IEnumerator LanguageScaledLabel::CloseRoutine() {
  if (closeButton != nullptr)
    if (const Ref<platform::CanvasGroup> g = closeButton->GetComponent<platform::CanvasGroup>()) g->set_interactable(false);
  for (const Ref<TimedSpawner>& s : spawners)
    if (s != nullptr) s->StopSpawning();
  if (cardImage != nullptr) LeanTween::scale(cardImage->gameObject(), Vector3::zero(), 0.5f).setEaseInBack();
  co_yield WaitForSeconds(0.5f);
  if (badge != nullptr) LeanTween::scale(badge, Vector3::zero(), 0.5f).setEaseInBack();
  co_yield WaitForSeconds(0.5f);
  if (noticeGroup != nullptr) LeanTween::alphaCanvas(noticeGroup, 0.0f, 0.25f).setEaseInOutQuad();
  co_yield WaitForSeconds(0.25f);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

// ---- ConfettiPiece ----

void ConfettiPiece::Start() { StartCoroutine(FlyRoutine()); }

platform::IEnumerator ConfettiPiece::FlyRoutine() {
  using platform::Random;
  distance = Random::Range(500.0f, 750.0f);
  // 90 degrees points straight up, so the angle lies between 45 and 135.
  angle = Random::Range(-45.0f, 45.0f) + 90.0f;
  duration = Random::Range(0.5f, 0.6f);
  const float hue = Random::Range(0.0f, 1.0f);
  if (const Ref<platform::Image> image = GetComponent<platform::Image>()) {
    platform::Color c = platform::Color::HSVToRGB(hue, 0.5f, 1.0f);
    c.a = 1.0f;
    image->set_color(c);
  }
  const float sx = Random::Range(0.1f, 0.25f);
  const float sy = Random::Range(0.25f, 0.5f);
  transform()->set_localScale({sx, sy, 1.0f});
  transform()->set_localRotation(platform::Quaternion::Euler(0, 0, Random::Range(0.0f, 360.0f)));
  const float radians = angle * platform::Mathf::Deg2Rad;
  // The goal is a local position counted from the parent's origin: angle 90 and distance 600 give
  // about (0, 600).
  LeanTween::moveLocal(gameObject(), {std::cos(radians) * distance, std::sin(radians) * distance, 0.0f}, duration)
      .setEaseOutQuad();
  co_yield WaitForSeconds(duration);
  // Read only after the flight has ended, because the drop of 125 units starts from where the
  // piece arrived.
  const Vector3 at = transform()->position();
  LeanTween::move(gameObject(), {at.x, at.y - 125.0f, 0.0f}, 2.0f).setEaseInQuad();
  if (const Ref<platform::CanvasGroup> g = GetComponent<platform::CanvasGroup>()) LeanTween::alphaCanvas(g, 0.0f, 2.0f);
  co_yield WaitForSeconds(2.0f);
  platform::Object::Destroy(gameObject());
  co_yield nullptr;
}

// ---- ReflectionInvoker ----

const std::map<std::string, ReflectionInvoker::Reader, std::less<>>& ReflectionInvoker::Fields() {
  // Built once, on first use. The std::less<> comparator lets find take a string_view without
  // building a string.
  static const std::map<std::string, Reader, std::less<>> fields = {
      {"sprites", [](const platform::Object& o) {
         // The unchecked cast relies on GetFieldText having tested the type; calling a reader
         // directly needs the same test beforehand.
         return std::to_string(static_cast<const OptionSwitcher&>(o).sprites.size()) + " sprites";
       }},
  };
  return fields;
}

std::string ReflectionInvoker::GetFieldText(const platform::Object* target, std::string_view fieldName) {
  if (fieldName.empty() || target == nullptr) return {};
  if (dynamic_cast<const OptionSwitcher*>(target) == nullptr) return {};
  const auto it = Fields().find(fieldName);
  return it == Fields().end() ? std::string() : it->second(*target);
}

}  // namespace game
