#include "game/scenes/player_panel_summary.h"

#include <string_view>

#include "classlib/text.h"
#include "game/board/player_hud.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/ui/theme.h"
#include "game/model/board_state.h"

namespace game::scenes {

using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

int CardIndex(const std::string& cardName) {
  const std::string wanted = classlib::ToUpperInvariant(cardName);
  for (const CardRow& row : kCardRows)
    if (classlib::ToUpperInvariant(std::string(row.name)) == wanted) return row.index;
  return -1;
}

Ref<GameObject> Child(const Ref<GameObject>& parent, std::string_view name, Vector2 anchor, Vector2 pivot, Vector2 at,
                      Vector2 size) {
  auto object = GameObject::NewUI(std::string(name));
  object->transform()->SetParent(parent->transform(), false);
  auto rect = object->GetComponent<platform::RectTransform>();
  rect->set_anchorMin(anchor);
  rect->set_anchorMax(anchor);
  rect->set_pivot(pivot);
  rect->set_anchoredPosition(at);
  rect->set_sizeDelta(size);
  return object;
}

Ref<platform::Text> Words(const Ref<GameObject>& object, int size, platform::TextAnchor align, platform::Color colour) {
  auto text = object->AddComponent<platform::Text>();
  text->set_fontSize(size);
  text->set_alignment(align);
  text->set_color(colour);
  text->set_raycastTarget(false);
  return text;
}

void Show(const Ref<platform::Text>& text, const std::string& words) {
  if (text != nullptr && text->text() != words) text->set_text(words);
}

}  // namespace

std::string PowerSummaryOf(const std::string& cardName) {
  const int index = CardIndex(cardName);
  if (index < 0) return std::string();
  std::string text(CatalogCardText(index));
  // The whole rule where the strip holds it: its later clauses often say
  // what an opponent may not do (a wind's banned step, a worker that cannot
  // move). A longer one is cut to its first clause; the card's rules hold the
  // whole of it.
  constexpr std::size_t kLongest = 140;
  if (text.size() > kLongest) {
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string::npos) text = text.substr(0, semicolon) + ".";
  }
  return text;
}

std::string PowerNameOf(const std::string& cardName) {
  const int index = CardIndex(cardName);
  if (index < 0 || index == 0) return "No power";
  return std::string(CatalogCardName(index));
}

void PlayerPanelSummary::LateUpdate() {
  const PlayerState* state = nullptr;
  if (gameManager != nullptr && player >= 0 && static_cast<std::size_t>(player) < gameManager->Board().players.size())
    state = &gameManager->Board().players[static_cast<std::size_t>(player)];
  if (group != nullptr) group->set_alpha(state != nullptr ? 1.0f : 0.0f);
  if (state == nullptr) return;
  Show(power, PowerNameOf(state->cardName));
  const int index = CardIndex(state->cardName);
  Show(rule, index <= 0 ? std::string("Plays by the plain rules.") : PowerSummaryOf(state->cardName));
  int placed = 0;
  for (std::size_t slot = 0; slot < state->workers.size(); ++slot)
    if (state->HasWorkerInSlot(slot)) ++placed;
  const int all = static_cast<int>(state->workers.size());
  Show(workers, "Workers " + std::to_string(placed) + "/" + std::to_string(all));
}

void AddPlayerPanelSummaries(PlayerHud& hud, GameManager& gm) {
  for (int p = 0; p < PlayerHud::kMaxPanels; ++p) {
    const Ref<GameObject> panel = hud.PanelObject(p);
    if (panel == nullptr) continue;
    const float width = panel->GetComponent<platform::RectTransform>()->sizeDelta().x;
    // A strip hanging under the panel, so it moves and fades with it.
    auto strip = Child(panel, kPanelSummaryChild, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -8.0f}, {width, 156.0f});
    auto face = strip->AddComponent<platform::Image>();
    ui::theme::StylePanel(face, platform::Color(0.08f, 0.10f, 0.16f, 0.86f));
    face->set_raycastTarget(false);
    auto summary = strip->AddComponent<PlayerPanelSummary>();
    summary->gameManager = Ref<GameManager>(&gm);
    summary->player = p;
    summary->group = strip->AddComponent<platform::CanvasGroup>();
    summary->group->set_blocksRaycasts(false);
    // Hidden until its player is known (LateUpdate shows it), so the scene's
    // first frame shows no empty strip.
    summary->group->set_alpha(0.0f);
    summary->power = Words(Child(strip, "PowerName", {0.0f, 1.0f}, {0.0f, 1.0f}, {18.0f, -6.0f}, {width - 190.0f, 42.0f}),
                           28, platform::TextAnchor::MiddleLeft, ui::theme::kAccent);
    summary->power->set_fontStyle(platform::FontStyle::Bold);
    summary->workers = Words(Child(strip, "WorkerCount", {1.0f, 1.0f}, {1.0f, 1.0f}, {-18.0f, -6.0f}, {160.0f, 42.0f}),
                             26, platform::TextAnchor::MiddleRight, ui::theme::kTextLight);
    summary->rule = Words(Child(strip, "PowerRule", {0.0f, 1.0f}, {0.0f, 1.0f}, {18.0f, -50.0f}, {width - 36.0f, 100.0f}),
                          24, platform::TextAnchor::UpperLeft, ui::theme::kTextMuted);
    // The longest rules take a little smaller type, still large enough to
    // read, rather than losing their last words under the strip's edge.
    summary->rule->set_resizeTextForBestFit(true);
    summary->rule->set_resizeTextMinSize(21);
    summary->rule->set_resizeTextMaxSize(24);
  }
}

}  // namespace game::scenes
