#pragma once
// Stand-in for the shared state flags of the board effects library until the
// effects are built. All eight start set; the third is the ready flag that
// input waits for. The real library replaces this header.
//
// The coroutine factories the controller starts are stand-ins as well: each
// records that it started (with its arguments) and finishes one frame later,
// doing nothing to the board.
#include <array>
#include <string>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "game/controller/board_object_names.h"
#include "platform/core/math.h"
#include "platform/render/render.h"

namespace game {

// One started stand-in routine of the effects library.
struct StartedEffectRoutine {
  std::string name;
  bool flag = false;
  int player = -1;
  platform::Vector3 point;
  std::string text;  // a text argument, or the name of the object acted on
};

inline std::vector<StartedEffectRoutine>& StartedEffectRoutines() {
  static std::vector<StartedEffectRoutine> started;
  return started;
}

inline platform::IEnumerator EffectRoutineStandIn(std::string name, bool flag = false, int player = -1,
                                                  platform::Vector3 point = {}, std::string text = {}) {
  StartedEffectRoutines().push_back({std::move(name), flag, player, point, std::move(text)});
  co_yield nullptr;
}

// The tag of the cell indicators the board pieces spawn on their targets.
inline constexpr std::string_view kCellIndicatorTag = "CellIndicator";

// A stand-in routine that also leaves a small flat object of `colour` at the
// point, tagged, so that a person (and a captured frame) sees the mark.
inline platform::IEnumerator TaggedMarkStandIn(std::string name, std::string tag, platform::Vector3 point,
                                               platform::Color colour, int player, bool flag) {
  auto mark = platform::GameObject::New(name);
  mark->set_tag(tag);
  mark->transform()->set_position(point);
  mark->AddComponent<platform::MeshFilter>()->set_sharedMesh(platform::Mesh::Box({1.6f, 0.05f, 1.6f}));
  auto material = platform::Material::New();
  material->set_color(colour);
  mark->AddComponent<platform::MeshRenderer>()->set_sharedMaterial(material);
  StartedEffectRoutines().push_back({std::move(name), flag, player, point, {}});
  co_yield nullptr;
}

// Destroys the tagged marks, recording the routine's start.
inline platform::IEnumerator DestroyTaggedStandIn(std::string name, std::string tag) {
  for (const auto& object : platform::GameObject::FindGameObjectsWithTag(tag)) platform::Object::Destroy(object);
  StartedEffectRoutines().push_back({std::move(name), false, -1, {}, {}});
  co_yield nullptr;
}

struct EffectAnimations {
  static platform::IEnumerator StopAllEffectParticleLoops() {
    return EffectRoutineStandIn("StopAllEffectParticleLoops");
  }
};

struct BoardEffects {
  static constexpr int kSharedFlagCount = 8;
  static constexpr int kReadyFlag = 2;
  static std::array<bool, kSharedFlagCount>& sharedFlags() {
    static std::array<bool, kSharedFlagCount> flags = {true, true, true, true, true, true, true, true};
    return flags;
  }
  static bool effectsReady() { return sharedFlags()[kReadyFlag]; }
  static void set_effectsReady(bool ready) { sharedFlags()[kReadyFlag] = ready; }
  // The three marker drops, without their animation: a tagged marker object
  // at the position.
  static void DropObjectOntoCell(int player, bool animate, const platform::Vector3& position) {
    MakeMarker(config::kDroppedMarkerTag, "DroppedMarker" + std::to_string(player), animate, position);
  }
  static void DropNamedObjectWithShake(int /*player*/, const std::string& name, bool animate,
                                       const platform::Vector3& position) {
    MakeMarker(config::kNamedMarkerTag, name, animate, position);
  }
  static void RaiseNamedObjectFromCell(int /*player*/, const std::string& name, bool animate,
                                       const platform::Vector3& position) {
    MakeMarker(config::kRaisedMarkerTag, name, animate, position);
  }
  static void MakeMarker(std::string_view tag, std::string name, bool /*animate*/, const platform::Vector3& position) {
    auto marker = platform::GameObject::New(std::move(name));
    marker->set_tag(std::string(tag));
    marker->transform()->set_position(position);
  }
  // Back to the start values (all set), for a fresh match scene.
  static void ResetSharedFlags() {
    sharedFlags().fill(true);
    effectFinished() = true;
    focusAllowed() = true;
    startedEffects().clear();
    StartedEffectRoutines().clear();
    ModelsWithComponent().clear();
  }

