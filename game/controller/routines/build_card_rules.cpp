// The card rules of the build step, each applied at its fixed point of the
// step: the hooks before the build, the build sound, the edge wrap, the
// dome rules with the piece and its bookkeeping, the bonus worker after a
// dome, the five-tower win and the build achievements.
#include <cstdlib>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/match_steps.h"
#include "game/controller/presentation_steps.h"
#include "game/controller/rule_predicates.h"
#include "game/names/board_object_names.h"
#include "game/names/outcome_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/build_step_config.h"
#include "game/controller/routines/build_step_internal.h"
#include "game/names/shared_texts.h"
#include "game/controller/match_effects.h"
#include "game/records/save_data_sync.h"
#include "platform/audio/audio.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/services/social.h"
#include "platform/ui/ui.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/build_step_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game::build_step {

namespace b = routines::build;
using platform::GameObject;
using platform::Ref;

namespace {

std::string S(std::string_view text) { return std::string(text); }

// Gives null for a negative index such as kNone and for one past the last player, so callers test
// the pointer instead of the range.
PlayerState* PlayerOf(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return nullptr;
  return &ControllerFields::Board(gm).players[static_cast<std::size_t>(player)];
}

// Casts without a check: a negative index would turn into a huge one, so the range has to be
// settled before the call.
std::size_t P(int player) { return static_cast<std::size_t>(player); }

void HideHint(GameManager& gm, std::string_view hint) { gm.ShowHint(hint, false, true); }

// Holds for two seats: 0 gives 1, and any other value, kNone included, gives 0. CheckTowerWin
// therefore rules out kNone before it asks.
int OtherPlayer(const GameManager& gm) { return gm.Turn().currentPlayer == 0 ? 1 : 0; }

// The worker on the selected slot of the player, else the building worker.
Ref<GameObject> SelectedOrBuilder(GameManager& gm, const BuildRun& run) {
  const PlayerState& p = gm.Board().players[P(run.player)];
  // The selected slot is looked up among the builder's workers, whoever is to move. A slot that is
  // unset, out of range or empty falls back to the building worker.
  const int sel = gm.Turn().selectedWorker;
  if (sel >= 0 && static_cast<std::size_t>(sel) < p.workers.size() && p.workers[P(sel)] != nullptr) {
    return p.workers[P(sel)]->gameObject();
  }
  return run.w->gameObject();
}

// Without a prefab this logs the cell and returns null, and builtPiece keeps its earlier value.
// The callers still do their bookkeeping in that case and report the missing piece through
// run.pieceMade.
Ref<GameObject> MakePiece(GameManager& gm, const BuildRun& run, const Ref<GameObject>& prefab) {
  if (prefab == nullptr) {
    platform::Debug::LogError(S(b::kNoPieceLog) + std::to_string(run.tx) + "," + std::to_string(run.ty));
    return nullptr;
  }
  Ref<GameObject> piece = platform::Object::Instantiate(prefab, run.spawn, platform::Quaternion::identity());
  ControllerFields::CardRules(gm).buildStep.builtPiece = piece;
  return piece;
}

// The name carries the level and the cell: 1 to 3 for blocks, 4 for a dome at whatever height it
// stands.
void NamePiece(const Ref<GameObject>& piece, const BuildRun& run, int level) {
  if (piece != nullptr) piece->set_name(config::PieceName(level, run.tx, run.ty));
}

// The last entry of a cell list (a new one-entry list when it is empty).
void ReplaceLastCell(std::vector<Vector2>& cells, Vector2 cell) {
  // back() needs at least one entry. An empty list becomes {cell}, and {A, B} becomes {A, cell},
  // so the length changes only in the first case.
  if (cells.empty()) cells.resize(1);
  cells.back() = cell;
}

// After a dome: the bonus worker of the extra-worker card, on the dome's
// cell, when a neighbour of it still has a legal move (heights before this
// build).
void BonusAfterDome(GameManager& gm, const BuildRun& run) {
  if (!CardInPlay(gm, b::kBonusWorkerCard) || !game::GameManager::MatchSteps::CanAnyPlayerAddWorker(gm)) return;
  if (!game::GameManager::RulePredicates::AnyNeighbourHasLegalMove(gm, gm.Board().players, gm.Board().heights, run.tx, run.ty)) return;
  game::GameManager::MatchSteps::CollectExtraWorkerPlayers(gm);
  ControllerFields::CardRules(gm).extraWorkerBonusPending = true;  // the bonus is pending
  run.w->SelectWorker(true);
  // The dome's cell is kept as the pending target, next to the flag that marks the bonus as
  // pending.
  ControllerFields::CardRules(gm).pendingTargetX = run.tx;
  ControllerFields::CardRules(gm).pendingTargetY = run.ty;
}

// Common tail of the dome builds in DomePath, LevelThreeDome and CreatePiece. completeTower says
// whether the dome closed a level 3 tower; the option card's choice is reset only then, while the
// marker point and the bonus check follow a dome at any height.
void AfterDome(GameManager& gm, const BuildRun& run, bool completeTower) {
  ControllerFields::CardRules(gm).build.domeBuilt[P(run.player)] = true;
  game::GameManager::PresentationSteps::AppendMarkerPoint(gm, run.tx, run.ty);
  if (completeTower && CardInPlay(gm, b::kOptionCard)) gm.SelectCardOption(kNone, false);
  BonusAfterDome(gm, run);
}

// Builds a dome through the builder's own card, at any height. The variant is settled before
// anything is changed, so a false return leaves the match untouched and CreatePiece can still
// decide otherwise. The modes of cards 23 and 26 are kept per player; those of cards 34 and 64 are
// single flags, which is why the card itself is compared as well.
bool DomePath(GameManager& gm, BuildRun& run) {
  BuildCardSaved& c = ControllerFields::CardRules(gm).build;
  const std::string_view p = BuilderCard(gm, run);
  const std::size_t pl = P(run.player);
  enum class Variant { None, Toggle, Bounce, List, Summon, Dim } variant = Variant::None;
  if (cards::Is(p, b::kDomeToggleCard) && DomeToggleOn(gm)) {
    variant = Variant::Toggle;
  } else if (cards::Is(p, b::kBounceDomeCard) && c.card23DomeMode[pl]) {
    variant = Variant::Bounce;
  } else if (cards::Is(p, b::kDomeListCard) && c.card26DomeArmed[pl] && !c.card26DomeUsed[pl]) {
    variant = Variant::List;
  } else if (cards::Is(p, b::kSummonDomeCard) && c.card34DomeMode) {
    variant = Variant::Summon;
  } else if (cards::Is(p, b::kDimDomeCard) && c.card64DomeMode) {
    variant = Variant::Dim;
  }
  // A dome switch set for a player without its card builds nothing.
  if (variant == Variant::None) return false;
  // This dome adds a new entry to the list, whereas a level 3 dome or a block of the same card
  // overwrites the last one.
  if (variant == Variant::List) c.card26Cells[pl].push_back({static_cast<float>(run.tx), static_cast<float>(run.ty)});
  // h0 is the height before the build. A dome on height 1 is a dome but no complete tower, so it
  // adds nothing to completeTowers.
  const bool tower = run.h0 == 3;
  if (tower) {
    ControllerFields::CardRules(gm).completeTowers += 1;
    if (CardInPlay(gm, b::kTowerWinCard)) run.towerBonus = true;
  }
  Ref<GameObject> dome = MakePiece(gm, run, gm.Scene().domePrefab);
  // Marks the height under the dome, so a dome on height 2 sets entry 2. The range test protects
  // the index.
  if (variant == Variant::Dim && run.h0 >= 0 && run.h0 <= 3) c.card64DomeLevels[pl][P(run.h0)] = true;
  NamePiece(dome, run, 4);
  AfterDome(gm, run, tower);
  run.pieceMade = dome != nullptr;
  run.dome = true;
  return true;
}

// The ordinary dome on a level 3 tower, reached when no dome rule is active. It does not test the
// height itself: CreatePiece has to call it with h0 equal to 3, which is also why entry 3 is
// marked for the dim-dome card. run.dome is left as it was.
bool LevelThreeDome(GameManager& gm, BuildRun& run) {
  BuildCardSaved& c = ControllerFields::CardRules(gm).build;
  const std::string_view p = BuilderCard(gm, run);
  const std::size_t pl = P(run.player);
  if (CardInPlay(gm, b::kTowerWinCard)) run.towerBonus = true;
  Ref<GameObject> dome = MakePiece(gm, run, gm.Scene().domePrefab);
  ControllerFields::CardRules(gm).completeTowers += 1;
  const Vector2 cell{static_cast<float>(run.tx), static_cast<float>(run.ty)};
  if (cards::Is(p, b::kDomeListCard)) ReplaceLastCell(c.card26Cells[pl], cell);
  if (cards::Is(p, b::kGrowRandomCard)) c.card12Domes += 1;
  if (cards::Is(p, b::kPairDescentCard)) c.card45Domes += 1;
  if (cards::Is(p, b::kDimDomeCard)) c.card64DomeLevels[pl][3] = true;
  if (cards::Is(p, b::kSpawnDomeCard)) {
    const Vector3 at = gm.Turn().moveTo;
    gm.StartCoroutine(MatchBuildEffects::SpawnEffectAtPoint(at.x, at.y, at.z));
  }
  NamePiece(dome, run, 4);
  AfterDome(gm, run, true);
  run.pieceMade = dome != nullptr;
  return true;
}

// Needs h0 from 0 to 2, as it indexes the three prefabs. With h0 1 the level 2 prefab is taken and
// the piece is named as level 2. CreatePiece sends height 3 elsewhere.
bool Block(GameManager& gm, BuildRun& run) {
  BuildCardSaved& c = ControllerFields::CardRules(gm).build;
  const std::string_view p = BuilderCard(gm, run);
  const std::size_t pl = P(run.player);
  const std::array<Ref<GameObject>, 3> prefabs = {gm.Scene().blockPrefabLevel1, gm.Scene().blockPrefabLevel2,
                                                  gm.Scene().blockPrefabLevel3};
  Ref<GameObject> block = MakePiece(gm, run, prefabs[P(run.h0)]);
  NamePiece(block, run, run.h0 + 1);
  if (cards::Is(p, b::kDomeToggleCard)) c.card5BlockBuilt[pl] = true;
  // A block overwrites the list's last entry with the no-cell point, so a dome cell stored there
  // does not outlive the next block.
  if (cards::Is(p, b::kDomeListCard)) ReplaceLastCell(c.card26Cells[pl], kNoCellPoint);
  run.pieceMade = block != nullptr;
  return true;
}

}  // namespace

