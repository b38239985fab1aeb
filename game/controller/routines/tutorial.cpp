// The tutorial: a match that follows the script of move texts. The first
// routine plays the opening plies at once, muted and without animation
// time, behind a loading notice; from then on a routine each frame guides the
// first player through the remaining scripted plies with markers and
// notices, while the computer answers with the scripted replies.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/marker_grid.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/undo_and_slots.h"
#include "game/model/worker.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/match_effects.h"
#include "game/names/turn_bubble_count.h"
#include "game/ui/notice_text.h"
#include "match/game_match.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

namespace tu = routines::tutorial;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

int PlyCount(const GameManager& gm) {
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  return state != nullptr ? state->GetPlyCount() : 0;
}

int RulesPlayerNumber(const GameManager& gm) {
  const rules::GameState* state = gm.Links().match != nullptr ? gm.Links().match->CurrentState() : nullptr;
  return state != nullptr ? state->GetCurrentPlayer() : 0;
}

// The text of the language in use: the first or second language's, any
// other language the empty text.
std::string_view ByLanguage(std::string_view first, std::string_view second) {
  const std::string& language = app::Localization::CurrentLanguage();
  if (language == app::LocalizationConfig::BaseLanguage) return first;
  if (language == app::LocalizationConfig::AlternateLanguage) return second;
  return {};
}

// The notice prefab: a panel with its button, a second child and the text.
Ref<GameObject> NoticePrefab() {
  if (const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(tu::kNoticePrefab))) return prefab;
  platform::Resources::RegisterPrefab(S(tu::kNoticePrefab), [] {
    // Every part fills the notice: the notice takes the canvas (the guided
    // notices are then laid out by their offsets), its backdrop darkens what
    // lies behind the text, and the text fits itself into the notice.
    auto fill = [](const Ref<GameObject>& go) {
      if (const Ref<platform::RectTransform> r = go->GetComponent<platform::RectTransform>()) {
        r->set_anchorMin({0.0f, 0.0f});
        r->set_anchorMax({1.0f, 1.0f});
        r->set_offsetMin({0.0f, 0.0f});
        r->set_offsetMax({0.0f, 0.0f});
      }
    };
    auto notice = GameObject::NewUI(S(tu::kNoticeObjectName));
    fill(notice);
    auto formatter = notice->AddComponent<NoticeTextFormatter>();
    auto panel = GameObject::NewUI(S(tu::kNoticePanelChild));
    panel->transform()->SetParent(notice->transform(), false);
    GameObject::NewUI(S(tu::kNoticeButtonChild))->transform()->SetParent(panel->transform(), false);
    auto backdrop = GameObject::NewUI("Backdrop");
    backdrop->transform()->SetParent(notice->transform(), false);
    fill(backdrop);
    backdrop->AddComponent<platform::Image>()->set_color(platform::Color(0.05f, 0.06f, 0.1f, 0.8f));
    auto text = GameObject::NewUI(S(tu::kNoticeTextChild));
    text->transform()->SetParent(notice->transform(), false);
    fill(text);
    formatter->label = text->AddComponent<platform::Text>();
    formatter->label->set_alignment(platform::TextAnchor::MiddleCenter);
    formatter->label->set_color(platform::Color::white());
    formatter->label->set_fontSize(120);
    formatter->label->set_resizeTextForBestFit(true);
    formatter->label->set_resizeTextMinSize(24);
    formatter->label->set_resizeTextMaxSize(tu::kNoticeTextMaxSize);
    return notice;
  });
  return platform::Resources::Load<GameObject>(S(tu::kNoticePrefab));
}

Ref<GameObject> MakeNotice(std::string_view text) {
  const Ref<GameObject> canvas = GameObject::Find(config::kInterfaceRootName);
  const Ref<GameObject> prefab = NoticePrefab();
  if (canvas == nullptr || prefab == nullptr) return nullptr;
  Ref<GameObject> notice = platform::Object::Instantiate(prefab, canvas->transform(), false);
  notice->set_name(S(tu::kNoticeObjectName));
  if (const Ref<NoticeTextFormatter> f = notice->GetComponent<NoticeTextFormatter>()) f->Format(tu::kNoticeFormatType, S(text));
  return notice;
}