  // The pair effects of the hold-near card: a fade of the tagged particles
  // and an effect attached between two workers. Until the effects exist,
  // each routine only records that it was started.
  struct StartedEffect {
    enum Kind { kFadeOutF, kAttachPairD } kind;
    bool destroyNow = false;
    platform::Ref<platform::GameObject> first;
    platform::Ref<platform::GameObject> second;
  };
  static std::vector<StartedEffect>& startedEffects() {
    static std::vector<StartedEffect> started;
    return started;
  }
  static platform::IEnumerator FadeOutTaggedParticlesF(bool destroyNow) {
    startedEffects().push_back({StartedEffect::kFadeOutF, destroyNow, nullptr, nullptr});
    co_return;
  }
  static platform::IEnumerator AttachEffectToPairD(platform::Ref<platform::GameObject> first,
                                                   platform::Ref<platform::GameObject> second) {
    startedEffects().push_back({StartedEffect::kAttachPairD, false, first, second});
    co_return;
  }

  // Clean-up routines of a match begin; `now` destroys at once.
  static platform::IEnumerator DestroyCellIndicatorsA() {
    return DestroyTaggedStandIn("DestroyCellIndicatorsA", std::string(kCellIndicatorTag));
  }
  // A player's number badge: leaves its tagged object, so it pops once.
  static platform::IEnumerator PopPlayerNumberBadge(int count, int player, std::string tag) {
    platform::GameObject::New(tag)->set_tag(tag);
    return EffectRoutineStandIn("PopPlayerNumberBadge", false, player, {static_cast<float>(count), 0.0f, 0.0f});
  }
  // The card's board theme: leaves its tagged object, so it starts once.
  static platform::IEnumerator ApplyBoardTheme(std::string tag) {
    platform::GameObject::New(tag)->set_tag(tag);
    return EffectRoutineStandIn("ApplyBoardTheme");
  }
  static platform::IEnumerator DestroyCellIndicatorsB() { return EffectRoutineStandIn("DestroyCellIndicatorsB"); }
  static platform::IEnumerator DestroyCellIndicatorsC() { return EffectRoutineStandIn("DestroyCellIndicatorsC"); }
  static platform::IEnumerator DestroyTaggedA() { return EffectRoutineStandIn("DestroyTaggedA"); }
  static platform::IEnumerator DestroyTaggedB() { return EffectRoutineStandIn("DestroyTaggedB"); }
  static platform::IEnumerator DestroyTaggedC() { return EffectRoutineStandIn("DestroyTaggedC"); }
  static platform::IEnumerator DestroyTaggedD() { return EffectRoutineStandIn("DestroyTaggedD"); }
  static platform::IEnumerator DestroyTaggedE() { return EffectRoutineStandIn("DestroyTaggedE"); }
  static platform::IEnumerator DestroyTaggedF() { return EffectRoutineStandIn("DestroyTaggedF"); }
  static platform::IEnumerator DestroyTaggedG() { return EffectRoutineStandIn("DestroyTaggedG"); }
  static platform::IEnumerator DestroyTaggedH() { return EffectRoutineStandIn("DestroyTaggedH"); }
  static platform::IEnumerator FadeOutTaggedParticlesB(bool now) {
    return EffectRoutineStandIn("FadeOutTaggedParticlesB", now);
  }
  static platform::IEnumerator FadeOutTaggedParticlesC(bool now) {
    return EffectRoutineStandIn("FadeOutTaggedParticlesC", now);
  }
  static platform::IEnumerator FadeOutTaggedParticlesD(bool now) {
    return EffectRoutineStandIn("FadeOutTaggedParticlesD", now);
  }
  static platform::IEnumerator ReplaceTaggedWithEffectA(bool now) {
    return EffectRoutineStandIn("ReplaceTaggedWithEffectA", now);
  }
  static platform::IEnumerator ReplaceTaggedWithEffectB(bool now) {
    return EffectRoutineStandIn("ReplaceTaggedWithEffectB", now);
  }
  static platform::IEnumerator DismissAllFloatingLabels() { return EffectRoutineStandIn("DismissAllFloatingLabels"); }
  static platform::IEnumerator DestroyAllOfTypeB() { return EffectRoutineStandIn("DestroyAllOfTypeB"); }
  static platform::IEnumerator DestroyAllScreenFollowers() {
    return EffectRoutineStandIn("DestroyAllScreenFollowers");
  }
  // A cell indicator of `player` at `point`.
  static platform::IEnumerator SpawnCellIndicatorB(int player, bool flag, platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnCellIndicatorB", flag, player, point);
  }
  // The board pieces' cell effects, markers and arrows (a point is a world
  // position; the name of an arrow's direction, or of a selection marker, is
  // the routine's text).
  static std::string DirectionName(int dx, int dy) {
    static const char* const kNames[] = {"left", "right", "down", "up", "downleft", "upleft", "downright", "upright"};
    static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int k = 0; k < 8; ++k) {
      if (kSteps[k][0] == dx && kSteps[k][1] == dy) return kNames[k];
    }
    return {};
  }
  static platform::IEnumerator SpawnDirectionArrowA(std::string direction, platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnDirectionArrowA", false, -1, point, std::move(direction));
  }
  static platform::IEnumerator SpawnEffectBelowPoint(platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnEffectBelowPoint", false, -1, point);
  }
  static platform::IEnumerator SpawnWorkerCellEffectA(platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnWorkerCellEffectA", false, -1, point);
  }
  static platform::IEnumerator SpawnWorkerCellEffectB(int kind, platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnWorkerCellEffectB", false, kind, point);
  }
  static platform::IEnumerator SpawnWorkerCellEffectC(platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnWorkerCellEffectC", false, -1, point);
  }
  static platform::IEnumerator SpawnWorkerCellEffectD(platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnWorkerCellEffectD", false, -1, point);
  }
  static platform::IEnumerator SpawnCellIndicatorA(int kind, bool special, platform::Vector3 point) {
    const platform::Color colour = kind == 0 ? platform::Color{0.1f, 0.5f, 1.0f, 1} : platform::Color{1.0f, 0.5f, 0.1f, 1};
    return TaggedMarkStandIn("SpawnCellIndicatorA", std::string(kCellIndicatorTag), point, colour, kind, special);
  }
  static platform::IEnumerator SpawnEffectAtPointLarge(platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnEffectAtPointLarge", false, -1, point);
  }
  static platform::IEnumerator SpawnSelectionMarker(std::string name, platform::Vector3 point) {
    return EffectRoutineStandIn("SpawnSelectionMarker", false, -1, point, std::move(name));
  }
  // Worker models and the controller's own model component.
  static platform::IEnumerator SetModelComponentFlag(const platform::Ref<platform::GameObject>& object) {
    return EffectRoutineStandIn("SetModelComponentFlag", false, -1, {}, NameOf(object));
  }
  static platform::IEnumerator ShakeWorkerModel(const platform::Ref<platform::GameObject>& object) {
    return EffectRoutineStandIn("ShakeWorkerModel", false, -1, {}, NameOf(object));
  }
  // The objects whose model got the second model component, by name.
  static std::vector<std::string>& ModelsWithComponent() {
    static std::vector<std::string> names;
    return names;
  }
  static bool ModelHasComponent(const platform::Ref<platform::GameObject>& object) {
    for (const std::string& name : ModelsWithComponent()) {
      if (name == NameOf(object)) return true;
    }
    return false;
  }
  static platform::IEnumerator AddComponentToModel(const platform::Ref<platform::GameObject>& object) {
    ModelsWithComponent().push_back(NameOf(object));
    return EffectRoutineStandIn("AddComponentToModel", false, -1, {}, NameOf(object));
  }
  // The players' card panels and the message popup.
  static platform::IEnumerator SlideInPlayerCardPanel(int player) {
    return EffectRoutineStandIn("SlideInPlayerCardPanel", false, player);
  }
  static platform::IEnumerator SetPlayerCardPanelText(int player, std::string text) {
    return EffectRoutineStandIn("SetPlayerCardPanelText", false, player, {}, std::move(text));
  }
  static platform::IEnumerator HidePlayerCardPanel(int player) {
    return EffectRoutineStandIn("HidePlayerCardPanel", false, player);
  }
  static platform::IEnumerator ShowMessagePopup(std::string text, int kind, bool withButton, std::string detail) {
    (void)detail;
    return EffectRoutineStandIn("ShowMessagePopup", withButton, kind, {}, std::move(text));
  }
  // The after-step handler's effects: counter labels, tokens, cell markers.
  static platform::IEnumerator UpdatePlayerCounterLabels(int value, int player) {
    return EffectRoutineStandIn("UpdatePlayerCounterLabels", false, player, {}, std::to_string(value));
  }
  static platform::IEnumerator DestroyDroppedObjectAtPoint(float x, float y, float z) {
    return EffectRoutineStandIn("DestroyDroppedObjectAtPoint", false, -1, {x, y, z});
  }
  static platform::IEnumerator SpawnCardCellEffectF(int variant, float x, float y, float z) {
    return EffectRoutineStandIn("SpawnCardCellEffectF", false, variant, {x, y, z});
  }
  // The turn change's clean-up, worker and camera effects.
  static bool& effectFinished() {
    static bool finished = true;
    return finished;
  }
  static bool& focusAllowed() {
    static bool allowed = true;
    return allowed;
  }
  static platform::IEnumerator SwapTaggedBoardObjectA(bool flag) {
    return EffectRoutineStandIn("SwapTaggedBoardObjectA", flag);
  }
  static platform::IEnumerator StopTaggedParticleLoopsA() { return EffectRoutineStandIn("StopTaggedParticleLoopsA"); }
  static platform::IEnumerator FadeOutTaggedParticlesA(bool now) {
    return EffectRoutineStandIn("FadeOutTaggedParticlesA", now);
  }
  static platform::IEnumerator FadeOutTaggedParticlesE(bool now) {
    return EffectRoutineStandIn("FadeOutTaggedParticlesE", now);
  }
  static platform::IEnumerator StopAllShakeEffects() { return EffectRoutineStandIn("StopAllShakeEffects"); }
  static platform::IEnumerator DestroyAllOfTypeA() { return EffectRoutineStandIn("DestroyAllOfTypeA"); }
  static platform::IEnumerator DestroyAllOfTypeC() { return EffectRoutineStandIn("DestroyAllOfTypeC"); }
  static platform::IEnumerator StartModelShake(const platform::Ref<platform::GameObject>& worker) {
    return EffectRoutineStandIn("StartModelShake", false, -1, {}, NameOf(worker));
  }
  static platform::IEnumerator AttachEffectToModelE(const platform::Ref<platform::GameObject>& worker) {
    return EffectRoutineStandIn("AttachEffectToModelE", false, -1, {}, NameOf(worker));
  }
  static platform::IEnumerator AttachEffectToModelB(const platform::Ref<platform::GameObject>& worker) {
    return EffectRoutineStandIn("AttachEffectToModelB", false, -1, {}, NameOf(worker));
  }
  static platform::IEnumerator PairKnockOffWorker(const platform::Ref<platform::GameObject>& a,
                                                  const platform::Ref<platform::GameObject>& b,
                                                  const platform::Ref<platform::GameObject>& victim) {
    (void)a;
    (void)b;
    return EffectRoutineStandIn("PairKnockOffWorker", false, -1, {}, NameOf(victim));
  }
  static platform::IEnumerator FocusCameraOnWorker(const platform::Ref<platform::GameObject>& worker, int mode) {
    return EffectRoutineStandIn("FocusCameraOnWorker", false, mode, {}, NameOf(worker));
  }
  static platform::IEnumerator SpawnMarkerAboveWorker(const platform::Ref<platform::GameObject>& worker, bool tagIt) {
    return EffectRoutineStandIn("SpawnMarkerAboveWorker", tagIt, -1, {}, NameOf(worker));
  }
  static platform::IEnumerator ShowLabelOverModel(const platform::Ref<platform::GameObject>& worker) {
    return EffectRoutineStandIn("ShowLabelOverModel", false, -1, {}, NameOf(worker));
  }
  static platform::IEnumerator SpawnEffectAtPointScaled(bool whiteStart, int variant, bool large,
                                                        const platform::Ref<platform::GameObject>& parent, float x,
                                                        float y, float z) {
    (void)large;
    return EffectRoutineStandIn("SpawnEffectAtPointScaled", whiteStart, variant, {x, y, z}, NameOf(parent));
  }
  // The candidate-cell markers at a world point.
  static platform::IEnumerator SpawnCardCellEffectA(float x, float y, float z) {
    return EffectRoutineStandIn("SpawnCardCellEffectA", false, -1, {x, y, z});
  }
  static platform::IEnumerator SpawnCardCellEffectB(int variant, float x, float y, float z) {
    return EffectRoutineStandIn("SpawnCardCellEffectB", false, variant, {x, y, z});
  }
  static platform::IEnumerator SpawnCardCellEffectC(float x, float y, float z) {
    return EffectRoutineStandIn("SpawnCardCellEffectC", false, -1, {x, y, z});
  }
  static platform::IEnumerator SpawnCardCellEffectD(float x, float y, float z) {
    return EffectRoutineStandIn("SpawnCardCellEffectD", false, -1, {x, y, z});
  }
  static std::string NameOf(const platform::Ref<platform::GameObject>& object) {
    return object != nullptr ? object->name() : std::string();
  }
};

}  // namespace game