// Does no range check, so run.player must be a player of the match. CurrentCard, in contrast,
// answers with an empty text when nobody is to move, as during the placement.
std::string_view BuilderCard(const GameManager& gm, const BuildRun& run) {
  return gm.Board().players[P(run.player)].cardName;
}

std::string_view CurrentCard(const GameManager& gm) {
  const int cp = gm.Turn().currentPlayer;
  if (cp < 0 || P(cp) >= gm.Board().players.size()) return {};
  return gm.Board().players[P(cp)].cardName;
}

bool CardInPlay(const GameManager& gm, cards::CardId card) { return gm.GetPlayerIndexWithCard(card) != kNone; }

// Reads the toggle in the scene afresh on each call, walking from the interface root to the hint.
// If a link of that path is missing, the value stored in stepChain decides. PlayBuildSound and
// CreatePiece both ask here, so a toggle changed between them would separate the sound from the
// piece.
bool DomeToggleOn(const GameManager& gm) {
  if (Ref<GameObject> root = GameObject::Find(config::kInterfaceRootName)) {
    if (Ref<platform::Transform> container = root->transform()->Find(config::kHintContainerName)) {
      if (Ref<platform::Transform> hint = container->Find(b::kDomeToggleHint)) {
        if (Ref<platform::Toggle> toggle = hint->GetComponentInChildren<platform::Toggle>(true)) return toggle->isOn();
      }
    }
  }
  return gm.stepChain.domeToggleOn;
}

