/*
 * Animates the direction rings around the set-up tokens and lets a click move the area token by
 * one cell. A token component starts one RingPulse per ring with a condition tested again on every
 * pass, so position, board and mode are read live. A pulse whose condition fails ends for good,
 * which is why a move has to start the rings again. AreaRingsView lends its sliders to the area's
 * tracker and goes by the tracker's CanMove and Step, so display and clicks follow one rule.
 */
#include "game/panels/direction_rings.h"

#include <cmath>
#include <string>

#include "game/controller/game_manager.h"
#include "game/records/card_names.h"
#include "match/game_match.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"

namespace game {

using platform::Ref;
using platform::Slider;

// Both callbacks are called on each pass, so a changed speed or mode acts on a running pulse. A
// null ring is tolerated; the loop then runs without showing anything.
platform::IEnumerator RingPulse(Ref<Slider> ring, std::function<bool()> open, std::function<float()> speed) {
  float ringSpeed = 1.0f;
  float progress = 0.0f;
  const Ref<platform::Image> fill = ring != nullptr ? ring->GetComponentInChildren<platform::Image>() : nullptr;
  while (open()) {
    // At speed 1 and frames of 0.05 s the first pass shows 5 and the second 10; the sign of
    // ringSpeed turns the count round at the ends.
    progress += ringSpeed * platform::Time::deltaTime() * speed();
    if (ring != nullptr) ring->set_value(progress * 100.0f);
    if (progress >= 1.0f || progress <= 0.0f) {
      ringSpeed = -ringSpeed;
      if (fill != nullptr) fill->set_fillClockwise(!fill->fillClockwise());
    }
    co_yield nullptr;
  }
  // Progress is local, so a pulse started later begins from 0, and the ring must not keep the last
  // value shown.
  if (ring != nullptr) ring->set_value(0.0f);
  co_yield nullptr;
}

namespace {

Ref<GameManager> FindManager() {
  const Ref<platform::GameObject> object =
      platform::GameObject::Find(std::string(match::GameMatch::kControllerObjectName));
  return object != nullptr ? object->GetComponent<GameManager>() : nullptr;
}

void Clear(const Ref<Slider>& ring) {
  if (ring != nullptr) ring->set_value(0.0f);
}

// The token's position in cells, from the controller's object when it keeps
// one, else from the component's own object. False without a controller or
// a cell size.
bool CellPosition(const GameManager& gm, const Ref<platform::GameObject>& kept, const platform::GameObject& own,
                  float& qx, float& qz) {
  const float s = gm.Geometry().cellSize;
  // Leaving early avoids a division by zero; qx and qz then keep what the caller put in them.
  if (s == 0.0f) return false;
  const platform::Vector3 p = kept != nullptr ? kept->transform()->position() : own.transform()->position();
  qx = p.x / s;
  qz = p.z / s;
  return true;
}

}  // namespace

// ---- MarkerGroup ----

Ref<GameManager> MarkerGroup::Manager() {
  if (gameManager == nullptr) gameManager = FindManager();
  return gameManager;
}

// Call it before ShowAll: a pulse that starts while modeText holds another text ends without
// animating.
void MarkerGroup::Bind() {
  gameManager = FindManager();
  speed = 1.0f;
  modeText = std::string(ring_config::kActiveMode);
}

void MarkerGroup::HideAll() {
  for (const Ref<Slider>& ring : {markerZPlus, markerZMinus, markerXMinus, markerXPlus}) Clear(ring);
}

void MarkerGroup::ShowAll() {
  // The clearing comes before the active test, so an inactive group still ends up with empty
  // rings.
  HideAll();
  if (!isActiveAndEnabled()) return;
  const std::pair<Ref<Slider>, Direction> rings[] = {{markerZPlus, Direction::ZPlus},
                                                     {markerZMinus, Direction::ZMinus},
                                                     {markerXMinus, Direction::XMinus},
                                                     {markerXPlus, Direction::XPlus}};
  for (const auto& [ring, direction] : rings) {
    const Direction d = direction;
    StartCoroutine(RingPulse(
        ring, [this, d] { return modeText == ring_config::kActiveMode && CanEnter(d); }, [this] { return speed; }));
  }
}

bool MarkerGroup::CanEnter(Direction direction) {
  const Ref<GameManager> gm = Manager();
  float qx = 0.0f, qz = 0.0f;
  if (gm == nullptr || !CellPosition(*gm, gm->CardRules().cellMarkerObject, *gameObject(), qx, qz)) return false;
  const int cx = static_cast<int>(std::trunc(qx));
  const int cz = static_cast<int>(std::trunc(qz));
  constexpr float L = ring_config::kMarkerLimit;
  int nx = cx, nz = cz;
  bool inside = false;
  switch (direction) {
    // The limit test uses the position before truncation and is strict: at qz = -2 the token
    // stands on the last row and cannot go on, at qz = -1 it may still look at row -2.
    case Direction::ZMinus: inside = qz > -L; nz = cz - 1; break;
    case Direction::ZPlus: inside = qz < L; nz = cz + 1; break;
    case Direction::XPlus: inside = qx < L; nx = cx + 1; break;
    case Direction::XMinus: inside = qx > -L; nx = cx - 1; break;
  }
  if (!inside) return false;
  // A worker whose player holds no card also blocks: an empty occupant alone
  // does not mean a free cell.
  return gm->IsCellFree(gm->Board().players, nx, nz) ||
         gm->GetOccupantAt(gm->Board().players, nx, nz) == cards::TransparentWorkersCard.name();
}

// ---- TransformTracker ----

Ref<GameManager> TransformTracker::Manager() {
  if (gameManager == nullptr) gameManager = FindManager();
  return gameManager;
}

void TransformTracker::Init() {
  gameManager = FindManager();
  speed = 1.0f;
  modeText = std::string(ring_config::kActiveMode);
}

void TransformTracker::StartTracking() {
  if (!isActiveAndEnabled()) return;
  const std::pair<Ref<Slider>, Direction> rings[] = {{ringXMinus, Direction::XMinus},
                                                     {ringXPlus, Direction::XPlus},
                                                     {ringZMinus, Direction::ZMinus},
                                                     {ringZPlus, Direction::ZPlus}};
  for (const auto& [ring, direction] : rings) {
    const Direction d = direction;
    StartCoroutine(RingPulse(
        ring, [this, d] { return modeText == ring_config::kActiveMode && CanMove(d); }, [this] { return speed; }));
  }
}

void TransformTracker::HideAll() {
  for (const Ref<Slider>& ring : {ringXMinus, ringXPlus, ringZMinus, ringZPlus}) Clear(ring);
}

bool TransformTracker::CanMove(Direction direction) {
  const Ref<GameManager> gm = Manager();
  float qx = 0.0f, qz = 0.0f;
  if (gm == nullptr || !CellPosition(*gm, gm->CardRules().zoneObject, *gameObject(), qx, qz)) return false;
  constexpr float L = ring_config::kAreaLimit;
  // The centre of a two-cell-wide area lies on half cells: at qx = 0.5 one step to 1.5 is allowed,
  // and there XPlus closes while XMinus stays open.
  switch (direction) {
    case Direction::XMinus: return qx > -L;
    case Direction::XPlus: return qx < L;
    case Direction::ZMinus: return qz > -L;
    case Direction::ZPlus: return qz < L;
  }
  return false;
}

bool TransformTracker::Step(Direction direction) {
  const Ref<GameManager> gm = Manager();
  if (gm == nullptr || modeText != ring_config::kActiveMode || !CanMove(direction)) return false;
  // The same choice of object as in CanMove, so the object tested is the one moved.
  const Ref<platform::GameObject> area = gm->CardRules().zoneObject != nullptr ? gm->CardRules().zoneObject : gameObject();
  const float s = gm->Geometry().cellSize;
  platform::Vector3 p = area->transform()->position();
  switch (direction) {
    case Direction::XMinus: p.x -= s; break;
    case Direction::XPlus: p.x += s; break;
    case Direction::ZMinus: p.z -= s; break;
    case Direction::ZPlus: p.z += s; break;
  }
  // The position must be set first, because the new pulses test CanMove from it. The restart
  // brings back rings that had ended at an edge: stepping from 1.5 to 0.5 opens XPlus again.
  area->transform()->set_position(p);
  StartTracking();
  return true;
}

// ---- AreaRingsView ----

namespace {

// This order must match AreaRingsView::rings, the field list in Update and the index given to
// Click, or a ring would move the area the wrong way.
constexpr TransformTracker::Direction kRingDirections[4] = {
    TransformTracker::Direction::XMinus, TransformTracker::Direction::XPlus, TransformTracker::Direction::ZMinus,
    TransformTracker::Direction::ZPlus};
// How far from the area's middle a ring stands, in cells: just beyond the
// side of the two-by-two area, over the line between the two cells there.
constexpr float kRingDistance = 1.35f;

}  // namespace

// Besides answering, it fills gameManager, which Update relies on afterwards. A placed, missing or
// inactive area, or a tracker in another mode, gives null.
Ref<TransformTracker> AreaRingsView::Waiting() {
  if (gameManager == nullptr) gameManager = FindManager();
  if (gameManager == nullptr || gameManager->CardRules().zonePlaced) return nullptr;
  const Ref<platform::GameObject> area = gameManager->CardRules().zoneObject;
  if (area == nullptr || !area->activeInHierarchy()) return nullptr;
  const Ref<TransformTracker> tracker = area->GetComponent<TransformTracker>();
  if (tracker == nullptr || tracker->modeText != ring_config::kActiveMode) return nullptr;
  return tracker;
}

void AreaRingsView::Update() {
  const Ref<TransformTracker> tracker = Waiting();
  // This cannot depend on the tracker, because Waiting returns null once the area is placed.
  if (confirmButton != nullptr && confirmButton->activeSelf() && gameManager != nullptr &&
      gameManager->CardRules().zonePlaced)
    confirmButton->SetActive(false);
  if (tracker != nullptr && tracker != bound_) {
    // The area has just appeared: its rings are these.
    bound_ = tracker;
    Ref<Slider>* fields[4] = {&tracker->ringXMinus, &tracker->ringXPlus, &tracker->ringZMinus, &tracker->ringZPlus};
    for (std::size_t i = 0; i < 4; ++i)
      if (rings[i] != nullptr) *fields[i] = rings[i]->GetComponentInChildren<Slider>(true);
    // RingPulse takes its slider when it starts, so the fields must be filled before this call.
    tracker->StartTracking();
  }
  const Ref<platform::Camera> camera = platform::Camera::main();
  for (std::size_t i = 0; i < 4; ++i) {
    if (rings[i] == nullptr) continue;
    const bool shown = tracker != nullptr && camera != nullptr && tracker->CanMove(kRingDirections[i]);
    if (rings[i]->activeSelf() != shown) rings[i]->SetActive(shown);
    if (!shown) continue;
    // A shown ring implies a tracker from Waiting, so the controller and zoneObject are known to
    // exist from here on.
    const float s = gameManager->Geometry().cellSize;
    platform::Vector3 at = gameManager->CardRules().zoneObject->transform()->position();
    // With a cell size of 2 a ring stands 2.7 units from the centre, 0.7 beyond the area's side.
    switch (kRingDirections[i]) {
      case TransformTracker::Direction::XMinus: at.x -= kRingDistance * s; break;
      case TransformTracker::Direction::XPlus: at.x += kRingDistance * s; break;
      case TransformTracker::Direction::ZMinus: at.z -= kRingDistance * s; break;
      case TransformTracker::Direction::ZPlus: at.z += kRingDistance * s; break;
    }
    const platform::Vector3 screen = camera->WorldToScreenPoint(at);
    rings[i]->transform()->set_position({screen.x, screen.y, 0.0f});
  }
}

void AreaRingsView::Click(int index) {
  if (index < 0 || index >= 4) return;
  // Waiting is asked again at the click, so a tap after the area was placed does nothing; the
  // sound follows only a real move.
  if (const Ref<TransformTracker> tracker = Waiting()) {
    if (tracker->Step(kRingDirections[index])) {
      GameManager::PlaySoundOneShot(std::string(board_config::kGuardedCellSound));
    }
  }
}

void RegisterTokenRingMakers() {
  RingMakers().area = [](platform::GameObject& token) -> Ref<TokenRings> {
    return token.AddComponent<TransformTracker>();
  };
  RingMakers().cell = [](platform::GameObject& token) -> Ref<TokenRings> {
    return token.AddComponent<MarkerGroup>();
  };
}

}  // namespace game
