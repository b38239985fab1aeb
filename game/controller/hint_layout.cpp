// The hint panel's layout and the controller's small utilities: growing and
// shrinking its cell arrays, one legal-move query, and interface operations
// reached through scene wiring only.
#include <algorithm>
#include <string>

#include "classlib/errors.h"
#include "game/controller/presentation_steps.h"
#include "platform/core/device.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/controller/actions/card_roles.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/records/card_table.h"
#include "game/ui/theme.h"
#include "game/model/worker.h"
#include "game/model/display_texts.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "match/game_match.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

std::string S(std::string_view text) { return std::string(text); }

// The hint column: the middle of its hints from the screen's side edge and
// the step between them. Across, it starts under the players' rule strips,
// the turn clock under the first panel and the options button under the
// second (the first hint's top edge this far from the top edge), and ends
// above the card panels' rules buttons (the last hint's bottom edge at least
// this far from the bottom edge of the 1920 by 1080 layout, which a screen
// squarer than that makes taller).
constexpr float kHintColumnIn = 160.0f;
constexpr float kHintColumnInNarrow = 260.0f;
constexpr float kHintStep = 115.0f;
constexpr float kHintHeight = 100.0f;
constexpr float kHintColumnTop = 420.0f;
constexpr float kHintColumnFoot = 300.0f;
constexpr float kLayoutWidth = 1920.0f;
constexpr float kLayoutHeight = 1080.0f;
// More hints than the column holds at their size (three on a wide screen)
// stand a little smaller: in one column where the screen is tall enough, in
// pairs side by side otherwise, the first of each pair at the screen's side.
constexpr std::size_t kFullSizeHints = 3;
constexpr float kSmallHintScale = 240.0f / 280.0f;
constexpr float kSmallHintStep = 100.0f;
constexpr float kPairedHintIn = 136.0f;       // the outer one's middle, at kHintColumnIn
constexpr float kPairedHintStride = 250.0f;   // a small hint's width and a gap
// Held upright, the panels' rule strips and the options button fill the
// band above the board: the hints stand in the band below it instead, in
// rows of three side by side across the middle, the first row's middles
// this far above the bottom edge (over the card words' row), a further row
// above it.
constexpr float kUprightRowsBottom = 305.0f;
constexpr std::size_t kUprightRowLength = 3;
constexpr float kUprightHintStride = 300.0f;  // a hint's width and a gap

platform::Ref<platform::GameObject> InterfaceRoot() {
  return platform::GameObject::Find(config::kInterfaceRootName);
}

platform::Ref<platform::Transform> HintContainer() {
  const platform::Ref<platform::GameObject> root = InterfaceRoot();
  return root != nullptr ? root->transform()->Find(config::kHintContainerName) : nullptr;
}

template <typename T>
std::vector<T> Resized(const std::vector<T>& items, int length) {
  if (length < 0) throw classlib::ArgumentOutOfRangeError("array length " + std::to_string(length) + " is negative");
  std::vector<T> out(static_cast<std::size_t>(length));
  const std::size_t kept = std::min(items.size(), out.size());
  std::copy(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(kept), out.begin());
  return out;
}

template <typename T>
std::vector<T> Removed(const std::vector<T>& items, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size())
    throw classlib::ArgumentOutOfRangeError("index " + std::to_string(index) + " is outside an array of " +
                                            std::to_string(items.size()));
  std::vector<T> out;
  out.reserve(items.size() - 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != static_cast<std::size_t>(index)) out.push_back(items[i]);
  }
  return out;
}

platform::Ref<platform::GameObject> NewIcon(const std::string& name, const platform::Ref<platform::Sprite>& sprite,
                                            Vector2 position) {
  platform::Ref<platform::GameObject> icon = platform::GameObject::NewUI(name);
  icon->AddComponent<platform::Image>()->set_sprite(sprite);
  if (platform::Ref<platform::GameObject> root = InterfaceRoot()) icon->transform()->SetParent(root->transform(), false);
  const platform::Ref<platform::RectTransform> rect = icon->GetComponent<platform::RectTransform>();
  rect->set_anchorMin({0.0f, 1.0f});
  rect->set_anchorMax({0.0f, 1.0f});
  rect->set_pivot({0.0f, 1.0f});
  rect->set_anchoredPosition(position);
  rect->set_sizeDelta({30.0f, 30.0f});
  return icon;
}

}  // namespace

