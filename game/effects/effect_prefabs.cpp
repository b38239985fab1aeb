// The effect prefabs: small neutral shapes in one colour each, with a
// particle system where an effect plays or calms one, and the tag of the
// sweep that clears it. The flat marks on cells are drawn as rings, the
// direction marks as arrows, the cards' tokens as coins and the flat grounds
// as slabs; the rest are particles or labels with no shape of their own.
// Registered on the first load that misses.
#include <functional>
#include <string>

#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/board/board_meshes.h"
#include "game/board/direction_marker.h"
#include "game/records/card_table.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"
#include "game/effects/message_popup.h"
#include "game/effects/board_effect_components.h"
#include "game/effects/shake_effect.h"
#include "game/effects/dial_selector.h"
#include "game/effects/pop_scale.h"
#include "game/effects/floating_world_label.h"
#include "game/ui/world_anchored.h"

namespace game::effects {

namespace {

using platform::Color;
using platform::MeshRenderer;
using platform::ParticleSystem;

// The shape a look draws; kFlat picks by its size (a ring for a flat square
// mark, a slab for a ground, an arrow for a long flat mark).
enum class Form { kNone, kFlat, kToken, kSlab };

struct Look {
  Look(Color c, Vector3 s, bool p = false, std::string t = {}, Form f = Form::kFlat, float a = 0.0f)
      : colour(c), size(s), particles(p), tag(std::move(t)), form(f), arrowYaw(a) {}
  Color colour;
  Vector3 size;
  bool particles;
  std::string tag;
  Form form;
  // The way an arrow points before its object turns: the effects turn each
  // kind by the direction's yaw plus an offset of their own, so that the
  // arrow ends up along the board step it names.
  float arrowYaw;
};

// The effects' sparks: size and speed in world units, a lifetime in
// seconds, a rate per second.
constexpr float kSparkSize = 0.3f;
constexpr float kSparkSpeed = 0.8f;
constexpr float kSparkLifetime = 1.2f;
constexpr float kSparkRate = 6.0f;

// The card tokens' coin, standing on the point it is put at.
constexpr float kTokenRadius = 0.9f;
constexpr float kTokenThickness = 0.28f;

// The look's mesh, centred on the object as its bounds are; null for none.
Ref<platform::Mesh> FormMesh(const Look& look) {
  namespace bm = board_meshes;
  const Vector3 s = look.size;
  if (look.form == Form::kToken) return bm::Token(kTokenRadius, kTokenThickness);
  if (look.form == Form::kNone || s.y <= 0.0f || s.y > 0.15f || s.x <= 0.0f || s.z <= 0.0f) return nullptr;
  const Vector3 down{0.0f, -0.5f * s.y, 0.0f};
  if (look.form == Form::kSlab || s.x >= 10.0f) return bm::Shifted(bm::Slab(s.x, s.z, s.y, 0.4f * s.y), down);
  if (s.z >= 2.0f * s.x) return bm::Rotated(bm::Shifted(bm::Arrow(s.z, s.x, s.y), down), look.arrowYaw);
  if (s.x == s.z && s.x >= 1.0f) return bm::Shifted(bm::Ring(0.5f * s.x, 0.34f * s.x, s.y), down);
  return nullptr;
}

Ref<GameObject> Shape(const std::string& name, const Look& look) {
  Ref<GameObject> root = GameObject::New(name);
  if (!look.tag.empty()) root->set_tag(look.tag);
  const Ref<platform::Mesh> mesh = FormMesh(look);
  if (mesh != nullptr) root->AddComponent<platform::MeshFilter>()->set_sharedMesh(mesh);
  Ref<MeshRenderer> renderer = root->AddComponent<MeshRenderer>();
  renderer->set_localBounds(mesh != nullptr ? mesh->bounds() : platform::Bounds(Vector3::zero(), look.size));
  Ref<platform::Material> material = platform::Material::New();
  material->set_color(look.colour);
  renderer->set_sharedMaterial(material);
  if (look.particles) {
    // A soft glow of small sparks in the look's colour, close around the
    // shape, so that a board full of marks still shows its cells.
    auto main = root->AddComponent<ParticleSystem>()->main();
    main.set_startColor(platform::MinMaxGradient(look.colour));
    main.set_startSize(platform::MinMaxCurve(kSparkSize));
    main.set_startSpeed(platform::MinMaxCurve(kSparkSpeed));
    main.set_startLifetime(platform::MinMaxCurve(kSparkLifetime));
    root->GetComponent<ParticleSystem>()->emission().set_rateOverTimeMultiplier(kSparkRate);
    if (mesh != nullptr) root->AddComponent<ShapeGoesWithItsSparks>();
  }
  return root;
}

// The passing effects: they remove themselves; everything else stays until
// a sweep or its effect removes it.
bool Passing(std::string_view path) {
  static const std::string_view kPassing[] = {prefabs::kLanding,
                                              prefabs::kDepartureMarker,
                                              prefabs::kPlacementLanding,
                                              prefabs::kPopIn,
                                              prefabs::kPopInFinish,
                                              prefabs::kDropInLanding,
                                              prefabs::kFocusAtWorker,
                                              prefabs::kFocusFromAbove,
                                              prefabs::kAmbient,
                                              prefabs::kGlowBurst,
                                              prefabs::kDomeBounceBurst,
                                              prefabs::kDomeListBounceBurst,
                                              prefabs::kDashTarget,
                                              prefabs::kGrowth,
                                              prefabs::kTurningGround,
                                              prefabs::kGrowthFinish,
                                              prefabs::kEmergenceHole,
                                              prefabs::kEmergenceBurst,
                                              prefabs::kSoftLanding,
                                              prefabs::kDescentAura,
                                              prefabs::kSquashPulse,
                                              prefabs::kDimmingBackdrop,
                                              prefabs::kFallingAura,
                                              prefabs::kAfterglow,
                                              prefabs::kToggleDomeSummonAura,
                                              prefabs::kDomeSummonAura,
                                              prefabs::kGathering,
                                              prefabs::kRevealFlash,
                                              prefabs::kOverheadBeam,
                                              prefabs::kConvergenceFlash,
                                              prefabs::kFacingBurst,
                                              prefabs::kArrivalBurst,
                                              prefabs::kIndicatorLanding,
                                              prefabs::kCandidateBurst,
                                              prefabs::kActionBurst,
                                              prefabs::kMoveEffect,
                                              prefabs::kHopTakeOff,
                                              prefabs::kFlipTakeOff,
                                              prefabs::kFlipLanding,
                                              prefabs::kFlightEffects[0],
                                              prefabs::kFlightEffects[1],
                                              prefabs::kFlightMarks[0],
                                              prefabs::kFlightMarks[1],
                                              prefabs::kArcTakeOff,
                                              prefabs::kJumpTakeOff,
                                              prefabs::kJumpImpact,
                                              prefabs::kSpinDeparture,
                                              prefabs::kSpinArrival,
                                              prefabs::kSlide,
                                              prefabs::kPathHopBurst,
                                              prefabs::kPathHopSparkle,
                                              prefabs::kChainHopVariants[0],
                                              prefabs::kChainHopVariants[1],
                                              prefabs::kSpareQuickHopVariants[0],
                                              prefabs::kSpareQuickHopVariants[1],
                                              prefabs::kTravelParticles,
                                              prefabs::kLobLaunch,
                                              prefabs::kLobImpact,
                                              prefabs::kPushHit,
                                              prefabs::kShatterBurst,
                                              prefabs::kChargeUp,
                                              prefabs::kLeanEffect,
                                              prefabs::kLeanTarget,
                                              prefabs::kSwapSpin,
                                              prefabs::kSwapMarker,
                                              prefabs::kLabelCompanion,
                                              prefabs::kModelEffectE1,
                                              prefabs::kModelEffectE2};
  for (std::string_view p : kPassing)
    if (p == path) return true;
  return false;
}

void Register(std::string_view path, Look look, std::function<void(const Ref<GameObject>&)> extra = {}) {
  const std::string name(path.substr(path.rfind('/') + 1));
  const bool passing = Passing(path);
  platform::Resources::RegisterPrefab(std::string(path), [name, look, extra, passing] {
    Ref<GameObject> root = Shape(name, look);
    if (passing) root->AddComponent<EffectLifetime>();
    if (extra) extra(root);
    return root;
  });
}

// A marker whose first child holds six particle children (the variants and
// the settle effect the drops play or stop).
void MarkerChildren(const Ref<GameObject>& root) {
  Ref<GameObject> holder = GameObject::New("Parts");
  holder->transform()->SetParent(root->transform(), false);
  for (int i = 0; i < 6; ++i) {
    Ref<GameObject> part = GameObject::New("Part" + std::to_string(i));
    part->AddComponent<ParticleSystem>()->main().set_playOnAwake(false);  // the drops play one variant
    part->transform()->SetParent(holder->transform(), false);
  }
  Ref<GameObject> hidden = GameObject::New(std::string(kRisingHiddenPart));
  hidden->transform()->SetParent(root->transform(), false);
}

}  // namespace

void RegisterSpawnPrefabs() {
  const Color cool{0.3f, 0.6f, 1.0f, 0.8f};
  const Color warm{1.0f, 0.7f, 0.2f, 0.8f};
  const Color green{0.4f, 0.9f, 0.4f, 0.8f};
  const Vector3 flat{1.5f, 0.1f, 1.5f};
  const Vector3 small{0.5f, 0.5f, 0.5f};
  auto tag = [](std::string_view t) { return std::string(t); };
  // The sweeps' tags are carried by the prefabs: which prefab carries which
  // is configuration, within the pairs the callers rely on.
  Register(prefabs::kPerimeterGuardCell, {green, flat, true, tag(kCandidateHighlightTag)});
  Register(prefabs::kForcedApproachCell, {green, flat, true, tag(kReplaceableTags[0])});
  Register(prefabs::kLinkedTokenCell, {green, flat, true, tag(kHighlightTag)});
  Register(prefabs::kHighestWorkerCell, {green, flat, true, tag(kFadingTags[2])});
  Register(prefabs::kActionCell, {warm, flat, true, tag(kReplaceableTags[1])});
  Register(prefabs::kDeniedMoveCell, {warm, flat, true, tag(kCleanUpTags[2])});
  Register(prefabs::kSwapCell, {cool, flat, false, tag(kSwapCellTag)},
           [](const Ref<GameObject>& r) { r->AddComponent<MaterialSwap>(); });
  Register(prefabs::kNeighbourActionCell, {warm, flat, true, tag(kCleanUpTags[5])});
  Register(prefabs::kRemovalTargetCell, {warm, flat, true, tag(kCleanUpTags[5])});
  Register(prefabs::kLargePointEffect, {warm, small, true, tag(kCleanUpTags[0])});
  Register(prefabs::kSunkenPointEffect, {warm, small, true, tag(kCleanUpTags[0])});
  Register(prefabs::kSelectionMarker, {cool, flat, true, tag(kCleanUpTags[6])});
  Register(prefabs::kPointBurst, {warm, small, true, tag(kPointObjectTag)});
  Register(prefabs::kOverheadMarker, {cool, small, true});
  Register(prefabs::kModelEffects[0], {cool, small, true, tag(kFadingTags[0])});
  // Its mark sits on a child: the turn's sweep removes the marked object's
  // parent, which is the effect, and not the worker's model it hangs under.
  Register(prefabs::kModelEffects[1], {cool, small, true, tag(kFadingTags[0])}, [](const Ref<GameObject>& r) {
    Ref<GameObject> carrier = GameObject::New("LowStuckMark");
    carrier->transform()->SetParent(r->transform(), false);
    carrier->AddComponent<LowStuckEffectMark>();
  });
  Register(prefabs::kModelEffects[2], {warm, small, true, tag(kFadingTags[3])});
  Register(prefabs::kModelEffectE1, {warm, small, true, tag(kCleanUpTags[1])});
  Register(prefabs::kModelEffectE2, {warm, small, true, tag(kCleanUpTags[1])});
  Register(prefabs::kFollower, {cool, {1, 1, 0.1f}}, [](const Ref<GameObject>& r) { r->AddComponent<ScreenFollower>(); });
  Register(prefabs::kFollowAnchor, {cool, Vector3::zero()});
  Register(prefabs::kShake, {warm, Vector3::zero()}, [](const Ref<GameObject>& r) { r->AddComponent<ShakeEffect>(); });
  Register(prefabs::kPairEffects[0], {cool, small, true, tag(kCleanUpTags[4])});
  Register(prefabs::kPairEffects[1], {cool, small, true, tag(kFadingTags[4])});
  Register(prefabs::kPairEffects[2], {cool, small, true, tag(kCleanUpTags[4])});
  Register(prefabs::kPairEffects[3], {cool, small, true, tag(kFadingTags[5])},
           [](const Ref<GameObject>& r) { r->AddComponent<HoldNearPairMark>(); });
  for (std::string_view path : {prefabs::kMoveEffect, prefabs::kHopTakeOff, prefabs::kFlipTakeOff,
                                prefabs::kFlipLanding, prefabs::kArcTakeOff, prefabs::kJumpTakeOff, prefabs::kJumpImpact,
                                prefabs::kSpinDeparture, prefabs::kSpinArrival, prefabs::kSlide, prefabs::kPathHopBurst})
    Register(path, {cool, small, true});
  for (const auto* pair : {&prefabs::kChainHopVariants, &prefabs::kSpareQuickHopVariants, &prefabs::kFlightEffects,
                           &prefabs::kFlightMarks})
    for (std::string_view path : *pair) Register(path, {warm, small, true});
  for (int p = 1; p <= 2; ++p)
    Register(std::string(prefabs::kBurstMarkerPrefix) + std::to_string(p) + std::string(prefabs::kBurstMarkerSuffix),
             {p == 1 ? cool : warm, small, true, tag(kCleanUpTags[1])});
  for (std::string_view path : {prefabs::kTravelParticles, prefabs::kLobLaunch, prefabs::kLobImpact, prefabs::kPushHit,
                                prefabs::kShatterBurst, prefabs::kChargeUp, prefabs::kLeanEffect, prefabs::kLeanTarget,
                                prefabs::kSwapSpin, prefabs::kSwapMarker})
    Register(path, {warm, small, true});
  Register(prefabs::kStrikeProjectile, {warm, small, true},
           [](const Ref<GameObject>& r) { r->AddComponent<ArcMoveAndDestroy>(); });
  // The message popup is a card of the interface: across the top of the
  // screen, above it until it slides in, with its undo button on its lower
  // edge where a finger reaches it.
  platform::Resources::RegisterPrefab(std::string(prefabs::kMessagePopup), [cool]() -> Ref<GameObject> {
    Ref<GameObject> r = GameObject::NewUI(std::string(kPopupObjectName));
    auto* rect = dynamic_cast<platform::RectTransform*>(r->transform().get());
    rect->set_anchorMin({0.0f, 1.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    // Between the players' panels and above the board (its foot where the
    // tall layout's shown place is), clear of the options button.
    rect->set_sizeDelta({-1000, kPopupLaneHeight});
    rect->set_pivot({0.5f, 0.0f});
    rect->set_anchoredPosition({0, message_popup_config::kTallStartY});
    r->AddComponent<platform::CanvasGroup>();
    r->AddComponent<MessagePopup>()->tallLayout = true;
    // The card fills the upper part of its place: the match's news line
    // stands just under the shown place, and the card's foot stays above it.
    auto place = [](const Ref<GameObject>& part, const Ref<GameObject>& parent, float top, float height, float width) {
      part->transform()->SetParent(parent->transform(), false);
      auto* partRect = dynamic_cast<platform::RectTransform*>(part->transform().get());
      partRect->set_anchorMin({0.5f, 1.0f});
      partRect->set_anchorMax({0.5f, 1.0f});
      partRect->set_pivot({0.5f, 1.0f});
      partRect->set_anchoredPosition({0, -top});
      partRect->set_sizeDelta({width, height});
    };
    Ref<GameObject> card = GameObject::NewUI("Card");
    card->transform()->SetParent(r->transform(), false);
    {
      auto* cardRect = dynamic_cast<platform::RectTransform*>(card->transform().get());
      cardRect->set_anchorMin({0.0f, 1.0f});
      cardRect->set_anchorMax({1.0f, 1.0f});
      cardRect->set_pivot({0.5f, 1.0f});
      cardRect->set_anchoredPosition({0, 0});
      cardRect->set_sizeDelta({0, kPopupCardHeight});
    }
    card->AddComponent<platform::Image>()->set_color({cool.r, cool.g, cool.b, 0.97f});
    // The message label is the popup's second child.
    Ref<GameObject> message = GameObject::NewUI("Message");
    place(message, r, 6, 50, 880);
    auto messageText = message->AddComponent<platform::Text>();
    messageText->set_raycastTarget(false);
    messageText->set_fontSize(34);
    messageText->set_color({0.08f, 0.1f, 0.16f, 1.0f});
    messageText->set_alignment(platform::TextAnchor::MiddleCenter);
    Ref<GameObject> button = GameObject::NewUI(std::string(kPopupButtonChild));
    place(button, r, 58, 52, 300);
    // The button's face takes the tap; its caption says what the tap does.
    auto undoFace = button->AddComponent<platform::Image>();
    undoFace->set_color({0.12f, 0.2f, 0.38f, 1.0f});
    button->AddComponent<platform::Button>()->set_targetGraphic(undoFace);
    Ref<GameObject> caption = GameObject::NewUI("Label");
    caption->transform()->SetParent(button->transform(), false);
    auto* captionRect = dynamic_cast<platform::RectTransform*>(caption->transform().get());
    captionRect->set_anchorMin({0, 0});
    captionRect->set_anchorMax({1, 1});
    captionRect->set_sizeDelta({0, 0});
    auto captionText = caption->AddComponent<platform::Text>();
    captionText->set_text("Take back");
    captionText->set_fontSize(34);
    captionText->set_alignment(platform::TextAnchor::MiddleCenter);
    captionText->set_raycastTarget(false);
    return r;
  });
  // The counter badges: a round mark of the interface with the count on it,
  // put on the player's panel.
  for (int p = 1; p <= 2; ++p) {
    const std::string path =
        std::string(prefabs::kNumberBadgePrefix) + std::to_string(p) + std::string(prefabs::kNumberBadgeSuffix);
    const std::string badgeTag = std::string(CatalogCardName(17)) + std::to_string(p) + std::string(kCounterTagSuffix);
    platform::Resources::RegisterPrefab(path, [warm, badgeTag]() -> Ref<GameObject> {
      Ref<GameObject> r = GameObject::NewUI("NumberBadge");
      r->set_tag(badgeTag);
      auto* rect = dynamic_cast<platform::RectTransform*>(r->transform().get());
      rect->set_sizeDelta({64, 64});
      auto face = r->AddComponent<platform::Image>();
      face->set_color(warm);
      face->set_raycastTarget(false);
      Ref<GameObject> number = GameObject::NewUI("Number");
      number->transform()->SetParent(r->transform(), false);
      auto* numberRect = dynamic_cast<platform::RectTransform*>(number->transform().get());
      numberRect->set_anchorMin({0, 0});
      numberRect->set_anchorMax({1, 1});
      numberRect->set_sizeDelta({0, 0});
      auto text = number->AddComponent<platform::Text>();
      text->set_text("0");
      text->set_fontSize(40);
      text->set_alignment(platform::TextAnchor::MiddleCenter);
      text->set_color({0.08f, 0.1f, 0.16f, 1.0f});
      text->set_raycastTarget(false);
      Ref<GameObject> holder = GameObject::New("Particles");
      holder->transform()->SetParent(r->transform(), false);
      for (const char* name : {"Up", "Down"}) {
        Ref<GameObject> part = GameObject::New(name);
        part->AddComponent<ParticleSystem>();
        part->transform()->SetParent(holder->transform(), false);
      }
      return r;
    });
  }
  Register(prefabs::kCardPowerLabel, {warm, {1, 0.5f, 0.1f}},
           [](const Ref<GameObject>& r) {
             r->AddComponent<platform::CanvasGroup>();
             r->AddComponent<FloatingWorldLabel>();
           });
  Register(prefabs::kActionLabel, {cool, {1, 0.5f, 0.1f}},
           [](const Ref<GameObject>& r) {
             r->AddComponent<platform::CanvasGroup>();
             r->AddComponent<FloatingWorldLabel>();
           });
  Register(prefabs::kLabelCompanion, {warm, small, true});
  Register(prefabs::kModelLabel, {warm, {1, 0.5f, 0.1f}},
           [](const Ref<GameObject>& r) { r->AddComponent<WorldAnchoredLabel>(); });
  Register(prefabs::kUiPop, {warm, {1, 0.5f, 0.1f}}, [](const Ref<GameObject>& r) {
    r->AddComponent<PopScale>();
    Ref<GameObject> text = GameObject::New(std::string(kUiPopTextChild));
    text->AddComponent<platform::Text>();
    text->transform()->SetParent(r->transform(), false);
  });
  Register(prefabs::kPathHopSparkle, {warm, Vector3::zero(), true, tag(kPathHopSparkleTag)});
  // The first two are turned by the direction's yaw plus 202.5, the others
  // by it plus 112.5 (see DirectionAngle).
  for (std::size_t k = 0; k < prefabs::kDirectionArrows.size(); ++k)
    Register(prefabs::kDirectionArrows[k],
             {warm, {0.3f, 0.1f, 1.2f}, true, tag(kDirectionArrowLoopTag), Form::kFlat, k < 2 ? 90.0f : 180.0f});
}

void RegisterEffectPrefabs() {
  const Color light{0.9f, 0.9f, 1.0f, 0.6f};
  const Color warm{1.0f, 0.7f, 0.2f, 0.8f};
  const Color cool{0.3f, 0.6f, 1.0f, 0.8f};
  const Color dark{0.2f, 0.1f, 0.3f, 0.8f};
  const Vector3 flat{1.5f, 0.1f, 1.5f};
  const Vector3 small{0.5f, 0.5f, 0.5f};

  Register(prefabs::kTrail, {light, {0.2f, 0.2f, 2.0f}, true});
  Register(prefabs::kLanding, {light, flat, true});
  Register(prefabs::kDepartureMarker, {cool, small, true});
  Register(prefabs::kPlacementLanding, {warm, small, true});
  Register(prefabs::kPopIn, {warm, flat, true});
  Register(prefabs::kPopInFinish, {warm, flat, true});
  Register(prefabs::kDropInLanding, {light, flat, true});
  Register(prefabs::kFocusAtWorker, {warm, small, true});
  Register(prefabs::kFocusFromAbove, {warm, small, true});
  Register(prefabs::kThemeScenery, {Color{0.4f, 0.7f, 0.3f, 1.0f}, {30.0f, 0.1f, 30.0f}});
  Register(prefabs::kAmbient, {cool, small, true});
  Register(prefabs::kPointEffect, {warm, small, true, std::string(kFadingTags[1])},
           [](const Ref<GameObject>& r) { r->AddComponent<EffectLoop>(); });
  Register(prefabs::kDial, {cool, {2, 2, 0.1f}}, [](const Ref<GameObject>& r) {
    // The whole dial fades on its own group; the face fades on its own; the
    // pop object scales; the dial inside it turns.
    r->AddComponent<platform::CanvasGroup>();
    auto dial = r->AddComponent<DialSelector>();
    auto face = platform::GameObject::New("Face");
    face->transform()->SetParent(r->transform(), false);
    dial->innerGroup = face->AddComponent<platform::CanvasGroup>();
    auto pop = platform::GameObject::New("Pop");
    pop->transform()->SetParent(r->transform(), false);
    dial->popTarget = pop->transform();
    dial->dial = platform::GameObject::New("Dial");
    dial->dial->transform()->SetParent(pop->transform(), false);
  });
  Register(prefabs::kGlowBurst, {warm, small, true});
  Register(prefabs::kDomeBounceBurst, {warm, flat, true});
  Register(prefabs::kDomeListBounceBurst, {cool, flat, true});
  Register(prefabs::kDashTarget, {cool, flat, true});
  Register(prefabs::kGrowth, {Color{0.4f, 0.9f, 0.4f, 0.8f}, flat, true},
           [](const Ref<GameObject>& r) { r->AddComponent<EffectLoop>(); });
  Register(prefabs::kTurningGround, {Color{0.6f, 0.5f, 0.3f, 0.8f}, flat, true});
  Register(prefabs::kGrowthFinish, {Color{0.4f, 0.9f, 0.4f, 0.8f}, small, true});
  Register(prefabs::kEmergenceHole, {dark, flat, true});
  Register(prefabs::kEmergenceBurst, {warm, small, true});
  Register(prefabs::kDropBeam, {light, {0.3f, 0.3f, 30.0f}, true});
  Register(prefabs::kSoftLanding, {cool, flat, true});
  Register(prefabs::kDescentAura, {cool, small, true});
  Register(prefabs::kSquashPulse, {warm, flat, true});
  Register(prefabs::kDimmingBackdrop, {dark, {60, 0.1f, 60}});
  Register(prefabs::kFallingBeam, {light, {0.3f, 0.3f, 30.0f}, true});
  Register(prefabs::kFallingAura, {cool, small, true});
  Register(prefabs::kAfterglow, {warm, small, true});
  Register(prefabs::kToggleDomeSummonPopup, {warm, {2, 1, 0.1f}},
           [](const Ref<GameObject>& r) { r->AddComponent<WorldAnchoredPopup>(); });
  Register(prefabs::kDomeSummonPopup, {cool, {2, 1, 0.1f}},
           [](const Ref<GameObject>& r) { r->AddComponent<WorldAnchoredPopup>(); });
  Register(prefabs::kToggleDomeSummonAura, {warm, small, true});
  Register(prefabs::kDomeSummonAura, {cool, small, true});
  Register(prefabs::kGathering, {dark, small, true});
  Register(prefabs::kRevealFlash, {light, small, true});
  Register(prefabs::kOverheadBeam, {light, {0.3f, 15.0f, 0.3f}, true});
  Register(prefabs::kConvergenceFlash, {light, small, true});
  Register(prefabs::kFacingBurst, {warm, small, true});
  Register(prefabs::kArrivalBurst, {warm, small, true});
  // Markers.
  const Color token{0.95f, 0.78f, 0.25f, 1.0f};
  const Color cardToken{0.35f, 0.62f, 0.98f, 1.0f};
  Register(prefabs::kCardMarker, {cardToken, small, false, std::string(kCardMarkerTag), Form::kToken}, MarkerChildren);
  Register(prefabs::kDroppedToken, {token, small, false, {}, Form::kToken}, MarkerChildren);
  Register(prefabs::kRisingToken, {token, small, false, std::string(kRisingTokenTag), Form::kToken}, MarkerChildren);
  Register(prefabs::kIndicatorLanding, {light, flat, true});
  // Turned by the direction's yaw alone.
  constexpr float kIndicatorYaw = -67.5f;
  // The direction card's chosen direction: the board's direction arrow, at
  // its place over the board's corner.
  platform::Resources::RegisterPrefab(std::string(kDirectionIndicatorTag), [] {
    Ref<GameObject> arrow = direction_marker::Make("DirectionIndicator", direction_marker::kLength, 0.0f,
                                                   direction_marker::kColour, kIndicatorYaw);
    arrow->set_tag(std::string(kDirectionIndicatorTag));
    arrow->transform()->set_localPosition(direction_marker::kPlace);
    return arrow;
  });
  Register(kSecondDirectionIndicatorTag,
           {cool, {0.4f, 0.1f, 1.5f}, false, std::string(kSecondDirectionIndicatorTag), Form::kFlat, kIndicatorYaw});
  Register(prefabs::kPlayer0DirectionIndicator,
           {warm, {0.4f, 0.1f, 1.5f}, false, std::string(kSecondDirectionIndicatorTag), Form::kFlat, kIndicatorYaw});
  Register(prefabs::kTaggedMoveTargetIndicator, {warm, flat, true});
  Register(prefabs::kTaggedPlacementIndicator, {warm, flat, true});
  for (int p = 0; p < 2; ++p) {
    const Color c = p == 0 ? cool : warm;
    // The players' cell indicators carry the indicator tag: the indicator
    // sweeps clear them, as the board's tapping code expects.
    Register(prefabs::kMoveTargetIndicators[p], {c, flat, true, std::string(kIndicatorTag)});
    Register(prefabs::kPlacementIndicators[p], {c, flat, true, std::string(kIndicatorTag)});
  }
  Register(prefabs::kCandidateBurst, {warm, small, true});
  Register(prefabs::kActionBurst, {warm, small, true});
  Register(prefabs::kPlainBoard, {Color{0.8f, 0.8f, 0.8f, 1.0f}, {1, 0.1f, 1}, false, {}, Form::kSlab});
  RegisterSpawnPrefabs();
}

}  // namespace game::effects

namespace game {

void ShapeGoesWithItsSparks::LateUpdate() {
  const platform::Ref<platform::ParticleSystem> system = GetComponent<platform::ParticleSystem>();
  const platform::Ref<platform::MeshRenderer> renderer = GetComponent<platform::MeshRenderer>();
  if (system == nullptr || renderer == nullptr || !renderer->enabled()) return;
  if (!system->main().loop() && !system->IsAlive(false)) renderer->set_enabled(false);
}

}  // namespace game
