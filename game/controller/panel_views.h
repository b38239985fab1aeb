#pragma once
// What the controller drives on the match's panels, declared here so that it
// finds them on their objects without including the panels: the panels'
// components implement these views (the indicator, the card pair panel, the
// set-up tokens' rings, the card info panels, the end panel of the second
// kind), and the scene builders register how rings are added to a token.
#include <functional>
#include <string>

#include "game/names/outcome_config.h"
#include "platform/core/object.h"

namespace game {

// The per-player card indicator images on the card-indicator object: one of
// two sprites, shown or hidden.
class CardIndicatorView : public platform::MonoBehaviour {
 public:
  virtual void SetIndicator(int index, bool useFirstSprite, bool visible) = 0;
  // The scene's indicator sets player `index`'s image; nothing when the
  // scene has none.
  static void Show(int index, bool useFirstSprite, bool visible) {
    const platform::Ref<platform::GameObject> object = platform::GameObject::Find(config::kCardIndicatorObjectName);
    const platform::Ref<CardIndicatorView> view =
        object != nullptr ? object->GetComponent<CardIndicatorView>() : nullptr;
    if (view != nullptr) view->SetIndicator(index, useFirstSprite, visible);
  }
};

// The card pair panel's dismissed flag, which gates input: false from the
// start, true once its slide-away ends.
class CardPanelGate : public platform::MonoBehaviour {
 public:
  bool isHidden = false;
};

// The direction rings of a set-up token. They animate while `modeText` holds
// the worker's move state; the controller writes the idle text when the token
// is confirmed.
class TokenRings : public platform::MonoBehaviour {
 public:
  std::string modeText;
  // Clears the rings.
  virtual void HideAll() = 0;
  // Starts the rings again from the token's cell.
  virtual void Pulse() = 0;
};

// How the controller adds rings to a token made without them: the area
// token's and the cell token's. The scene builders set them before a match
// runs; unset, a token goes without rings.
struct TokenRingMakers {
  std::function<platform::Ref<TokenRings>(platform::GameObject&)> area;
  std::function<platform::Ref<TokenRings>(platform::GameObject&)> cell;
};
inline TokenRingMakers& RingMakers() {
  static TokenRingMakers makers;
  return makers;
}

// A player's card info panel: fills itself from the player's stored card
// (with labels, the player's label follows the name) and shows its pictures.
// Not a component of its own: the panel is one of the board effects' card
// panels too, so the controller finds it with FindView.
class CardDetailsView {
 public:
  virtual void ShowCardDetails(bool withLabels, const std::string& firstLabel, const std::string& secondLabel) = 0;
  virtual void FadeTo(bool show) = 0;
  virtual ~CardDetailsView() = default;
};

// The end panel of the second kind: the first children of both result
// groups made opaque.
class EndPanelView : public platform::MonoBehaviour {
 public:
  virtual void SetPanelsOpaque() = 0;
};

// The first component of `object` that implements `View`, or null.
template <class View>
View* FindView(const platform::GameObject& object) {
  for (const platform::Ref<platform::Component>& c : object.GetComponents<platform::Component>()) {
    if (auto* view = dynamic_cast<View*>(c.get())) return view;
  }
  return nullptr;
}

}  // namespace game