void GameManager::LayoutHintPanel() {
  const platform::Ref<platform::Transform> container = HintContainer();
  if (container == nullptr) return;
  std::vector<platform::Ref<platform::RectTransform>> shown;
  auto add = [&](std::string_view name) {
    const platform::Ref<platform::Transform> hint = container->Find(name);
    if (hint != nullptr && hint->gameObject()->activeSelf())
      shown.push_back(hint->gameObject()->GetComponent<platform::RectTransform>());
  };
  for (std::string_view name : config::kHintPanelOrder) add(name);
  for (std::string_view name : config::roles::kColumnActionHints) add(name);
  if (shown.empty()) return;
  int side = turn.currentPlayer;
  const bool followRules =
      (links.match != nullptr && links.match->GetSnapshot().StatusText.find(config::kHintSideMarker) != std::string::npos) ||
      cardRules.cardSwapActive;
  if (followRules && links.match != nullptr && links.match->CurrentState() != nullptr)
    side = links.match->CurrentState()->GetCurrentPlayer() - 1;
  // The column keeps to the acting player's side of the screen, beside the
  // board and under the player panels, the turn clock and the options button
  // (layout units from the screen's top corner; a narrow device's column a
  // little further in); held upright, in rows below the board.
  const bool narrow = static_cast<int>(platform::iOS::Device::generation()) == config::kNarrowDeviceGeneration;
  const float column = narrow ? kHintColumnInNarrow : kHintColumnIn;
  const bool right = side != 0;
  if (ui::theme::Upright()) {
    std::erase(shown, nullptr);
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const std::size_t row = k / kUprightRowLength;
      const std::size_t inRow = std::min(kUprightRowLength, shown.size() - row * kUprightRowLength);
      const float across = static_cast<float>(k % kUprightRowLength) - 0.5f * static_cast<float>(inRow - 1);
      shown[k]->set_anchorMin({0.5f, 0.0f});
      shown[k]->set_anchorMax({0.5f, 0.0f});
      shown[k]->set_localScale({1.0f, 1.0f, 1.0f});
      shown[k]->set_anchoredPosition(
          {across * kUprightHintStride, kUprightRowsBottom + kHintStep * static_cast<float>(row)});
    }
    return;
  }
  std::erase(shown, nullptr);
  const float w = static_cast<float>(std::max(1, platform::Screen::width()));
  const float h = static_cast<float>(std::max(1, platform::Screen::height()));
  const float layoutHeight = std::max(kLayoutHeight, kLayoutWidth * h / w);
  const std::size_t n = shown.size();
  const bool small = n > kFullSizeHints;
  const float height = small ? kHintHeight * kSmallHintScale : kHintHeight;
  const float step = small ? kSmallHintStep : kHintStep;
  const bool paired =
      small && kHintColumnTop + step * static_cast<float>(n - 1) + height > layoutHeight - kHintColumnFoot;
  const Vector2 corner{right ? 1.0f : 0.0f, 1.0f};
  const float toward = right ? -1.0f : 1.0f;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t row = paired ? k / 2 : k;
    const float in = paired ? column - kHintColumnIn + kPairedHintIn + kPairedHintStride * static_cast<float>(k % 2)
                            : column;
    shown[k]->set_anchorMin(corner);
    shown[k]->set_anchorMax(corner);
    shown[k]->set_localScale(small ? Vector3{kSmallHintScale, kSmallHintScale, 1.0f} : Vector3{1.0f, 1.0f, 1.0f});
    shown[k]->set_anchoredPosition(
        {toward * in, -kHintColumnTop - 0.5f * height - step * static_cast<float>(row)});
  }
}

std::vector<Vector2>& GameManager::PresentationSteps::AppendMarkerPoint(GameManager& gm, int x, int y) {
  std::vector<Vector2>& points = gm.markers.markerPoints;
  points = ResizeVector2Array(points, static_cast<int>(points.size()) + 1);
  points.back() = {static_cast<float>(x), static_cast<float>(y)};
  return points;
}

std::vector<Vector2> GameManager::ResizeVector2Array(const std::vector<Vector2>& points, int length) {
  return Resized(points, length);
}

std::vector<Vector3> GameManager::ResizeCellArray(const std::vector<Vector3>& cells, int length) {
  return Resized(cells, length);
}

std::vector<Vector2> GameManager::RemoveVector2At(const std::vector<Vector2>& points, int index) {
  return Removed(points, index);
}

std::vector<Vector3> GameManager::RemoveCellAt(const std::vector<Vector3>& cells, int index) {
  return Removed(cells, index);
}