void RemoveNotice() {
  if (const Ref<GameObject> old = GameObject::Find(tu::kNoticeObjectName)) platform::Object::DestroyImmediate(old);
}

// How wide a guided notice may be drawn, in canvas units: up to the
// board's nearest corner as the camera sees it (a screen narrower than the
// canvas's own shape brings the board closer to its edges), within its
// usual width and a width that still reads well.
float NoticeWidth(const GameManager& gm, const Ref<GameObject>& canvas) {
  const Ref<platform::Camera> camera = platform::Camera::main();
  const Ref<platform::Canvas> surface = canvas != nullptr ? canvas->GetComponent<platform::Canvas>() : nullptr;
  const float size = gm.Geometry().cellSize;
  if (camera == nullptr || surface == nullptr || surface->scaleFactor() <= 0.0f || size <= 0.0f) return tu::kNoticeWidth;
  const float edge = 2.6f * size;  // the outer cells' far sides and the board's rim
  float left = std::numeric_limits<float>::max();
  for (const float x : {-edge, edge}) {
    for (const float z : {-edge, edge}) {
      const platform::Vector3 at = camera->WorldToScreenPoint({x, 0.0f, z});
      if (at.z > 0.0f) left = std::min(left, at.x);
    }
  }
  if (left == std::numeric_limits<float>::max()) return tu::kNoticeWidth;
  const float room = left / surface->scaleFactor() - tu::kNoticeLeft - tu::kNoticeGap;
  return std::clamp(room, tu::kNoticeMinWidth, tu::kNoticeWidth);
}

void ShowNotice(const GameManager& gm, int number) {
  RemoveNotice();
  const std::size_t k = static_cast<std::size_t>(number - 1);
  const Ref<GameObject> notice = MakeNotice(ByLanguage(tu::kNoticesFirst[k], tu::kNoticesSecond[k]));
  if (notice == nullptr) return;
  notice->transform()->set_localScale({tu::kNoticeScale, tu::kNoticeScale, tu::kNoticeScale});
  const Ref<platform::Transform> t = notice->transform();
  if (const Ref<platform::Transform> panel = t->Find(tu::kNoticePanelChild)) {
    if (const Ref<platform::Transform> button = panel->Find(tu::kNoticeButtonChild)) button->gameObject()->SetActive(false);
  }
  if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(false);
  if (const Ref<platform::Transform> text = t->Find(tu::kNoticeTextChild)) {
    if (const Ref<platform::Text> label = text->GetComponent<platform::Text>()) label->set_resizeTextMaxSize(tu::kNoticeTextMaxSize);
  }
  // The notice stands in the margin left of the board, between the first
  // player's panel and the card panel under it, where it covers no worker
  // or cell the person is asked to tap. It is placed in the canvas's units
  // (not in pixels), so it keeps that place at every screen size; its size
  // is given before the scale, which the text's size range is made for.
  // On a canvas held upright (taller than wide) there is no margin beside
  // the board: the notice stands across the screen above the board, under
  // the match's news.
  const Ref<GameObject> canvas = GameObject::Find(config::kInterfaceRootName);
  const Ref<platform::RectTransform> canvasRect =
      canvas != nullptr ? canvas->GetComponent<platform::RectTransform>() : nullptr;
  const bool upright = canvasRect != nullptr && canvasRect->rect().height > canvasRect->rect().width;
  if (const Ref<platform::RectTransform> rect = notice->GetComponent<platform::RectTransform>(); rect != nullptr && upright) {
    rect->set_anchorMin({0.5f, 1.0f});
    rect->set_anchorMax({0.5f, 1.0f});
    rect->set_pivot({0.5f, 1.0f});
    rect->set_sizeDelta({tu::kUprightNoticeWidth / tu::kNoticeScale, tu::kUprightNoticeHeight / tu::kNoticeScale});
    rect->set_anchoredPosition({0.0f, tu::kUprightNoticeTop});
  } else if (rect != nullptr) {
    rect->set_anchorMin({0.0f, 0.5f});
    rect->set_anchorMax({0.0f, 0.5f});
    rect->set_pivot({0.0f, 0.5f});
    const float width = NoticeWidth(gm, GameObject::Find(config::kInterfaceRootName));
    rect->set_sizeDelta({width / tu::kNoticeScale, tu::kNoticeHeight / tu::kNoticeScale});
    rect->set_anchoredPosition({tu::kNoticeLeft, tu::kNoticeLift});
  }
}

