#pragma once
// The action resolution's working state and its steps (resolve_action.cpp:
// where the worker ends up; resolve_effects.cpp: the clean-ups, sounds,
// animations and achievements). The coroutine GameManager::ResolveActionRoutine
// keeps one Resolution in its frame and calls the steps between its waits.
#include <string>
#include <string_view>
#include <vector>

#include "game/model/worker.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/resolve_config.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game::resolve {

// Whether a wait goes on: not while `done`, nor beyond kMaxWaitFrames (then
// logged, and the step goes on without the animation).
bool KeepWaiting(bool done, int& frames);

class Resolution {
 public:
  Resolution(GameManager& gm, int actingPlayer, int actingWorker, float stepX, float stepY)
      : gm(gm), actingPlayer(actingPlayer), actingWorker(actingWorker), stepX(stepX), stepY(stepY) {}

  GameManager& gm;
  const int actingPlayer;
  const int actingWorker;
  const float stepX;
  const float stepY;
  // A step raised an error: the rest is skipped and the step closes.
  bool failed = false;

  platform::Ref<Worker> worker;
  platform::Ref<Worker> otherWorker;
  Vector3 startPosition{};
  Vector3 jumpLanding{};
  Vector3 wrapLanding{};
  Vector3 otherTarget{};
  Vector3 linkLanding{};
  Vector3 forcedWalkStart{};
  bool swapped = false;
  bool wrapped = false;
  bool slid = false;
  bool strikeFromSlide = false;
  bool pushAnimated = false;
  bool halvedX = false;
  bool halvedY = false;
  bool otherAnimated = false;
  bool hopFlag = false;
  int fromX = 0;
  int fromY = 0;
  int moveX = 0;
  int moveY = 0;
  int targetHeight = kNone;
  int fromGroup = kNone;
  int pushFromHeight = kNone;
  int pushToHeight = kNone;
  int scanX = 0;
  int scanY = 0;
  int heightLeft = 0;
  int heightReached = 0;
  int linkX = kNoCell;
  int linkY = kNoCell;
  CellPair slideStrikeCell;
  CellPair strikeCell;
  CellPair stepBeforeLink;
  std::vector<Vector3> path;  // empty: none
  std::string forcedCellName;

  // Runs one synchronous part; an error is logged and marks the step failed.
  template <typename F>
  void Do(F&& part) {
    if (failed) return;
    try {
      part();
    } catch (const std::exception& e) {
      Fail(e.what());
    }
  }
  void Fail(std::string_view why);

  // --- resolve_action.cpp: the steps of the resolution ---
  // The acting player and worker exist and the step is a step of at most two
  // cells whose target lies on the board (over the edge for the wrap card).
  bool Validate();
  void Prepare();            // steps 1 to 21
  bool WrapAnimated() const; // step 22 applies
  void WrapSlideHop();       // the slide hop after the edge crossing
  bool LinkedCell();         // step 23: the linked move (true: step 25 follows)
  bool LinkPushApplies() const { return otherWorker != nullptr && ActingHolds(resolve_config::kPushBack); }
  void AfterLinkedMove();    // step 25's strike beyond the linked cell
  bool ForcedWalk();         // step 25's forced walk (true: wait for its hop)
  void Finish();             // step 28
  void CommonEnd();          // step 29 without the yield

  // --- resolve_effects.cpp: presentation (clean-ups, sound, animations) ---
  void PreStepCleanUp();      // step 2
  void WalkHint();            // step 3
  void AfterWalkHintCleanUp(); // step 4
  void StepSound();           // step 8
  void LaunchWrap();          // step 22's launch
  // Step 24. True when the slide hop follows (its waits are the caller's).
  bool MainAnimation();
  bool SlideHopFlightFirst() const;  // the long-jump flight before the hop
  void StartSlideHopFlight();
  bool SlideHopLeapFirst() const;    // the second-step leap before the hop
  void StartSlideHopLeap();
  void StartSlideHop(bool fromFirstPoint);
  void LinkSecondWorkers();          // step 25, item 1
  bool LinkFlightFirst() const;      // step 25, item 2
  void StartLinkFlight();
  // Step 25 items 3 and 4: true when the second-step leap runs first.
  bool StartLinkAnimation();
  void StartLinkSpinAfterLeap();
  void LinkAnimationDone();          // the linked-cell sound and LinkToTop
  void StartLinkPush();              // the push of step 23
  void SecondWorkerAnimations();     // step 26
  void StartHopAlongPath(const Vector3& from, bool flag);

  // Achievement checks.
  void CheckMarkedDescent();
  void CheckPreBuildLanding();
  void CheckWatchedClimb();
  void CheckSlideAcross(const Vector3& start);
  void CheckPushDownTwo();
  void CheckTakeVacatedFlagged();
  void CheckLinkToTop();
  void Report(int player, const resolve_config::Achievement& achievement);

  // --- card tests and board helpers ---
  bool Holds(int player, std::string_view card) const;
  bool ActingHolds(std::string_view card) const { return Holds(actingPlayer, card); }
  bool CurrentHolds(std::string_view card) const { return Holds(gm.Turn().currentPlayer, card); }
  bool SomebodyHolds(std::string_view card) const { return gm.GetPlayerIndexWithCard(card) != kNone; }
  int Current() const { return gm.Turn().currentPlayer; }
  static int OtherOf(int player) { return player == 0 ? 1 : 0; }
  // Height of a board cell; -1 off the board.
  int Height(int x, int y) const;
  bool Free(int x, int y) const;
  Vector3 WorldOf(int x, int y) const;
  std::string NameOf(int x, int y) const;
  platform::Ref<platform::GameObject> ObjectOf(const platform::Ref<Worker>& w) const;
  Vector3 PositionOf(const platform::Ref<Worker>& w) const;
  platform::Ref<Worker> WorkerAt(int x, int y) const;
  platform::Ref<Worker> WorkerOf(int player, int index) const;
  void Start(platform::IEnumerator routine);
  void Sound(std::string_view path) const;
  int StepsThisTurn() const { return gm.CardRules().cardStepCounter; }
  bool ChainContinuation() const;  // the chain card's continuation is on

 private:
  void Geometry();
  void PreMoveChecks();
  void SecondWorker();
  void ScanWrap();
  void FirstStepText();
  bool SlideApplies() const;
  // The player who holds the slide card: its own card, which the card copy
  // (a player playing with another's card for a turn) does not move, as the
  // rules engine slides the other players' workers whoever copies what.
  int SlideHolder() const;
  void Slide();
  void AppendPath(int x, int y);
  void TextAfterSlide();
  void WrapMove();
  void VacatedCell();
  void Strike();
  void StrikeAt(CellPair struck, CellPair landing);
  void ApplyMove();
};

}  // namespace game::resolve
