#include "game/scenes/card_word_buttons.h"

#include <algorithm>
#include <string>

#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/frame/card_controls.h"
#include "game/scenes/scene_widgets.h"
#include "game/ui/theme.h"
#include "game/controller/game_manager.h"
#include "platform/ui/ui.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::scenes {

namespace {

namespace W = config::card_words;

constexpr platform::Vector2 kButtonSize{260.0f, 90.0f};
constexpr float kButtonGap = 20.0f;
constexpr float kFootLift = 120.0f;
// Held upright the status line stands in the middle of the bottom edge: the
// row stands above it.
constexpr float kUprightFootLift = 200.0f;
float FootLift() { return ui::theme::Upright() ? kUprightFootLift : kFootLift; }
constexpr platform::Color kButtonColour{0.86f, 0.93f, 0.8f, 0.95f};
constexpr std::string_view kHolderName = "CardWordButtons";

std::string S(std::string_view text) { return std::string(text); }

}  // namespace

void CardWordButtons::Update() {
  GameManager* gm = controller.get();
  if (gm == nullptr || gm->Links().match == nullptr) return;
  const int cp = gm->Turn().currentPlayer;
  // Open to a person on this device: a person on turn (online, this
  // device's seat), input free.
  const bool open = (!gm->Seats().isOnline || cp == gm->Seats().localPlayer) && cp >= 0 && static_cast<std::size_t>(cp) < gm->Board().players.size() &&
                    !gm->Board().players[static_cast<std::size_t>(cp)].isComputer && !gm->Seats().isGameOver &&
                    !gm->IsInputBlocked(false);
  const std::size_t plies = gm->Links().match->GetHistoryCopy().size();
  if (plies == seenPlies_ && cp == seenPlayer_ && open == seenOpen_) return;
  seenPlies_ = plies;
  seenPlayer_ = cp;
  seenOpen_ = open;
  std::vector<std::string> offered = open ? card_words::OfferedCardWords(*gm) : std::vector<std::string>{};
  // Lowering every building while none stands does nothing: not offered.
  if (!card_controls::SomethingToLower(*gm)) std::erase(offered, std::string(W::kLowerAll));
  // The offered ones side by side, centred: a single button stands in the
  // middle, whatever its place in the list of words.
  std::vector<platform::Ref<platform::Transform>> shown;
  for (std::size_t k = 0; k < std::size(W::kWords); ++k) {
    const platform::Ref<platform::Transform> button = transform()->Find(S(W::kWordHints[k]));
    if (button == nullptr) continue;
    const bool on = std::find(offered.begin(), offered.end(), W::kWords[k]) != offered.end();
    button->gameObject()->SetActive(on);
    if (!on) continue;
    shown.push_back(button);
    // The wind's word is captioned in the match's language; the others
    // show the word itself.
    if (W::kWords[k] == W::kWindBack) {
      if (const platform::Ref<platform::Transform> label = button->Find(S(W::kWordLabelChild))) {
        if (const platform::Ref<platform::Text> text = label->GetComponent<platform::Text>())
          text->set_text(S(card_controls::Text(card_controls::Words::kWindBack)));
      }
    }
  }
  const float width = static_cast<float>(shown.size()) * (kButtonSize.x + kButtonGap) - kButtonGap;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (auto* rect = dynamic_cast<platform::RectTransform*>(shown[k].get())) {
      rect->set_anchoredPosition(
          {-width / 2.0f + kButtonSize.x / 2.0f + static_cast<float>(k) * (kButtonSize.x + kButtonGap), FootLift()});
    }
  }
}

void AddCardWordButtons(const platform::Ref<platform::GameObject>& container, GameManager& gm) {
  auto holder = UiChild(container, kHolderName);
  auto rows = holder->GetComponent<platform::RectTransform>();
  rows->set_anchorMin({0.5f, 0.0f});
  rows->set_anchorMax({0.5f, 0.0f});
  holder->AddComponent<CardWordButtons>()->controller = platform::Ref<GameManager>(&gm);
  const float width = static_cast<float>(std::size(W::kWords)) * (kButtonSize.x + kButtonGap) - kButtonGap;
  for (std::size_t k = 0; k < std::size(W::kWords); ++k) {
    auto button = UiChild(holder, W::kWordHints[k]);
    auto press = AddFacedButton(button, {0.5f, 0.0f}, kButtonSize, kButtonColour);
    button->GetComponent<platform::RectTransform>()->set_anchoredPosition(
        {-width / 2.0f + kButtonSize.x / 2.0f + static_cast<float>(k) * (kButtonSize.x + kButtonGap), FootLift()});
    // The word, dark on the light face, over the whole button.
    auto label = UiChild(button, config::card_words::kWordLabelChild)->AddComponent<platform::Text>();
    // The wind's word in the match's language from the start (a hidden
    // button is a caption too); the others show the word itself.
    label->set_text(W::kWords[k] == W::kWindBack ? S(card_controls::Text(card_controls::Words::kWindBack))
                                                  : S(W::kWords[k]));
    label->GetComponent<platform::RectTransform>()->set_sizeDelta(kButtonSize);
    label->set_fontSize(30);
    label->set_alignment(platform::TextAnchor::MiddleCenter);
    label->set_color({0.1f, 0.14f, 0.1f, 1.0f});
    label->set_raycastTarget(false);
    press->onClick().AddListener([controller = platform::Ref<GameManager>(&gm), word = S(W::kWords[k])] {
      if (controller != nullptr) card_words::PlayCardWord(*controller, word);
    });
    button->SetActive(false);
  }
}

}  // namespace game::scenes