void PlayBuildSound(std::string_view path) {
  const std::string event(path);
  // The build sounds ship with the game; a build without them stays silent.
  if (!platform::RuntimeManager::HasEvent(event)) platform::RuntimeManager::RegisterEvent({event, 0.5, false, {}});
  GameManager::PlaySoundOneShot(event);
}

// Runs ahead of the piece and builds nothing itself. Most hooks depend on the builder's card; the
// sweep hook runs when either player holds its card.
void RunPreBuildHooks(GameManager& gm, const BuildRun& run) {
  const std::string_view p = BuilderCard(gm, run);
  BuildCardSaved& c = ControllerFields::CardRules(gm).build;
  if (CardInPlay(gm, b::kSweepCard)) gm.StartCoroutine(MatchEffects::BurstActionCellMarkers(false));
  const bool passStep = gm.Busy()[BusyFlag::moveDecisionOpen] || gm.Busy()[BusyFlag::buildDecisionOpen];
  if (passStep && cards::Is(p, b::kLabelCard)) {
    const int sel = gm.Turn().selectedWorker;
    gm.StartCoroutine(MatchEffects::ShowFloatingLabelOver(SelectedOrBuilder(gm, run), true, sel));
    PlayBuildSound(b::kLabelSound);
  }
  if (cards::Is(p, b::kBounceDomeCard)) HideHint(gm, b::kDomeChoiceHint);
  ControllerFields::CardRules(gm).buildStep.buildWorker = run.worker;
  if (cards::Is(p, b::kSummonDomeCard)) {
    HideHint(gm, b::kDomeChoiceHint);
    const int workers = static_cast<int>(gm.Board().players[P(run.player)].workers.size());
    // Set for the worker in slot 1, or for a lone worker whose player has had none removed. With
    // one worker left and a removed slot on record, a build by slot 0 does not set it.
    if (run.worker == 1 || (workers <= 1 && c.removedWorkerSlot[P(run.player)] == kNone)) {
      c.card34Flag[P(run.player)] = true;
    }
  }
  if (cards::Is(p, b::kDomeToggleCard)) HideHint(gm, b::kDomeToggleHint);
  if (cards::Is(p, b::kTowerAchievementCard)) gm.StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
  if (cards::Is(p, b::kDimDomeCard)) HideHint(gm, b::kExtraBuildHint);
  // The bounce-dome card is in this list too, so it hides both the dome-choice hint and the
  // extra-build hint.
  for (cards::CardId card : {b::kSoundDropCard, b::kPopInCard, b::kGrowRandomCard, b::kLinearGrowCard,
                             b::kBounceDomeCard, b::kDomeListCard, b::kFlashCard}) {
    if (cards::Is(p, card)) HideHint(gm, b::kExtraBuildHint);
  }
}