// Step 2: the notices of the guided play at their ply counts.
void UpdateNotices(GameManager& gm, int c) {
  const int L = tu::kFastForwardPlies;
  int& step = ControllerFields::Presentation(gm).sequenceStep;
  const bool selected = gm.Turn().selectedWorker != kNone;
  auto show = [&](int before, int number) {
    if (step != before) return;
    step = number;
    ShowNotice(gm, number);
  };
  if (c == L && !selected) show(0, 1);
  if (c == L && selected) show(1, 2);
  if (c == L + 1) show(2, 3);
  if (c == L + 2 || c == L + 6) RemoveNotice();
  if (c == L + 4) show(3, 4);
  if (c == L + 8) show(4, 5);
  if (c == L + 9) show(5, 6);
}

Ref<GameObject> MakeLoadingNotice() {
  const Ref<GameObject> notice = MakeNotice("");
  if (notice == nullptr) return nullptr;
  if (const Ref<GameObject> parent = GameObject::Find(tu::kLoadingParentName)) notice->transform()->SetParent(parent->transform(), true);
  if (const Ref<platform::Transform> panel = notice->transform()->Find(tu::kNoticePanelChild)) {
    if (const Ref<platform::Transform> button = panel->Find(tu::kNoticeButtonChild)) button->gameObject()->SetActive(false);
  }
  notice->transform()->set_localScale({1.0f, 1.0f, 1.0f});
  const std::string_view loading = ByLanguage(tu::kLoadingFirst, tu::kLoadingSecond);
  if (!loading.empty()) {
    if (const Ref<platform::Transform> text = notice->transform()->Find(tu::kNoticeTextChild)) {
      if (const Ref<platform::Text> label = text->GetComponent<platform::Text>()) label->set_text(S(loading));
    }
  }
  return notice;
}

// The fast-forward's quiet: sounds muted on the master bus (the stored
// volume is never touched), no animation time, no bubble count. Undone when
// the fast-forward ends, also when it stops early or the routine is dropped
// with the scene, so that nothing stays silent or still afterwards.
class FastForwardQuiet {
 public:
  explicit FastForwardQuiet(GameManager& gm) : gm_(gm) {
    platform::RuntimeManager::GetBus(S(tu::kMasterBus)).getVolume(busVolume_);
    platform::RuntimeManager::GetBus(S(tu::kMasterBus)).setVolume(0.0f);
    ControllerFields::Presentation(gm_).sequenceFastForwarding = true;
    turnBubbleStartCount = 0;
    MatchEffects::AnimationSpeed = 0.0f;
    MatchBuildEffects::AnimationSpeed = 0.0f;
  }
  ~FastForwardQuiet() {
    platform::RuntimeManager::GetBus(S(tu::kMasterBus)).setVolume(busVolume_);
    turnBubbleStartCount = 3;
    MatchEffects::AnimationSpeed = 1.0f;
    MatchBuildEffects::AnimationSpeed = 1.0f;
    ControllerFields::Presentation(gm_).sequenceFastForwarding = false;
  }
  FastForwardQuiet(const FastForwardQuiet&) = delete;
  FastForwardQuiet& operator=(const FastForwardQuiet&) = delete;

 private:
  GameManager& gm_;
  float busVolume_ = 1.0f;
};

// A guide marker of the tutorial is still shown: the marker over the worker
// to pick or the indicator of the cell to move to (other indicators carry the
// same tag, such as the placement cells' marks, and do not count).
bool GuideMarkerShown() {
  std::vector<std::string> names;
  for (std::string_view path : {config::kOverheadMarkerPrefab, config::kTaggedCellIndicatorPrefab}) {
    if (const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(path))) names.push_back(prefab->name());
  }
  for (const Ref<GameObject>& object : GameObject::FindGameObjectsWithTag(config::kCellIndicatorTag)) {
    for (const std::string& name : names) {
      if (object->name().starts_with(name)) return true;
    }
  }
  return false;
}

bool IsBuildText(std::string_view t) {
  const std::string_view block(rules::texts::kBlockPrefix);
  const std::string_view dome(rules::texts::kDomePrefix);
  return t.size() == 7 && (t.substr(0, 4) == block.substr(0, 4) || t.substr(0, 4) == dome.substr(0, 4));
}