bool GameManager::PresentationSteps::HasPrefixedOneCellAction(const GameManager& gm) {
  if (gm.links.match == nullptr) return false;
  for (const match::LegalMoveText& legal : gm.links.match->GetLegalMoveTexts()) {
    if (legal.Text.size() == 3 && legal.Text.compare(0, config::kOneCellActionPrefix.size(),
                                                      config::kOneCellActionPrefix) == 0)
      return true;
  }
  return false;
}

void GameManager::SetChildActive(const std::string& childName, bool active) {
  const platform::Ref<platform::GameObject> root = InterfaceRoot();
  if (root == nullptr) return;
  if (platform::Ref<platform::Transform> child = root->transform()->Find(childName)) child->gameObject()->SetActive(active);
}

platform::Ref<platform::GameObject> GameManager::PresentationSteps::CreateCornerIcon(GameManager& gm) {
  platform::Ref<platform::GameObject> icon = NewIcon(S(config::kCornerIconName), gm.support.cornerIconSprite, {45.0f, -280.0f});
  icon->set_tag(S(config::kCornerIconTag));
  icon->SetActive(false);
  return icon;
}

platform::Ref<platform::GameObject> GameManager::PresentationSteps::CreatePlayerCounterIcon(GameManager& gm, int player, bool fromNetwork) {
  if (gm.seats.isOnline && !fromNetwork) return nullptr;
  if (player < 0 || player >= kMaxPlayers) return nullptr;
  // The icon's place and name follow the player's count, which no card
  // raises: the count is 0.
  constexpr int v = 0;
  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(platform::Screen::height());
  const float u = static_cast<float>(platform::Mathf::RoundToInt(w / 7.0f));
  float sy = 1.0f;
  if (platform::Ref<platform::GameObject> card = platform::GameObject::Find(CatalogCardName(config::kCounterScaleCard)))
    sy = card->transform()->localScale().y;
  const Vector2 position{w / 12.0f + static_cast<float>((v - 1) % 5) * 35.0f,
                         -h / 20.0f - 1.7140266f * u * sy - 35.0f * static_cast<float>((v - 1) / 5)};
  const std::string name =
      S(config::kCounterIconPrefix) + std::to_string(player + 1) + S(config::kCounterIconMiddle) + std::to_string(v);
  platform::Ref<platform::GameObject> icon = NewIcon(name, gm.support.counterIconSprite, position);
  icon->set_tag(S(config::kCounterIconTag));
  // The first object of that name under the interface is put away: an icon
  // made before for the same count, or this one when it is the first.
  if (platform::Ref<platform::GameObject> root = InterfaceRoot()) {
    if (platform::Ref<platform::Transform> first = root->transform()->Find(name)) first->gameObject()->SetActive(false);
  }
  return icon;
}

void GameManager::PresentationSteps::OnHintToggleChanged(GameManager& gm) {
  if (const PlayerState* p = gm.PlayerAt(gm.turn.currentPlayer)) {
    if (gm.turn.selectedWorker >= 0 && p->HasWorkerInSlot(static_cast<std::size_t>(gm.turn.selectedWorker))) {
      const platform::Ref<Worker>& worker = p->workers[static_cast<std::size_t>(gm.turn.selectedWorker)];
      worker->StopAllCoroutines();
      gm.ClearCellHighlights();
      worker->SelectWorker(true);
    }
  }
  const platform::Ref<platform::Transform> container = HintContainer();
  if (container == nullptr) return;
  const platform::Ref<platform::Transform> hint = container->Find(config::kToggleHint);
  if (hint == nullptr) return;
  const platform::Ref<platform::Transform> labelObject = hint->Find(config::kHintLabelChild);
  if (labelObject == nullptr) return;
  const platform::Ref<platform::Toggle> toggle = hint->GetComponentInChildren<platform::Toggle>(true);
  if (toggle == nullptr) return;
  const bool on = toggle->isOn();
  if (platform::Ref<platform::Text> label = labelObject->GetComponent<platform::Text>())
    label->set_text(gm.texts.textTable[on ? 14 : 18]);
  if (platform::Ref<platform::Transform> mark = labelObject->Find(config::kToggleHintMark)) {
    if (platform::Ref<platform::Behaviour> b = mark->GetComponent<platform::Behaviour>()) b->set_enabled(on);
  }
  platform::ColorBlock colours = toggle->colors();
  const platform::Color c = on ? platform::Color::grey() : platform::Color::white();
  colours.normalColor = c;
  colours.highlightedColor = c;
  toggle->set_colors(colours);
}

}  // namespace game