// The first matching branch wins. Branches on the current player's card come before the dome modes
// of the builder's card, and a counted card whose count is still 0 falls through to the later
// ones. Two branches do more than play: they raise the own-cell count and award the tower
// achievement, so skipping this call would change the match state too.
void PlayBuildSound(GameManager& gm, BuildRun& run) {
  const BuildCardSaved& c = gm.CardRules().build;
  const std::string_view cc = CurrentCard(gm);
  const std::string_view p = BuilderCard(gm, run);
  const std::size_t pl = P(run.player);
  const int cp = gm.Turn().currentPlayer;
  const bool self = run.rawDx == 0 && run.rawDy == 0;
  if (cards::Is(cc, b::kPopInCard) && c.card8Count >= 1) {
    PlayBuildSound(b::kPopInCountedBuildSound);
  } else if (cards::Is(cc, b::kGrowRandomCard) && c.card12Count >= 1) {
    PlayBuildSound(b::kGrowRandomCountedBuildSound);
  } else if (cards::Is(cc, b::kFlashCard) && c.card42Count >= 1) {
    PlayBuildSound(b::kFlashCountedBuildSound);
  } else if (cards::Is(cc, b::kSoundDropCard) && c.card48Count >= 1) {
    PlayBuildSound(b::kBuildSound);
  } else if (cards::Is(cc, b::kOwnCellCard) && self) {
    PlayBuildSound(b::kOwnCellBuildSound);
    // The board test must precede HeightAt. A match on the current card also means cp names a
    // player, since CurrentCard is empty otherwise.
    if (IsOnBoard(run.x, run.y) && gm.Board().HeightAt(run.x, run.y) == 2) ControllerFields::CardRules(gm).build.cardState[P(cp)] += 1;
  } else if (cards::Is(cc, b::kLinearGrowCard)) {
    PlayBuildSound(b::kLinearGrowSound);
  } else if (cards::Is(cc, b::kTowerAchievementCard)) {
    PlayBuildSound(b::kTowerCardSound);
    // The tower achievement: a dome put on level 3 by a worker that has not
    // climbed this turn.
    const int tx = run.x + run.rawDx;
    const int ty = run.y + run.rawDy;
    // A worker slot outside the array counts as not flagged, and the range test keeps it from
    // being used as an index.
    const bool flagged = run.worker >= 0 && run.worker < kMaxWorkersPerPlayer && c.card31WorkerFlags[pl][P(run.worker)];
    if (cp != kNone && IsOnBoard(tx, ty) && gm.Board().HeightAt(tx, ty) == 3 && !flagged) {
      AwardAchievement(gm, ControllerFields::CardRules(gm).buildStep.awardedCard31Tower, cp, b::kTowerAchievementKey,
                       b::kTowerAchievementLog);
    }
  } else if (cards::Is(p, b::kSummonDomeCard) && c.card34DomeMode) {
    PlayBuildSound(b::kSummonDomeSound);
  } else if (cards::Is(p, b::kDomeListCard) && c.card26DomeArmed[pl] && !c.card26DomeUsed[pl]) {
    // The dome conditions here repeat those of DomePath; change them together, or the sound will
    // no longer fit the piece.
    PlayBuildSound(b::kDomeListSound);
  } else if (cards::Is(p, b::kDimDomeCard) && c.card64DomeMode) {
    PlayBuildSound(b::kDimDomeSound);
  } else if (cards::Is(p, b::kDomeToggleCard) && DomeToggleOn(gm)) {
    PlayBuildSound(b::kToggleDomeSound);
  } else if (run.w->gameObject()->activeSelf()) {
    PlayBuildSound(b::kBuildSound);
  }
}

