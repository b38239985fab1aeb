// The flat layer over the board: the players' card panels and their titles,
// the message popup with its undo button, the counter badges of the
// counting card, the floating labels, the model label and a popping text.
#include <string>

#include "app/localization/localization.h"
#include "classlib/text.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"
#include "game/names/object_names.h"
#include "game/records/card_table.h"
#include "game/names/shared_texts.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"
#include "game/effects/pop_scale.h"
#include "game/effects/floating_world_label.h"
#include "game/effects/player_card_panel.h"
#include "game/effects/message_popup.h"
#include "game/ui/layout.h"
#include "game/ui/theme.h"
#include "game/ui/world_anchored.h"

namespace game {

using platform::GameObject;
using platform::LeanTween;
using platform::Object;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;
using namespace effects;

namespace {

// Players count from 0 in the code and from 1 in object names, so player 0 gives prefix, "1",
// suffix.
std::string PerPlayer(std::string_view prefix, int player, std::string_view suffix) {
  return std::string(prefix) + std::to_string(player + 1) + std::string(suffix);
}

// Searches by name on each call and keeps nothing, so a panel that was rebuilt is still found. The
// result is null if the object or its component is missing, and the callers below then skip the
// panel step.
Ref<PlayerCardPanel> CardPanel(int player) {
  Ref<GameObject> object = GameObject::Find(PerPlayer(kCardPanelPrefix, player, kCardPanelSuffix));
  return object != nullptr ? object->GetComponent<PlayerCardPanel>() : Ref<PlayerCardPanel>();
}

// The counting card is card 18, catalogue entry 17.
constexpr int kCountingCardIndex = 17;
// How far a counter badge's middle stands out from its panel's corner.
constexpr float kBadgeInset = 20.0f;

// Updating and removing find the badges by this tag alone. The pop below sets no tag itself, so a
// badge that doesn't already carry the tag when spawned is passed over by both.
std::string CounterTag(int player) {
  return PerPlayer(CatalogCardName(kCountingCardIndex), player, kCounterTagSuffix);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty search text matches at every position, so the loop below would never end.
  if (from.empty()) return;
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again: "A" to "AA" turns "AB" into "AAB" and stops.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The text component of the badge's first child.
Ref<platform::Text> BadgeText(const Ref<GameObject>& badge) {
  // A badge with no children is treated like a missing one, since GetChild(0) needs a child to
  // return.
  if (badge == nullptr || badge->transform()->childCount() == 0) return nullptr;
  return badge->transform()->GetChild(0)->GetComponent<platform::Text>();
}

// The badge's second child holds the particle systems, and which counts from 0 among them. A
// holder with a single system gives null for which = 1, so the caller plays nothing instead of
// reaching past the last child.
Ref<platform::ParticleSystem> BadgeParticles(const Ref<GameObject>& badge, int which) {
  if (badge == nullptr || badge->transform()->childCount() < 2) return nullptr;
  Ref<platform::Transform> holder = badge->transform()->GetChild(1);
  if (holder->childCount() <= which) return nullptr;
  return holder->GetChild(which)->GetComponent<platform::ParticleSystem>();
}

}  // namespace

// ---- card panels ----

platform::IEnumerator MatchEffects::SlideInPlayerCardPanel(int player) {
  // Recorded before the lookup, so the call is noted even when there is no panel. The coroutine
  // then starts the slide and ends after one yield; it does not wait for the panel to arrive. The
  // next three effects work the same way.
  RecordEffect("SlideInPlayerCardPanel", false, player);
  if (auto panel = CardPanel(player); panel != nullptr) panel->SlideIn();
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::HidePlayerCardPanel(int player) {
  RecordEffect("HidePlayerCardPanel", false, player);
  if (auto panel = CardPanel(player); panel != nullptr) panel->SlideOut();
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::FadeInPlayerCardPanel(int player) {
  RecordEffect("FadeInPlayerCardPanel", false, player);
  if (auto panel = CardPanel(player); panel != nullptr) panel->FadeInDetails();
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::FadeOutPlayerCardPanel(int player) {
  RecordEffect("FadeOutPlayerCardPanel", false, player);
  if (auto panel = CardPanel(player); panel != nullptr) panel->FadeOutDetails();
  co_yield nullptr;
}

// Built on the first call and kept for the rest of the run. The map gives a prompt's index and the
// list holds the translation at that index, so the key and translation constants must have the
// same length and order.
const BoardEffects::PromptTable& BoardEffects::PromptTranslations() {
  static const PromptTable table = [] {
    PromptTable t;
    t.numbers.reserve(kPromptKeys.size());
    for (std::size_t i = 0; i < kPromptKeys.size(); ++i) {
      // If a key appeared twice, emplace would keep the first index. The translation is still
      // appended on each round, so the later indices stay in step.
      t.numbers.emplace(std::string(kPromptKeys[i]), static_cast<int>(i));
      t.translations.emplace_back(kPromptTranslationTexts[i]);
    }
    return t;
  }();
  return table;
}

std::string BoardEffects::TranslatePrompt(std::string text) {
  // Done before the language test, so the text comes back in capitals in every language. The
  // markers, pieces and keys are compared exactly, so they must be written in capitals to match.
  text = classlib::ToUpperInvariant(text);
  if (app::Localization::CurrentLanguage() != kTranslatedLanguage) return text;
  bool marked = false;
  // Stops at the first marker that occurs in the text; later ones are not tried. The order of the
  // list therefore matters: a marker that is part of a longer one must stand after it.
  for (std::size_t m = 0; m < kPromptMarkers.size() && !marked; ++m) {
    if (text.find(kPromptMarkers[m]) == std::string::npos) continue;
    ReplaceAll(text, kPromptMarkers[m], kPromptMarkerTranslations[m]);
    marked = true;
  }
  if (marked) {
    // The pieces are replaced only in a text that had a marker, one after another, so each works
    // on what the earlier ones left.
    for (std::size_t p = 0; p < kPromptPieces.size(); ++p) ReplaceAll(text, kPromptPieces[p], kPromptPieceTranslations[p]);
  }
  // The lookup takes the whole text as it stands after the replacements. A text without an entry
  // is returned as it is, which lets texts put together from pieces through.
  const PromptTable& table = PromptTranslations();
  if (auto found = table.numbers.find(text); found != table.numbers.end())
    text = table.translations[static_cast<std::size_t>(found->second)];
  return text;
}

platform::IEnumerator MatchEffects::SetPlayerCardPanelText(int player, std::string text) {
  RecordEffect("SetPlayerCardPanelText", false, player, {}, text);
  // The text is moved away here, so the record above has to come first. It holds the words as they
  // were passed in, before capitals and translation.
  const std::string title = BoardEffects::TranslatePrompt(std::move(text));
  if (auto panel = CardPanel(player); panel != nullptr) panel->SetTitle(title);
  co_yield nullptr;
}

// ---- the message popup ----

platform::IEnumerator MatchEffects::ShowMessagePopup(std::string text, bool raised, bool withButton,
                                                     std::string logLine) {
  RecordEffect("ShowMessagePopup", withButton, raised ? 1 : 0, {}, text);
  const std::string shown = classlib::ToUpperInvariant(text);
  Ref<GameObject> popup = SpawnFree(prefabs::kMessagePopup);
  if (popup != nullptr) {
    // Replaces the name the clone got when it was spawned, so that the popup can be found under
    // one fixed name.
    popup->set_name(std::string(config::kMessagePopupName));
    Ref<MessagePopup> box = popup->GetComponent<MessagePopup>();
    // A notice without its undo shows no button that would do nothing.
    if (!withButton) {
      if (Ref<platform::Transform> child = popup->transform()->Find(kPopupButtonChild); child != nullptr)
        child->gameObject()->SetActive(false);
    }
    if (withButton && box != nullptr) {
      box->closing = true;
      if (Ref<platform::Transform> child = popup->transform()->Find(kPopupButtonChild); child != nullptr) {
        if (auto button = child->GetComponent<platform::Button>(); button != nullptr) {
          // Clears what may already hang on the button, so that one press asks for one undo.
          button->onClick().RemoveAllListeners();
          // The log line is captured by value because the button may be pressed long after this
          // coroutine and its parameters are gone.
          button->onClick().AddListener([logLine] { BoardEffects::RequestUndoLastTurn(logLine); });
        }
      }
    }
    if (Ref<GameObject> canvas = GameObject::Find(config::kInterfaceRootName); canvas != nullptr)
      popup->transform()->SetParent(canvas->transform(), false);
    // Comes after the parenting, so the popup has scale one inside the canvas whatever the prefab
    // carried.
    popup->transform()->set_localScale(Vector3::one());
    // Held upright the players' panels fill the top corners: the popup's
    // place hangs lower, under the news line and above the board. It fades
    // in while it slides a short way down from just under the line (never
    // across its words), and it fades out when closed rather than slide up
    // over the panels.
    if (!raised && ui::theme::Upright()) {
      if (box != nullptr) {
        box->fadeOnClose = true;
        box->slideRise = kPopupUprightRise;
      }
      if (auto rect = popup->GetComponent<platform::RectTransform>(); rect != nullptr) {
        // Anchors are fractions counted from the bottom, so the drop from the top is subtracted
        // from 1: a drop of a quarter of the height would give 0.75.
        const float anchor = 1.0f - kPopupUprightDrop / ui::kUprightHeight;
        rect->set_anchorMin({0.0f, anchor});
        rect->set_anchorMax({1.0f, anchor});
        // With the anchors stretched across the full width, a negative x size narrows the popup by
        // the inset in total, half on each side. The height is left alone.
        rect->set_sizeDelta({-kPopupUprightInset, rect->sizeDelta().y});
      }
      if (auto group = popup->GetComponent<platform::CanvasGroup>(); group != nullptr) {
        // Set at once and not left to the tween's start value, so the popup cannot show at full
        // strength before the tween takes its first step.
        group->set_alpha(0.0f);
        LeanTween::alphaCanvas(group, 1.0f, kPopupUprightFade).setFrom(0.0f);
      }
    }
    if (raised) {
      if (auto rect = popup->GetComponent<platform::RectTransform>(); rect != nullptr) {
        // Offsets count from the anchors: the lower edge sits 75 below its anchor and the upper
        // edge 25 below its own, which makes 50 units of height when both anchors are level.
        rect->set_offsetMin({0, -75});
        rect->set_offsetMax({0, -25});
      }
      // Read after the offsets are set, because they move the rect; an earlier reading would put
      // the old x and y back.
      const Vector3 p = popup->transform()->localPosition();
      popup->transform()->set_localPosition({p.x, p.y, 0});
    }
    // Comes last, so the message starts with its parent, place and closing style already settled.
    if (box != nullptr) box->ShowMessage(shown, raised);
  }
  co_yield nullptr;
}

// ---- counter badges ----

platform::IEnumerator MatchEffects::PopPlayerNumberBadge(int number, int player) {
  RecordEffect("PopPlayerNumberBadge", false, player, {}, std::to_string(number));
  Ref<GameObject> badge = SpawnFree(PerPlayer(prefabs::kNumberBadgePrefix, player, prefabs::kNumberBadgeSuffix));
  if (badge != nullptr) {
    // Without the player's panel the badge stays where it was spawned and is still filled and
    // popped.
    if (Ref<GameObject> panel = GameObject::Find(std::string(names::PlayerPanelName(player))); panel != nullptr) {
      badge->transform()->SetParent(panel->transform(), true);
      badge->transform()->SetAsLastSibling();
    }
    // Starts from nothing, so that the tween below can grow it to full size; the easing overshoots
    // a little before it settles.
    badge->transform()->set_localScale(Vector3::zero());
    if (auto rect = badge->GetComponent<platform::RectTransform>(); rect != nullptr) {
      // Over the panel's lower corner towards the board's middle, clear of
      // the name and the count bubble.
      rect->set_anchorMin({player == 0 ? 1.0f : 0.0f, 0.0f});
      rect->set_anchorMax({player == 0 ? 1.0f : 0.0f, 0.0f});
      // Player 0's badge hangs on the lower right corner and moves by (20, -20), the other's on
      // the lower left by (-20, -20). Both middles thus lie just outside the panel.
      rect->set_anchoredPosition({player == 0 ? kBadgeInset : -kBadgeInset, -kBadgeInset});
    }
    if (auto text = BadgeText(badge); text != nullptr) text->set_text(std::to_string(number));
    LeanTween::scale(badge, Vector3::one(), 1.0f).setEaseOutBack();
  }
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::UpdatePlayerCounterLabels(int number, int player) {
  RecordEffect("UpdatePlayerCounterLabels", false, player, {}, std::to_string(number));
  // The list is taken once, before the waits. A badge that disappears meanwhile is caught by the
  // null check in BadgeText.
  const std::vector<Ref<GameObject>> badges = GameObject::FindGameObjectsWithTag(CounterTag(player));
  for (const Ref<GameObject>& badge : badges) {
    Ref<platform::Text> text = BadgeText(badge);
    if (text == nullptr) continue;
    // A badge whose text is not a number counts as 0, so that it still updates.
    int old = 0;
    try {
      // std::stoi throws on text without a leading number and on values too large for an int; both
      // end up as 0. Leading digits are enough, so "7x" reads as 7.
      old = std::stoi(text->text());
    } catch (const std::exception&) {
      old = 0;
    }
    text->set_text(std::to_string(number));
    // From 3 to 5 the first particle system plays, from 5 to 3 the second. An unchanged number
    // plays neither, but the pulse below still runs.
    if (old != number) {
      if (auto particles = BadgeParticles(badge, old < number ? 0 : 1); particles != nullptr) particles->Play();
    }
    Ref<GameObject> first = badge->transform()->GetChild(0)->gameObject();
    // The text swells to 0.75 and goes back to 0.5, its resting size. The waits sit inside the
    // loop, so several badges pulse one after another, half a second each.
    LeanTween::scale(first, {0.75f, 0.75f, 0.75f}, 0.25f).setEaseInQuad();
    co_yield WaitForSeconds(0.25f);
    // The badge may have been removed during the wait, so it is checked again before the second
    // tween.
    if (first != nullptr) LeanTween::scale(first, {0.5f, 0.5f, 0.5f}, 0.25f).setEaseOutQuad();
    co_yield WaitForSeconds(0.25f);
  }
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::RemovePlayerCounterLabels(int player) {
  RecordEffect("RemovePlayerCounterLabels", false, player);
  const std::vector<Ref<GameObject>> badges = GameObject::FindGameObjectsWithTag(CounterTag(player));
  for (const Ref<GameObject>& badge : badges) {
    // An earlier badge's wait gives other effects time to destroy this one.
    if (badge == nullptr) continue;
    LeanTween::scale(badge, Vector3::zero(), 0.5f).setEaseInBack();
    // As long as the shrinking takes; destroying the badge sooner would cut the tween off. It may
    // also vanish in this time, hence the guarded destroy.
    co_yield WaitForSeconds(0.5f);
    DestroyIfAlive(badge);
  }
  co_yield nullptr;
}

// ---- labels ----

platform::IEnumerator MatchEffects::ShowFloatingLabelOver(GameObjectRef target, bool cardPowerVariant, int value) {
  RecordEffect("ShowFloatingLabelOver", cardPowerVariant, value, {}, BoardEffects::NameOf(target));
  // The anchor serves only to find the parent under which the label is placed; without an anchor
  // or a target no label appears.
  Ref<GameObject> anchor = GameObject::Find(kPopupAnchorName);
  if (target != nullptr && anchor != nullptr) {
    Ref<platform::Transform> parent = anchor->transform()->parent();
    Ref<GameObject> label = SpawnUnder(cardPowerVariant ? prefabs::kCardPowerLabel : prefabs::kActionLabel,
                                       parent != nullptr ? parent->gameObject() : Ref<GameObject>());
    if (label != nullptr) {
      // The first sibling is drawn first, so the label stays behind the rest of that layer.
      label->transform()->SetAsFirstSibling();
      // The companion goes under the target itself, not under the label's parent, and only once
      // the label could be made.
      SpawnUnder(prefabs::kLabelCompanion, target);
      if (auto floating = label->GetComponent<FloatingWorldLabel>(); floating != nullptr) floating->Present(target, value);
    }
  }
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::DismissAllFloatingLabels() {
  RecordEffect("DismissAllFloatingLabels");
  for (const Ref<FloatingWorldLabel>& label : Object::FindObjectsOfType<FloatingWorldLabel>()) label->Show();
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::ShowLabelOverModel(GameObjectRef worker) {
  RecordEffect("ShowLabelOverModel", false, -1, {}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    // The label is placed by the model child and not by the worker's root, so it follows from
    // where the figure stands at this moment, 4 units above it.
    GameObjectRef model = effects::ModelChild(worker);
    if (Ref<GameObject> label = SpawnFree(prefabs::kModelLabel); label != nullptr) {
      if (Ref<GameObject> canvas = GameObject::Find(config::kInterfaceRootName); canvas != nullptr)
        label->transform()->SetParent(canvas->transform(), true);
      if (auto anchored = label->GetComponent<WorldAnchoredLabel>(); anchored != nullptr)
        anchored->ShowAt(model->transform()->position() + Vector3{0, 4, 0});
    }
  }
  co_yield nullptr;
}

platform::IEnumerator BoardEffects::PlaceUiPrefabAt(std::string text, GameObjectRef parent, bool left) {
  RecordEffect("PlaceUiPrefabAt", left, -1, {}, text);
  // The text child and the scale component are both optional: whichever is missing is skipped, and
  // the popup is placed all the same.
  if (Ref<GameObject> pop = SpawnUnder(prefabs::kUiPop, parent); pop != nullptr) {
    if (Ref<platform::Transform> child = pop->transform()->Find(kUiPopTextChild); child != nullptr) {
      if (auto label = child->GetComponent<platform::Text>(); label != nullptr) label->set_text(text);
    }
    // Local to the parent, so the place depends on the parent's own origin. It is set before the
    // pop is played, so the animation begins at the right spot.
    pop->transform()->set_localPosition({left ? -1574.0f : -356.0f, 0, 0});
    if (auto scale = pop->GetComponent<PopScale>(); scale != nullptr) scale->Play();
  }
  co_yield nullptr;
}

}  // namespace game