bool IsMoveText(std::string_view t) {
  return t.size() == 6 && t.substr(2, 2) == std::string_view(rules::texts::kStepSeparator);
}

Vector2 CellOf(std::string_view name) {
  const Vector2 c = GameManager::NotationToCell(name);
  return {c.x - 2.0f, c.y - 2.0f};
}

bool GlowsRed(const CellMarker& marker) {
  const Ref<platform::Transform> glow = marker.glow->transform();
  for (int k = 0; k < glow->childCount() && k < 3; ++k) {
    const Ref<platform::ParticleSystem> ps = glow->GetChild(k)->GetComponent<platform::ParticleSystem>();
    if (ps != nullptr && ps->main().startColor().color() == platform::Color{1.0f, 0.0f, 0.0f, 1.0f}) return true;
  }
  return false;
}

// The red glow of a guided build goes out once that build is made, so that
// only the cell to build on now glows red (`keep`, a cell object's name).
void PutOutPastGuideGlows(GameManager& gm, const std::string& keep) {
  for (const auto& column : gm.Board().cellMarkers) {
    for (const Ref<GameObject>& object : column) {
      const Ref<CellMarker> cm = object != nullptr ? object->GetComponent<CellMarker>() : nullptr;
      if (cm == nullptr || cm->glow == nullptr || object->name() == keep || !GlowsRed(*cm)) continue;
      const Ref<platform::Transform> glow = cm->glow->transform();
      for (int k = 0; k < glow->childCount() && k < 3; ++k) {
        if (const Ref<platform::ParticleSystem> ps = glow->GetChild(k)->GetComponent<platform::ParticleSystem>())
          ps->main().set_startColor(platform::MinMaxGradient(platform::Color::white()));
      }
      cm->glow->Stop();
    }
  }
}

// The name of the cell object whose glow the guide turns red at ply c, or
// the empty text when the guide asks for no build now.
std::string GuidedBuildCell(const GameManager& gm, int c) {
  const int cur = gm.Turn().currentPlayer;
  if (cur == kNone || static_cast<std::size_t>(cur) >= gm.Board().players.size() ||
      gm.Board().players[static_cast<std::size_t>(cur)].isComputer || gm.Turn().selectedWorker == kNone || c % 4 != 1)
    return {};
  if (c < 0 || static_cast<std::size_t>(c) >= gm.Support().sequenceList.size()) return {};
  const std::string& t = gm.Support().sequenceList[static_cast<std::size_t>(c)];
  if (t.size() < 7) return {};
  const Vector2 cell = GameManager::NotationToCell(std::string_view(t).substr(5, 2));
  return config::CellObjectName(static_cast<int>(cell.x) + 1, static_cast<int>(cell.y) + 1);
}

// The guide's marker over the worker to pick stands out from the passing
// marks over every movable worker at a turn's start: larger, lower and gold
// rather than the first player's blue.
void StyleGuideMarker(const Worker& worker) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(config::kOverheadMarkerPrefab));
  if (prefab == nullptr) return;
  const platform::Vector3 at = worker.transform()->position();
  for (const Ref<GameObject>& object : GameObject::FindGameObjectsWithTag(config::kCellIndicatorTag)) {
    const platform::Vector3 p = object->transform()->position();
    if (!object->name().starts_with(prefab->name()) || std::abs(p.x - at.x) > 0.01f || std::abs(p.z - at.z) > 0.01f)
      continue;
    object->transform()->set_localScale({tu::kGuideMarkerScale, tu::kGuideMarkerScale, tu::kGuideMarkerScale});
    // Nearer the figure's head, so that it is not taken for a mark of the
    // cell behind.
    object->transform()->set_position({p.x, p.y - tu::kGuideMarkerDrop, p.z});
    if (const Ref<platform::Renderer> look = object->GetComponent<platform::Renderer>()) {
      if (const Ref<platform::Material> m = look->material()) m->set_color(tu::kGuideMarkerColour);
    }
    if (const Ref<platform::ParticleSystem> sparks = object->GetComponent<platform::ParticleSystem>())
      sparks->main().set_startColor(platform::MinMaxGradient(tu::kGuideMarkerColour));
  }
}