void ApplyEdgeWrap(GameManager& gm, BuildRun& run) {
  // The raw direction is not handed over, so rawDx and rawDy still hold the unwrapped step
  // afterwards.
  GameManager::ApplyEdgeWrap(CurrentCard(gm), run.x, run.y, run.dx, run.dy);
}

// Chooses between a card's dome, the ordinary level 3 dome, a dome named by the computer's text,
// and a block, in that order. False means that nothing was built.
bool CreatePiece(GameManager& gm, BuildRun& run) {
  // The computer's played dome holds for this build only.
  const bool playedDome = gm.stepChain.playedDomeX == run.tx && gm.stepChain.playedDomeY == run.ty;
  // Cleared after the comparison and before the first return, so that a build that fails or lands
  // on another cell cannot pass the dome on to the next one.
  gm.stepChain.playedDomeX = kNoCell;
  gm.stepChain.playedDomeY = kNoCell;
  const BuildCardSaved& c = gm.CardRules().build;
  const std::string_view p = BuilderCard(gm, run);
  const std::size_t pl = P(run.player);
  // The modes of cards 23 and 26 count here even without their card. Such a mode makes DomePath
  // return false, and the build then stops below unless the text named a dome on this cell.
  const bool domeRule = (cards::Is(p, b::kDomeToggleCard) && DomeToggleOn(gm)) || c.card23DomeMode[pl] ||
                        (c.card26DomeArmed[pl] && !c.card26DomeUsed[pl]) ||
                        (cards::Is(p, b::kSummonDomeCard) && c.card34DomeMode) ||
                        (cards::Is(p, b::kDimDomeCard) && c.card64DomeMode);
  if (domeRule && DomePath(gm, run)) return true;
  // A dome switch without its card builds nothing, unless the rules engine
  // has a dome here.
  if (domeRule && !playedDome) return false;
  if (!domeRule && run.h0 == 3) return LevelThreeDome(gm, run);
  // The rules engine has a dome here (the computer's text said so) that no
  // card rule of the controller builds: the dome is built as the text says.
  if (playedDome) {
    Ref<GameObject> dome = MakePiece(gm, run, gm.Scene().domePrefab);
    NamePiece(dome, run, 4);
    AfterDome(gm, run, run.h0 == 3);
    run.pieceMade = dome != nullptr;
    run.dome = true;
    return true;
  }
  // Reached with no dome rule, no played dome and a height other than 3.
  return Block(gm, run);
}

