// The presentation of a chosen direction: the marker dropped for a player's
// direction choice (the direction is kept for the card rules), and the
// direction display of the direction card, an arrow on the board and a
// compass in the screen's corner that turn to the direction over two seconds.
#include <array>
#include <cmath>
#include <string>

#include "game/controller/routines/routine_steps.h"
#include "game/model/worker.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/move_steps_internal.h"
#include "game/controller/routines/moves_config.h"
#include "game/names/board_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/match_effects.h"
#include "platform/core/coroutine.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

int Sign(float v) { return (v > 0.0f) - (v < 0.0f); }

// The eight steps in the order they are matched, with the direction name's
// number (its yaw is -112.5 + 45 k).
struct NamedStep {
  float dx, dy;
  int name;
};
constexpr std::array<NamedStep, 8> kNamedSteps = {{
    {-1, 0, 2}, {1, 0, 6}, {0, -1, 0}, {0, 1, 4}, {-1, -1, 1}, {-1, 1, 3}, {1, -1, 7}, {1, 1, 5}}};

// The direction name of a step by approximate equality; empty for any other.
std::string NameOfStep(float dx, float dy) {
  for (const NamedStep& s : kNamedSteps) {
    const float ex = dx - s.dx;
    const float ey = dy - s.dy;
    if (ex * ex + ey * ey < 1e-10f) {
      return MatchEffects::DirectionName(static_cast<int>(s.dx), static_cast<int>(s.dy));
    }
  }
  return {};
}

// The arrow's yaw and the compass's roll of an exact unit step; zero for any
// other pair.
struct Turn {
  float yaw = 0.0f;
  float roll = 0.0f;
};
Turn TurnOf(float dx, float dy) {
  for (const NamedStep& s : kNamedSteps) {
    if (dx == s.dx && dy == s.dy) {
      const float yaw = 22.5f + 45.0f * static_cast<float>(s.name == 0 ? 5 : s.name == 1 ? 6 : s.name - 3);
      float roll = std::atan2(s.dy, s.dx) * platform::Mathf::Rad2Deg;
      if (roll < 0.0f) roll += 360.0f;
      return {yaw, roll};
    }
  }
  return {};
}

// A frame bound for the display: even with no frame time passing it ends.
constexpr int kDisplayFrameLimit = 20000;

}  // namespace

platform::IEnumerator GameManager::CellEffectRoutine(int player, float dx, float dy) {
  moves::BusyGuard guard(*this, BusyFlag::cellEffectBusy);
  moveSteps.directionChosen = true;
  const int sx = Sign(dx);
  const int sy = Sign(dy);
  const std::string name = NameOfStep(dx, dy);
  MatchEffects::EffectFinished = false;
  StartCoroutine(MatchEffects::DropPlayerDirectionMarker(name, true, player == 0));
  moveSteps.playerDirections[player == 0 ? 1 : 0] = name;
  co_yield moves::WaitForEffect(MatchEffects::EffectFinished, "CellEffectRoutine");
  if (player >= 0 && player < kMaxPlayers) {
    stepChain.card40TargetX[static_cast<std::size_t>(player)] = sx;
    stepChain.card40TargetY[static_cast<std::size_t>(player)] = sy;
  } else {
    platform::Debug::LogError(S(moves::kBadStepArguments) + "CellEffectRoutine " + std::to_string(player));
  }
  turn.currentPlayer = kNone;
  turn.previousWorker = turn.selectedWorker;
  turn.selectedWorker = kNone;
  guard.Close();
  co_yield 0;
}

platform::IEnumerator GameManager::RoutineSteps::DirectionIndicatorRoutine(GameManager& gm, float dx, float dy) {
  moves::BusyGuard guard(gm, BusyFlag::directionIndicatorBusy);
  const Ref<GameObject> boardObject = moves::BoardChild(board_config::kBoardObjectName);
  // The arrow on the board.
  Ref<GameObject> arrow;
  if (gm.presentation.directionIndicatorPrefab != nullptr) {
    arrow = platform::Object::Instantiate(gm.presentation.directionIndicatorPrefab, board_config::kDirectionMarkerPlace,
                                          platform::Quaternion::identity());
  } else {
    arrow = GameObject::New(S(moves::kDirectionArrowName));
    arrow->transform()->set_position(board_config::kDirectionMarkerPlace);
  }
  arrow->set_name(S(moves::kDirectionArrowName));
  arrow->set_tag(S(moves::kDirectionIndicatorTag));
  if (boardObject != nullptr) arrow->transform()->SetParent(boardObject->transform(), true);
  // The compass in the top-left corner.
  const Ref<GameObject> compass = GameObject::NewUI(S(moves::kCompassImageName));
  const Ref<platform::Image> image = compass->AddComponent<platform::Image>();
  image->set_sprite(gm.support.directionSprite);
  if (const Ref<GameObject> canvas = GameObject::Find(config::kInterfaceRootName)) {
    compass->transform()->SetParent(canvas->transform(), true);
  }
  compass->SetActive(true);
  if (const Ref<platform::RectTransform> rect = compass->GetComponent<platform::RectTransform>()) {
    rect->set_anchorMin({0.0f, 1.0f});
    rect->set_anchorMax({0.0f, 1.0f});
    rect->set_anchoredPosition({160.0f, -40.0f});
    rect->set_sizeDelta({120.0f, 120.0f});
  }
  compass->set_tag(S(moves::kDirectionIndicatorTag));

  gm.cardRules.buildStep.idleTimer = 0.0f;
  gm.cardRules.directionX = -Sign(dx);
  gm.cardRules.directionY = -Sign(dy);
  // The arrow takes the yaw, the compass the roll; each is the object made
  // here, not whatever else carries the tag.
  const auto target = TurnOf(dx, dy);
  const Vector3 arrowStart = arrow->transform()->rotation().eulerAngles();
  const Vector3 arrowTarget{0.0f, target.yaw, 0.0f};
  const Vector3 compassTarget{0.0f, 0.0f, target.roll};
  const float limit = gm.timers.timerLimit;
  for (int frames = 0; gm.cardRules.buildStep.idleTimer < limit && frames < kDisplayFrameLimit; ++frames) {
    gm.cardRules.buildStep.idleTimer += platform::Time::deltaTime() * 0.5f;
    const float t = limit > 0.0f ? gm.cardRules.buildStep.idleTimer / limit : 1.0f;
    if (arrow != nullptr) {
      arrow->transform()->set_rotation(platform::Quaternion::Euler(Vector3::Lerp(arrowStart, arrowTarget, t)));
    }
    if (compass != nullptr) {
      const Vector3 now = compass->transform()->rotation().eulerAngles();
      compass->transform()->set_rotation(platform::Quaternion::Euler(Vector3::Lerp(now, compassTarget, t)));
    }
    co_yield nullptr;
  }
  const int holder = gm.GetPlayerIndexWithCard(moves::kDirectionCard);
  if (Worker* w = moves::WorkerOf(gm, holder, 0)) {
    w->stateText = S(moves::kIdleLabel);
    w->selected = false;
  } else {
    platform::Debug::LogWarning(S(moves::kNoDirectionHolder));
  }
  gm.turn.currentPlayer = kNone;
  gm.turn.previousWorker = gm.turn.selectedWorker;
  gm.turn.selectedWorker = kNone;
  gm.moveSteps.indicatorShown = true;
  guard.Close();
  co_yield 0;
}

}  // namespace game