// Step 7: the markers of the guided play.
void Guide(GameManager& gm, int c) {
  PutOutPastGuideGlows(gm, GuidedBuildCell(gm, c));
  const int cur = gm.Turn().currentPlayer;
  if (cur == kNone || static_cast<std::size_t>(cur) >= gm.Board().players.size() ||
      gm.Board().players[static_cast<std::size_t>(cur)].isComputer)
    return;
  if (c < 0 || static_cast<std::size_t>(c) >= gm.Support().sequenceList.size()) return;
  const std::string& t = gm.Support().sequenceList[static_cast<std::size_t>(c)];
  const bool selected = gm.Turn().selectedWorker != kNone;
  if (!selected && c % 4 == 0 && t.size() >= 2) {
    gm.StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
    const Vector2 from = CellOf(std::string_view(t).substr(0, 2));
    for (const PlayerState& p : gm.Board().players) {
      for (const Ref<Worker>& w : p.workers) {
        if (w != nullptr && w->cellX == static_cast<int>(from.x) && w->cellY == static_cast<int>(from.y)) {
          gm.StartCoroutine(MatchEffects::SpawnMarkerAboveWorker(w->gameObject(), true));
          StyleGuideMarker(*w);
        }
      }
    }
  } else if (selected && c % 4 == 0 && t.size() >= 6) {
    const Vector2 cell = GameManager::NotationToCell(std::string_view(t).substr(4, 2));
    const int x = static_cast<int>(cell.x);
    const int y = static_cast<int>(cell.y);
    if (x < 0 || x > 4 || y < 0 || y > 4) return;
    const float s = gm.Geometry().cellSize;
    const float h = gm.GetBuildingHeight(static_cast<float>(gm.Board().heights[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)])) + 0.5f;
    gm.StartCoroutine(MatchEffects::SpawnMoveTargetIndicator(cur, true, s * static_cast<float>(x - 2), h, s * static_cast<float>(y - 2)));
  } else if (selected && c % 4 == 1 && t.size() >= 7) {
    const Ref<GameObject> marker = GameObject::Find(GuidedBuildCell(gm, c));
    const Ref<CellMarker> cm = marker != nullptr ? marker->GetComponent<CellMarker>() : nullptr;
    if (cm == nullptr || cm->glow == nullptr) return;
    const Ref<platform::Transform> glow = cm->glow->transform();
    for (int k = 0; k < glow->childCount() && k < 3; ++k) {
      if (const Ref<platform::ParticleSystem> ps = glow->GetChild(k)->GetComponent<platform::ParticleSystem>())
        ps->main().set_startColor(platform::MinMaxGradient(platform::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    }
  }
}

}  // namespace