void CheckTowerWin(GameManager& gm, const BuildRun& run) {
  (void)run;
  // The tower count is shared by the whole match, so towers completed by either player bring the
  // holder closer to the win.
  if (!CardInPlay(gm, b::kTowerWinCard) || gm.CardRules().completeTowers < b::kWinningTowers) return;
  const bool handOver = gm.CardRules().handOverActive;
  const bool handOverCard = CardInPlay(gm, b::kHandOverCard);
  // While a hand-over is active, the win is held back unless the hand-over card is in play.
  if (handOver && !handOverCard) return;
  const int cp = gm.Turn().currentPlayer;
  PlayerState* current = PlayerOf(gm, cp);
  int v = kNone;
  if (cards::Is(CurrentCard(gm), b::kTowerWinCard)) {
    v = cp;
  } else if (current != nullptr && cards::Is(current->secondCardName, b::kTowerWinCard) && handOverCard && handOver) {
    v = cp;
  } else {
    // The holder can win on the opponent's turn: with player 0 to move and the card with player 1,
    // v becomes 1.
    v = gm.GetPlayerIndexWithCard(b::kTowerWinCard);
  }
  PlayerState* winner = PlayerOf(gm, v);
  if (winner == nullptr) return;
  winner->won = true;
  if (gm.Presentation().playerInfoLabel != nullptr) {
    gm.Presentation().playerInfoLabel->set_text(S(config::kWinPrefix) + std::to_string(v + 1) + S(config::kWinSuffix));
  }
  game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  for (const Ref<Worker>& w : winner->workers) {
    if (w == nullptr) continue;
    // EffectFinished is shared by the effects, so it is reset before each camera focus is started.
    MatchEffects::EffectFinished = false;
    gm.StartCoroutine(MatchEffects::FocusCameraOnWorker(w->gameObject(), false));
  }
  ControllerFields::Seats(gm).isGameOver = true;
  if (gm.Seats().isOnline) game::GameManager::MatchSteps::UpdateStatistics(gm, false, "");
  // The tower-win achievement goes to the other player when it won on the
  // current player's turn.
  if (cp != kNone) {
    const int other = OtherPlayer(gm);
    const PlayerState* o = PlayerOf(gm, other);
    // With cp 0 and v 1 the award goes to player 1. A holder who wins on their own turn has v
    // equal to cp and gets nothing here.
    if (o != nullptr && cards::Is(o->cardName, b::kTowerWinCard) && v != cp) {
      AwardAchievement(gm, ControllerFields::CardRules(gm).buildStep.awardedCard30Win, other, b::kTowerWinAchievementKey,
                       b::kTowerWinAchievementLog);
    }
  }
}

// marks belongs to one achievement and is changed in place, so the caller must pass the array that
// fits the key. The mark is set before the report goes out; a report that fails is therefore not
// repeated while the mark stands.
void AwardAchievement(GameManager& gm, PerPlayer<bool>& marks, int player, std::string_view key,
                      std::string_view debugText) {
  if (player < 0 || player >= kMaxPlayers || marks[P(player)] || !game::GameManager::MatchSteps::ShouldReportForPlayer(gm, player)) return;
  marks[P(player)] = true;
  platform::Debug::Log(S(debugText));
  if (platform::Social::localUser().authenticated()) {
    SaveDataSync::saving() = true;
    SaveDataSync::OpenSavedGame(S(config::kSavedGameName));
  }
  // Stored as done only once the platform has taken the report.
  platform::Social::ReportProgress(S(key), 100.0, [id = S(key)](bool ok) {
    if (ok) app::ProtectedPrefs::SetString(id, S(config::kAchievementDoneMarker));
  });
}

}  // namespace game::build_step