platform::IEnumerator GameManager::RoutineSteps::ScriptedSequenceRoutine(GameManager& gm) {
  const int L = tu::kFastForwardPlies;
  int c = PlyCount(gm);
  // 2.
  if (gm.presentation.sequenceHandedOver && !gm.IsInputBlocked(false)) UpdateNotices(gm, c);
  // 3, 4. A guide marker still shown, or the script played to its end.
  if (GuideMarkerShown()) co_return;
  const std::vector<std::string>& script = gm.support.sequenceList;
  if (c >= static_cast<int>(script.size())) co_return;
  // 5. The fast-forward.
  Ref<GameObject> loading;
  if (c < L && gm.links.match != nullptr) {
    loading = MakeLoadingNotice();
    if (const Ref<GameObject> app = GameObject::Find(tu::kAppManagerObjectName)) {
      app->transform()->set_localPosition({0.0f, 42.0f, -37.0f});
      if (const Ref<platform::Transform> parent = app->transform()->parent()) parent->set_localEulerAngles({340.1f, 284.2f, 0.0f});
    }
    FastForwardQuiet quiet(gm);
    for (int i = c; i < L && i < static_cast<int>(script.size()); ++i) {
      const std::string t = script[static_cast<std::size_t>(i)];
      try {
        gm.links.match->PlayMove(t);
        auto* bridge = dynamic_cast<AIEngineBridge*>(gm.support.aiBridge.get());
        // Through the bridge, which leaves its match alone while a search runs.
        if (bridge != nullptr && bridge->match1 != nullptr &&
            bridge->FollowText(t) == AIEngineBridge::Follow::kRefused)
          throw std::runtime_error("the computer's match does not list it");
      } catch (const std::exception& error) {
        // A scripted text the match refuses ends the fast-forward here; the
        // guided play takes over from the position reached.
        platform::Debug::LogError(S(tu::kPlyFailed) + t + ": " + error.what());
        break;
      }
      gm.StartCoroutine(MatchEffects::DestroyPairEffects());
      gm.StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
      bool waited = true;
      if (t.size() == 2) {
        const Vector2 cell = CellOf(t);
        gm.StartCoroutine(gm.PlacePieceRoutine(gm.GetPlacementPlayerIndex(), ActionSteps::GetPlacementWorkerSlot(gm), static_cast<int>(cell.x),
                                         static_cast<int>(cell.y), true, -1, false, false));
        if (i == 3) {
          UndoAndSlots::RefreshCellMarkers(gm);
          gm.RebuildBoardObjects();
        }
      } else if (IsMoveText(t)) {
        const Vector2 from = CellOf(std::string_view(t).substr(0, 2));
        const Vector2 to = CellOf(std::string_view(t).substr(4, 2));
        gm.turn.currentPlayer = RulesPlayerNumber(gm) - 1;
        const int worker = GetWorkerIndexAt(gm.board.players, static_cast<int>(from.x), static_cast<int>(from.y));
        gm.turn.selectedWorker = worker;
        if (UndoAndSlots::IsValidPlayer(gm, gm.turn.currentPlayer) && worker != kNone &&
            static_cast<std::size_t>(worker) < gm.board.players[static_cast<std::size_t>(gm.turn.currentPlayer)].workers.size()) {
          if (const Ref<Worker>& w = gm.board.players[static_cast<std::size_t>(gm.turn.currentPlayer)].workers[static_cast<std::size_t>(worker)])
            w->selected = true;
        }
        // The match has the move already: the resolution only presents it.
        gm.turn.actionResolved = false;
        gm.cardRules.actionText.clear();
        gm.StartCoroutine(gm.ResolveActionRoutine(gm.turn.currentPlayer, worker, to.x - from.x, to.y - from.y));
        gm.StartCoroutine(MatchEffects::DestroyPairEffects());
        gm.StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
        int frames = 0;
        while (!gm.turn.actionResolved && frames++ < tu::kStepWaitFrames) co_yield nullptr;
        waited = gm.turn.actionResolved;
      } else if (IsBuildText(t)) {
        const int cur = gm.turn.currentPlayer;
        const int sel = gm.turn.selectedWorker;
        const Vector2 target = CellOf(std::string_view(t).substr(5, 2));
        const Worker* w = UndoAndSlots::IsValidPlayer(gm, cur) && sel >= 0 &&
                                  static_cast<std::size_t>(sel) < gm.board.players[static_cast<std::size_t>(cur)].workers.size()
                              ? gm.board.players[static_cast<std::size_t>(cur)].workers[static_cast<std::size_t>(sel)].get()
                              : nullptr;
        if (w != nullptr) {
          gm.StartCoroutine(gm.CardPowerEffectsRoutine(cur, sel, target.x - static_cast<float>(w->cellX),
                                                 target.y - static_cast<float>(w->cellY), true));
        }
        gm.StartCoroutine(MatchEffects::DestroyPairEffects());
        gm.StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
        int frames = 0;
        while (RulesPlayerNumber(gm) != gm.turn.currentPlayer + 1 && frames++ < tu::kStepWaitFrames) co_yield nullptr;
        waited = RulesPlayerNumber(gm) == gm.turn.currentPlayer + 1;
      }
      gm.StartCoroutine(MatchEffects::DestroyPairEffects());
      gm.StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
      if (!waited) {
        platform::Debug::LogError(S(tu::kStepWaitEnded) + t);
        break;
      }
    }
  }
  // 6. The hand-over, once.
  if (!gm.presentation.sequenceHandedOver) {
    gm.presentation.sequenceHandedOver = true;
    gm.presentation.sequenceFastForwarding = false;
    if (gm.board.players.size() > 1) gm.board.players[1].isComputer = true;
  }
  if (loading != nullptr) platform::Object::Destroy(loading);
  // 7.
  Guide(gm, PlyCount(gm));
}

}  // namespace game
