/*
 * Plays a recorded match back through the live game by doing what a player would do: selecting
 * pieces, tapping cells and pressing buttons. A main routine reads the record line by line,
 * classifies each value line and hands it to a step routine, while marker lines only set flags or
 * undo a turn. Each run shares one state object among its nested routines, and a routine that
 * fails marks it as ended so that the callers above it leave too. Pace is kept by an expected
 * history count: steps raise it by the entries they should cause, and waits compare it with the
 * match's real history. Because the count is shared and cumulative, a step that raises it wrongly
 * makes a later wait run into its time limit.
 */
#include "game/scenes/game_record_replayer.h"

#include <cmath>
#include <cstdlib>

#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/controller/replay_input_ops.h"
#include "game/names/shared_texts.h"
#include "game/names/turn_bubble_count.h"
#include "game/records/game_record_format.h"
#include "game/effects/board_effects.h"
#include "match/game_match.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace rec = record;
namespace rp = replay_config;
using platform::GameObject;
using platform::IEnumerator;
using platform::Ref;

// Made once per run and passed by shared_ptr to the nested routines, so it stays valid for
// whichever of them is suspended. The flags below carry knowledge from one record line to a later
// one.
struct GameRecordReplayer::Run {
  // The turn bubbles count from one while the run lasts; the count they had
  // comes back when the run ends, however it ends (also when its routine is
  // dropped with the scene).
  struct BubbleCountHold {
    int saved = 0;
    bool held = false;
    // Call it once per run: a second Hold without a Release between would save the 1 that the
    // first one set.
    void Hold() {
      saved = turnBubbleStartCount;
      turnBubbleStartCount = 1;
      held = true;
    }
    // End calls this and the destructor calls it again later. The held flag makes the second call
    // do nothing, so a count set by other code in the meantime is not overwritten.
    void Release() {
      if (held) turnBubbleStartCount = saved;
      held = false;
    }
    ~BubbleCountHold() { Release(); }
  };
  BubbleCountHold bubbleCount;
  GameRecordReader reader;
  // Set by End and tested after every AWAIT; it is how a failure deep in a nested routine stops
  // its callers.
  bool ended = false;
  // Set by rule 48. The next rule 43, generic move, move chain or split chain uses it up by
  // calling ArmSecondMove and expecting one more history entry.
  bool armed = false;
  // Set by a continuation marker; the next undo marker then waits for the match to settle instead
  // of undoing a turn.
  bool continuationArmed = false;
  // Set by a double mark, which has already counted two entries; the next rule 45 line is then
  // used up without passing.
  bool passSkip = false;
  // Set by GenericMove when it starts during a pending hand-over; PrefixedCell answers it with a
  // two-second pause after its build.
  bool waitAfterMove = false;
  // True from a first-worker build until the next generic move; PrefixedCell reads it for card 22.
  bool allWorkersMode = false;
};

// Waits on the routine `x`, then leaves when the run has ended meanwhile.
// The routine is made in a statement of its own: temporaries inside a
// co_yield expression (the arguments' copies) are not safe with every
// compiler.
#define AWAIT(x)                             \
  do {                                       \
    platform::IEnumerator awaited_ = (x);    \
    co_yield std::move(awaited_);            \
    if (run->ended) co_return;               \
  } while (0)

namespace {

// Joins the parts with slashes, so {"A", "B", "C"} gives "A/B/C", the form in which
// GameObject::Find is given a path here.
std::string Path(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) {
    if (!out.empty()) out += "/";
    out += p;
  }
  return out;
}

Ref<GameObject> UiChild(std::string_view child) { return GameObject::Find(Path({config::kInterfaceRootName, child})); }

Ref<GameObject> HintItem(std::string_view item) {
  return GameObject::Find(Path({config::kInterfaceRootName, config::kHintPanelName, item}));
}

// An item counts as active when Find returns it; no separate flag is read.
bool ItemActive(std::string_view item) { return HintItem(item) != nullptr; }

// Without a rules match the count is 0, so a new run then starts from an expected count of 0.
int HistoryCount(const GameManager& gm) {
  return gm.RulesMatch() == nullptr ? 0 : static_cast<int>(gm.RulesMatch()->GetHistoryCopy().size());
}

// The match numbers players from one and the controller from zero, so callers compare this with
// currentPlayer + 1: controller player 0 agrees with match player 1. A result of 0 means there is
// no match.
int MatchPlayer(const GameManager& gm) {
  return gm.RulesMatch() == nullptr ? 0 : gm.RulesMatch()->GetSnapshot().CurrentPlayer;
}

bool PassIsLegal(GameManager& gm) {
  if (gm.RulesMatch() == nullptr) return false;
  for (const match::LegalMoveText& legal : gm.RulesMatch()->GetLegalMoveTexts()) {
    if (legal.Text == rec::kPassText) return true;
  }
  return false;
}

// Guards against short lines: substr throws when the start lies past the end, while this gives an
// empty string. Sub("abc", 2, 2) is "c" and Sub("abc", 3, 2) is "".
std::string Sub(const std::string& v, std::size_t at, std::size_t n) { return at < v.size() ? v.substr(at, n) : ""; }

// Board coordinates of a cell name: the controller's parser minus 2.
std::pair<int, int> Board(std::string_view cell) {
  // The parser counts cells from 0 to 4, and taps and pieces count from the board's centre. Parsed
  // (4, 0) becomes (2, -2), and parsed (2, 2) becomes (0, 0).
  const platform::Vector2 c = GameManager::NotationToCell(cell);
  return {static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2};
}

bool IsCard(std::string_view card, int label) { return card == rec::CardLabel(label).name(); }

// The history count the match must reach, which the controller adds to too.
int& expectedHistoryCount() { return ReplayProgress::expectedHistoryCount(); }

}  // namespace

// Raised by an outcome marker in the record and lowered by the next generic move of card 2 or 17,
// which skips its wait for the commit item when it finds the flag up. Being a function static, it
// is shared by all replayers and outlives a run.
bool& GameRecordReplayer::outcomeLogged() {
  static bool flag = false;
  return flag;
}

// The limit applies to each single wait, not to the whole run. Until reads it on every poll, so a
// change made through the reference also affects a wait already going on.
float& GameRecordReplayer::waitLimitSeconds() {
  static float limit = 60.0f;
  return limit;
}

// The controller is looked up once and may stay null; ReplayFileRoutine then refuses the run.
void GameRecordReplayer::Start() {
  const Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
  controller = object == nullptr ? nullptr : object->GetComponent<GameManager>();
}

// Step and Play test runStarted before they call this, so they don't begin a second run beside the
// first. A direct call has no such check.
void GameRecordReplayer::StartReplay() {
  runStarted = true;
  StartCoroutine(ReplayFileRoutine());
}

void GameRecordReplayer::Step() {
  holdEachMove = true;
  // Allowances add up: three calls before the replay gets there let three value lines through
  // without a pause. Marker lines use none.
  ++stepsAllowed;
  if (!runStarted) StartReplay();
}

void GameRecordReplayer::Play() {
  // The hold loop reads this flag on each poll, so a move that is waiting goes on at its next
  // frame.
  holdEachMove = false;
  if (!runStarted) StartReplay();
}

// Only records the result; it can't stop a routine by itself. The caller must return after it, and
// the routines further up leave when their AWAIT sees run.ended.
void GameRecordReplayer::End(Run& run, RunEnd how, const std::string& message) {
  run.ended = true;
  // Released here rather than left to the destructor, because routines still on their way out keep
  // the Run alive for a while.
  run.bubbleCount.Release();
  lastRunEnd = how;
  lastMessage = message;
  ++runsEnded;
  if (how == RunEnd::EndOfRecord) {
    platform::Debug::Log(message);
  } else {
    platform::Debug::LogError(message);
  }
}

// Tests the condition before the first yield, so one that already holds costs no frame. On a
// timeout it ends the run and then returns normally, so it has to be called through AWAIT, or the
// caller would go on as if the condition had been met.
IEnumerator GameRecordReplayer::Until(std::shared_ptr<Run> run, std::function<bool()> done, std::string what) {
  const float start = platform::Time::time();
  while (!done()) {
    if (controller == nullptr) {
      End(*run, RunEnd::Failed, "replay: the match controller is gone");
      co_return;
    }
    if (platform::Time::time() - start > waitLimitSeconds()) {
      End(*run, RunEnd::TimedOut, "replay: gave up waiting for " + what);
      co_return;
    }
    co_yield nullptr;
  }
}

// The button's name is captured by copy because the condition is stored and polled across frames.
// An object without a Button component is passed over without a press.
IEnumerator GameRecordReplayer::Press(std::shared_ptr<Run> run, std::string button) {
  AWAIT(Until(run, [button] { return GameObject::Find(button) != nullptr; }, "the button " + button));
  const Ref<GameObject> object = GameObject::Find(button);
  const Ref<platform::Button> b = object == nullptr ? nullptr : object->GetComponent<platform::Button>();
  if (b != nullptr) b->onClick().Invoke();
}

// Differs from Press in that a missing button is no failure: after the given seconds the step just
// goes on. Once the button has been seen, the inner Press finds it at its first test and adds no
// real wait.
IEnumerator GameRecordReplayer::PressIfShown(std::shared_ptr<Run> run, std::string button, float seconds) {
  const float since = platform::Time::time();
  while (platform::Time::time() - since <= seconds) {
    if (GameObject::Find(button) != nullptr) {
      AWAIT(Press(run, button));
      co_return;
    }
    co_yield nullptr;
  }
  platform::Debug::Log("replay: no " + button + " to press; the step goes on without it");
}

// All reasons to refuse a run are checked before BeginReplay and Hold, so a refused run changes
// neither the match nor the bubble count.
IEnumerator GameRecordReplayer::ReplayFileRoutine() {
  auto run = std::make_shared<Run>();
  lastRunEnd = RunEnd::Running;
  lastMessage.clear();
  if (controller == nullptr) {
    End(*run, RunEnd::Refused, "replay: no match controller in the scene");
    co_return;
  }
  const Ref<GameObject> fieldObject = UiChild(rp::kNameFieldName);
  const Ref<platform::InputField> field =
      fieldObject == nullptr ? nullptr : fieldObject->GetComponent<platform::InputField>();
  if (field == nullptr) {
    End(*run, RunEnd::Refused, "replay: the record name field is missing");
    co_return;
  }
  std::string error;
  const std::optional<std::string> path = GameRecordReader::ResolvePath(platform::DataFolder::path(), field->text(), &error);
  // Open is tried only when a path was resolved. Both calls write to the same error string, so the
  // message names whichever of them failed.
  if (!path || !run->reader.Open(*path, &error)) {
    End(*run, RunEnd::Refused, "replay: " + error);
    co_return;
  }
  GameManager& gm = *controller;
  // The match may already have a history. With three entries present the expected count starts at
  // 3, and the first step that adds one waits for 4.
  expectedHistoryCount() = HistoryCount(gm);
  replay_input::BeginReplay(gm);
  run->bubbleCount.Hold();

  while (true) {
    if (run->reader.AtEnd()) {
      replay_input::FinishReplay(gm);
      // For this one frame the replay is finished but lastRunEnd still says Running; the result is
      // set when the routine resumes.
      co_yield nullptr;
      End(*run, RunEnd::EndOfRecord, std::string(rp::kEndLogText));
      co_return;
    }
    AWAIT(Until(run, [this] { return !controller->IsInputBlocked(false); }, "free input"));
    AWAIT(Until(run, [] { return GameObject::Find(config::kMessagePopupName) == nullptr; }, "the message to close"));
    // These clean-ups are started but not awaited, so they run beside the next record line instead
    // of delaying it.
    StartCoroutine(BoardEffects::DestroyHighlightsAndIndicators());
    StartCoroutine(BoardEffects::FadeOutDomeBounceEffects(true));
    StartCoroutine(BoardEffects::DestroyPairEffects());
    StartCoroutine(BoardEffects::DestroyCandidateHighlightsAndIndicators());
    StartCoroutine(BoardEffects::DestroyNeighbourAndRemovalCellEffects());
    StartCoroutine(BoardEffects::DestroySelectionMarkers());
    StartCoroutine(BoardEffects::DestroySwapCellEffects());

    // Reading a line can raise the reader's own count of history entries. If countedLines goes
    // from 4 to 6, the expected count rises by 2 before the line is played.
    const int countedBefore = run->reader.countedLines;
    const GameRecordReader::Line line = run->reader.ReadLine(gm.Turn().currentPlayer != kNone);
    expectedHistoryCount() += run->reader.countedLines - countedBefore;
    switch (line.kind) {
      // Nothing to play: the AtEnd test at the top of the loop finishes the run.
      case GameRecordReader::LineKind::End:
        continue;
      case GameRecordReader::LineKind::Error:
        End(*run, RunEnd::Failed, "replay: " + line.text);
        co_return;
      case GameRecordReader::LineKind::Marker:
        AWAIT(MarkerLine(run, line.text));
        continue;
      case GameRecordReader::LineKind::Value:
        // Watched step by step: the move waits for the person's next step
        // (a wait for a click, polled once a frame; it ends with the scene).
        while (holdEachMove && stepsAllowed <= 0) {
          if (controller == nullptr) {
            End(*run, RunEnd::Failed, "replay: the match controller is gone");
            co_return;
          }
          co_yield nullptr;
        }
        // Tested again because Play may have ended the hold during the wait; the allowance then
        // stays unspent. After a single Step it goes from 1 to 0 here and the next value line
        // waits.
        if (holdEachMove) --stepsAllowed;
        // Counted before the step is played, so a line that then fails is included.
        ++valueLinesReplayed;
        AWAIT(ValueStep(run, line.text));
        continue;
    }
  }
}

// The first marker found anywhere in the line decides, in the order tested here. A marker line
// with none of them is passed over and the run goes on.
IEnumerator GameRecordReplayer::MarkerLine(std::shared_ptr<Run> run, std::string line) {
  auto has = [&line](std::string_view part) { return line.find(part) != std::string::npos; };
  if (has(rec::kContinuationMarker1) || has(rec::kContinuationMarker2)) {
    run->continuationArmed = true;
  } else if (has(rec::kOutcomeMarker1) || has(rec::kOutcomeMarker2)) {
    outcomeLogged() = true;
  } else if (has(rec::kUndoMarker)) {
    AWAIT(UndoStep(run));
  }
}

IEnumerator GameRecordReplayer::UndoStep(std::shared_ptr<Run> run) {
  GameManager& gm = *controller;
  // In this case the turn is not taken back by the replay: it lets the message close and then
  // accepts whatever history the match has.
  if (run->continuationArmed) {
    co_yield platform::WaitForSeconds(3.0f);
    AWAIT(Until(run, [] { return GameObject::Find(config::kMessagePopupName) == nullptr; }, "the message to close"));
    co_yield platform::WaitForSeconds(2.0f);
    run->continuationArmed = false;
    expectedHistoryCount() = HistoryCount(gm);
    co_return;
  }
  AWAIT(Until(run, [this] { return !controller->IsInputBlocked(false); }, "free input"));
  platform::Debug::Log(rp::kUndoLogText);
  gm.UndoLastTurn();
  // Gives the undo time to begin before undoBusy is polled, since a clear flag is taken to mean
  // that the undo is done.
  co_yield platform::WaitForSeconds(2.0f);
  // Frames pass during a timed wait and the controller can go with its scene in them, so it is
  // tested again before use. The same test follows the other timed waits.
  if (controller == nullptr) co_return;
  AWAIT(Until(run, [this] { return !controller->Busy()[BusyFlag::undoBusy]; }, "the undo"));
  run->continuationArmed = false;
  // Read back from the match rather than counted down, so this step needn't know how many entries
  // the undo removed.
  expectedHistoryCount() = HistoryCount(*controller);
}

IEnumerator GameRecordReplayer::ValueStep(std::shared_ptr<Run> run, std::string v) {
  GameManager& gm = *controller;
  GameRecordReader& reader = run->reader;
  platform::Debug::Log(std::string(rec::kLogPrefix) + v);
  // Classification depends on context, not on the text alone: the previous line, the key line and
  // the controller's cards all take part. It must happen before the next ReadLine moves the reader
  // on.
  const RecordClassification c = ClassifyRecordValue(v, reader.previousText, reader.keyLine, RecordContext::FromController(gm));
  // The prelude opens the special move that the line itself then carries out, so it comes before
  // the dispatch, and also before the exit for rule 0.
  if (c.specialPrelude) {
    AWAIT(Until(run, [] { return ItemActive(rp::kSpecialItem); }, "the special item"));
    gm.StartSpecialMove(false);
  }
  if (c.rule == 0) co_return;
  // MoveStep chooses by c.step and reads cells out of the text, while ControlStep chooses by
  // c.rule. A new kind of step that taps cells must be added to this list, or it falls through to
  // ControlStep.
  switch (c.step) {
    case RecordStep::SingleCell:
    case RecordStep::RelativeDirection:
    case RecordStep::InverseDirection:
    case RecordStep::FirstWorkerBuild:
    case RecordStep::MarkedTarget:
    case RecordStep::GenericMove:
    case RecordStep::BracketedTriple:
    case RecordStep::MoveChain:
    case RecordStep::SplitChain:
    case RecordStep::PrefixedCell:
    case RecordStep::LabelledCell:
    case RecordStep::ShortMarkCellDouble:
    case RecordStep::ShortMarkCell:
    case RecordStep::PrefixedTarget:
    case RecordStep::MidpointBuild:
    case RecordStep::MarkerCellAt6:
    case RecordStep::MarkerCellAt4:
    case RecordStep::MarkerCellAt3:
      AWAIT(MoveStep(run, c, v));
      break;
    default:
      AWAIT(ControlStep(run, c, v));
      break;
  }
}

// Plays the lines that pass, decline or arm something. Many rules raise the count and return
// without waiting for the match; the next step that compares the counts then waits for their
// entries too.
IEnumerator GameRecordReplayer::ControlStep(std::shared_ptr<Run> run, RecordClassification c, std::string v) {
  GameManager& gm = *controller;
  // A reference to the shared counter, not a copy, so it still shows additions made by the
  // controller while this routine was suspended.
  int& expected = expectedHistoryCount();
  auto sync = [this] { return expectedHistoryCount() == HistoryCount(*controller); };
  // The captures live in the lambda object, not in the routine it returns. buttonWait must
  // therefore stay in this frame until the routine has finished, which awaiting it right here
  // ensures.
  auto buttonWait = [this, run](std::string button) -> IEnumerator {
    // At most 5 s for the button; the run goes on without it.
    const float since = platform::Time::time();
    while (platform::Time::time() - since <= 5.0f) {
      if (GameObject::Find(button) != nullptr) {
        platform::IEnumerator press = Press(run, button);
        co_yield std::move(press);
        co_return;
      }
      co_yield nullptr;
    }
  };
  switch (c.rule) {
    case 5:
      break;
    case 32:
      // The word names the receiver; the controller refuses a player the
      // match does not have.
      gm.HandOverTurn(rec::PlayerOfHandOverWord(v));
      co_yield platform::WaitForSeconds(2.0f);
      break;
    case 33:
      ++expected;
      AWAIT(buttonWait(std::string(rp::kFirstWorkerPassButton)));
      break;
    case 34:
      ++expected;
      gm.PlayPassMove(false);
      break;
    case 35:
      // If the match offers no pass, the line is skipped whole: raising the count alone would
      // leave the next comparison waiting for an entry that doesn't come.
      if (PassIsLegal(gm)) {
        ++expected;
        AWAIT(buttonWait(std::string(rp::kOtherWorkerPassButton)));
      }
      break;
    case 36:
      gm.PassSpecialStep(false);
      ++expected;
      AWAIT(Until(run, sync, "the pass"));
      break;
    case 37:
      // An armed special step is ended and one not armed is passed; either way one history entry
      // is expected.
      if (gm.CardRules().specialStepArmed) {
        gm.EndSpecialStep(false);
      } else {
        gm.PassSpecialStep(false);
      }
      ++expected;
      AWAIT(Until(run, sync, "the special move"));
      break;
    case 38:
    case 42:
      ++expected;
      gm.DeclineCardAction(false);
      break;
    case 39:
      ++expected;
      gm.PassTwoWorkerStep(false);
      break;
    case 41:
      // The same action as rules 38 and 42, but held back until the pass item is shown.
      AWAIT(Until(run, [] { return ItemActive(rp::kPassItem); }, "the pass item"));
      ++expected;
      gm.DeclineCardAction(false);
      break;
    case 43:
      AWAIT(Until(run, [this] { return MatchPlayer(*controller) == controller->Turn().currentPlayer + 1; }, "the turn"));
      // An earlier rule 48 line asked for a second move. It is made with the worker in slot 0 and
      // counts as an entry of its own, before the pass below.
      if (run->armed) {
        replay_input::PickWorker(gm, 0);
        run->armed = false;
        ++expected;
        gm.ArmSecondMove(false);
        co_yield platform::WaitForSeconds(2.0f);
      }
      if (controller == nullptr) co_return;
      if (PassIsLegal(*controller)) {
        ++expected;
        controller->CommitSelectedMove(false);
      }
      // Accepts one entry that the match added by itself. With 10 expected at first, an armed
      // second move makes it 11 and a legal pass 12; if the history then holds 13, the count
      // follows. A larger gap is left alone.
      if (HistoryCount(*controller) == expectedHistoryCount() + 1) ++expectedHistoryCount();
      break;
    case 44:
      ++expected;
      gm.PassReturnStep(false);
      break;
    case 45:
      // The double mark before this line has already counted the pass. If it took the count from 7
      // to 9, the count stays at 9 here and no second pass is made.
      if (run->passSkip) {
        run->passSkip = false;
        break;
      }
      ++expected;
      co_yield platform::WaitForSeconds(2.0f);
      if (controller == nullptr) co_return;
      controller->PassGroupOrRecordedStep(false);
      run->passSkip = false;
      break;
    case 46:
      co_yield platform::WaitForSeconds(2.0f);
      if (controller == nullptr) co_return;
      // Both the legal moves and the card are checked after the pause, because the player to move
      // may have changed during it.
      if (PassIsLegal(*controller) && IsCard(RecordContext::FromController(*controller).playerToMoveCard, 15)) {
        ++expectedHistoryCount();
        controller->PassCounterStep(false);
      }
      break;
    case 47:
      ++expected;
      gm.StartSpecialMove(false);
      break;
    case 48:
      // This rule only sets the flag. No history entry is expected until a later step calls
      // ArmSecondMove.
      AWAIT(Until(run, [this] { return IsCard(RecordContext::FromController(*controller).currentPlayerCard, 16); }, "the arming card"));
      run->armed = true;
      break;
    case 53:
      ++expected;
      gm.DeclineCardAction(false);
      AWAIT(Until(run, sync, "the pass"));
      break;
    default:
      break;
  }
}

// Plays the lines that name cells. Each shape keeps its cell names at fixed offsets, which Sub
// cuts out; the step then taps them, raises the count and waits until the match has caught up.
IEnumerator GameRecordReplayer::MoveStep(std::shared_ptr<Run> run, RecordClassification c, std::string v) {
  GameManager& gm = *controller;
  int& expected = expectedHistoryCount();
  auto sync = [this] { return expectedHistoryCount() == HistoryCount(*controller); };
  auto inputFree = [this] { return !controller->IsInputBlocked(false); };
  auto tap = [&gm](std::string_view cell) {
    const auto [x, y] = Board(cell);
    replay_input::TapCell(gm, x, y);
  };
  // Gives null when there is no valid current player, as before the first turn, so that callers
  // don't index the player list with it.
  auto current = [&gm]() -> const PlayerState* {
    const int p = gm.Turn().currentPlayer;
    return p >= 0 && p < static_cast<int>(gm.Board().players.size()) ? &gm.Board().players[static_cast<std::size_t>(p)]
                                                                   : nullptr;
  };
  // The piece's tap: ignored while input is blocked, otherwise it selects the piece.
  auto tapPiece = [&gm](int player, int worker) {
    if (player < 0 || worker < 0 || player >= static_cast<int>(gm.Board().players.size())) return;
    const PlayerState& p = gm.Board().players[static_cast<std::size_t>(player)];
    if (!p.HasWorkerInSlot(static_cast<std::size_t>(worker)) || gm.IsInputBlocked(false)) return;
    p.workers[static_cast<std::size_t>(worker)]->SelectWorker(true);
  };
  // If either lookup gives an index below zero, tapPiece returns without doing anything.
  auto tapPieceAt = [&](std::string_view cell) {
    const auto [x, y] = Board(cell);
    tapPiece(GameManager::GetPlayerIndexAt(gm.Board().players, x, y), GameManager::GetWorkerIndexAt(gm.Board().players, x, y));
  };
  switch (c.step) {
    case RecordStep::SingleCell: {
      // The variants differ only in what comes before the tap: a wait for free input with a pause,
      // a press of the confirm button, or nothing.
      if (c.variant == SingleCellVariant::AfterInput) {
        AWAIT(Until(run, inputFree, "free input"));
        co_yield platform::WaitForSeconds(2.0f);
      } else if (c.variant == SingleCellVariant::ButtonFirst) {
        AWAIT(Press(run, std::string(rp::kConfirmCellButton)));
      }
      if (controller == nullptr) co_return;
      const auto [x, y] = Board(v);
      replay_input::TapRecordedCell(*controller, x, y);
      ++expectedHistoryCount();
      AWAIT(Until(run, [this] { return expectedHistoryCount() == HistoryCount(*controller) && !controller->IsInputBlocked(false); },
                  "the placement"));
      break;
    }
    case RecordStep::RelativeDirection:
    case RecordStep::InverseDirection: {
      int dx = 0, dy = 0;
      for (std::size_t k = 0; k < rec::kDirectionWords.size(); ++k) {
        if (v == rec::kDirectionWords[k]) {
          dx = rec::kDirectionVectors[k][0];
          dy = rec::kDirectionVectors[k][1];
        }
      }
      // The relative form taps beside the selected worker. The inverse form taps a fixed cell on
      // the opposite side of the board's centre: vector (1, 0) taps cell (-1, 0), whichever worker
      // is selected.
      if (c.step == RecordStep::RelativeDirection) {
        AWAIT(Until(run, [] { return ItemActive(rp::kDirectionItem); }, "the direction item"));
        replay_input::TapBesideSelectedWorker(*controller, dx, dy);
      } else {
        replay_input::TapCell(gm, -dx, -dy);
      }
      ++expectedHistoryCount();
      AWAIT(Until(run, [&] { return sync() && inputFree(); }, "the direction step"));
      if (c.step == RecordStep::InverseDirection) co_yield platform::WaitForSeconds(3.0f);
      break;
    }
    case RecordStep::FirstWorkerBuild: {
      run->allWorkersMode = true;
      AWAIT(Until(run, [this] { return MatchPlayer(*controller) == controller->Turn().currentPlayer + 1; }, "the turn"));
      // This shape names no worker, so the one in slot 0 is selected before the cell at the start
      // of the line is tapped.
      if (const PlayerState* p = current(); p != nullptr && !p->workers.empty()) tapPiece(gm.Turn().currentPlayer, 0);
      co_yield platform::WaitForSeconds(2.0f);
      if (controller == nullptr) co_return;
      tap(Sub(v, 0, 2));
      ++expectedHistoryCount();
      AWAIT(Until(run, [&] { return sync() && inputFree(); }, "the build"));
      break;
    }
    case RecordStep::MarkedTarget:
      // The cell name takes characters 7 and 8; the text before it is not read here.
      tap(Sub(v, 7, 2));
      ++expected;
      AWAIT(Until(run, [&] { return sync() && inputFree(); }, "the marked target"));
      co_yield platform::WaitForSeconds(2.0f);
      break;
    case RecordStep::GenericMove:
      AWAIT(GenericMove(run, v));
      break;
    // Three cells at characters 1, 11 and 14: the first names a piece to select and the other two
    // are tapped in turn. Together they make one history entry, so the count rises once.
    case RecordStep::BracketedTriple: {
      AWAIT(Until(run, inputFree, "free input"));
      const auto [x, y] = Board(Sub(v, 1, 2));
      const int p = GameManager::GetPlayerIndexAt(gm.Board().players, x, y);
      const int w = GameManager::GetWorkerIndexAt(gm.Board().players, x, y);
      // An empty cell or an empty slot skips the selection, because the slot is used as an index
      // right after this test.
      if (p >= 0 && w >= 0 && gm.Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w))) {
        replay_input::PickPiece(gm, p, w);
        tapPiece(p, w);
      }
      co_yield platform::WaitForSeconds(2.0f);
      if (controller == nullptr) co_return;
      tap(Sub(v, 11, 2));
      co_yield platform::WaitForSeconds(2.0f);
      AWAIT(Until(run, inputFree, "free input"));
      tap(Sub(v, 14, 2));
      ++expectedHistoryCount();
      co_yield platform::WaitForSeconds(2.0f);
      AWAIT(Until(run, inputFree, "free input"));
      break;
    }
    case RecordStep::MoveChain:
      AWAIT(MoveChain(run, c.chain, v));
      break;
    case RecordStep::SplitChain:
      AWAIT(SplitChain(run, v));
      break;
    case RecordStep::PrefixedCell:
      AWAIT(PrefixedCell(run, v));
      break;
    // The same cell is tapped twice, first to make the selection and again once it is done. Both
    // taps belong to one history entry, so the count rises only after the first.
    case RecordStep::LabelledCell: {
      const std::string cell = Sub(v, 7, 2);
      tap(cell);
      ++expected;
      AWAIT(Until(run, [this] { return controller->cellSelectionDone; }, "the cell selection"));
      co_yield platform::WaitForSeconds(2.0f);
      if (controller == nullptr) co_return;
      const auto [x, y] = Board(cell);
      replay_input::TapCell(*controller, x, y);
      AWAIT(Until(run, [&] { return sync() && controller->cellSelectionDone; }, "the labelled cell"));
      break;
    }
    case RecordStep::ShortMarkCellDouble:
    case RecordStep::ShortMarkCell:
      tap(Sub(v, 1, 2));
      // The double form stands for the mark and the pass after it: an expected count of 12 becomes
      // 14, and passSkip keeps the coming rule 45 line from passing again.
      expected += c.step == RecordStep::ShortMarkCellDouble ? 2 : 1;
      if (c.step == RecordStep::ShortMarkCellDouble) run->passSkip = true;
      AWAIT(Until(run, [&] { return sync() && !controller->Busy()[BusyFlag::moveAndBuildBusy]; }, "the mark"));
      break;
    case RecordStep::PrefixedTarget:
      tap(Sub(v, 5, 2));
      ++expected;
      AWAIT(Until(run, sync, "the target"));
      break;
    case RecordStep::MidpointBuild: {
      AWAIT(Until(run, [this] { return !controller->IsInputBlocked(false) && controller->Turn().currentPlayer != kNone; },
                  "free input"));
      co_yield platform::WaitForSeconds(2.0f);
      if (controller == nullptr) co_return;
      const auto [ax, ay] = Board(Sub(v, 0, 2));
      const auto [bx, by] = Board(Sub(v, 4, 2));
      // The acting worker stands between the two named cells. (-2, 0) and (0, 0) give (-1, 0). An
      // odd sum is cut towards zero, so -2 and 1 give 0.
      const int mx = static_cast<int>(std::trunc((ax + bx) / 2.0f)), my = static_cast<int>(std::trunc((ay + by) / 2.0f));
      GameManager& g = *controller;
      // The order matters: PickWorkerAt comes first because the selection reads selectedWorker,
      // then the piece on the first cell is tapped, and only then does the scripted step start.
      if (replay_input::PickWorkerAt(g, mx, my)) tapPiece(g.Turn().currentPlayer, g.Turn().selectedWorker);
      tapPieceAt(Sub(v, 0, 2));
      replay_input::StartScriptedStep(g);
      ++expectedHistoryCount();
      AWAIT(Until(run, [this] { return controller->scriptedStepDone; }, "the scripted step"));
      break;
    }
    case RecordStep::MarkerCellAt6:
    case RecordStep::MarkerCellAt4:
    case RecordStep::MarkerCellAt3: {
      // The three shapes differ only in how many characters stand before the cell name.
      const std::size_t at = c.step == RecordStep::MarkerCellAt6 ? 6 : c.step == RecordStep::MarkerCellAt4 ? 4 : 3;
      tap(Sub(v, at, 2));
      ++expected;
      AWAIT(Until(run, sync, "the marker cell"));
      break;
    }
    default:
      break;
  }
}

// Plays a plain move from one cell to another, with extra handling for some cards. It may first
// finish the turn's step early, then selects the worker, taps the target and deals with the commit
// or confirm button that certain cards bring up.
IEnumerator GameRecordReplayer::GenericMove(std::shared_ptr<Run> run, std::string v) {
  GameManager& gm = *controller;
  GameRecordReader& reader = run->reader;
  const std::string c0 = Sub(v, 0, 2);
  // A five-character line has one character between its cells, so the target starts at 3 (a1xb2);
  // otherwise two are taken and it starts at 4 (a1xxb2).
  const std::string t = v.size() == 5 ? Sub(v, 3, 2) : Sub(v, 4, 2);
  run->allWorkersMode = false;
  const std::string ahead = reader.lookAheadText;
  const bool aheadIsMove = ahead.size() == 6 && ahead.substr(2, 2) == rec::kMoveSeparator;
  // The next line shows whether this move ends early: a pass, an empty line or another plain move
  // of six characters means that nothing more follows in this step.
  if (gm.Turn().currentPlayer != kNone && reader.turnStartLine && (ahead == rec::kPassText || ahead.empty() || aheadIsMove)) {
    // Used again near the end of this routine, where it makes the wait expect one further entry
    // for the pass or empty line.
    reader.nextIsPassOrEmpty = ahead.empty() || ahead == rec::kPassText;
    // The finish button shows only for the cards whose move may end early;
    // a plain move that wins has none to press.
    AWAIT(PressIfShown(run, std::string(rp::kFinishMoveButton), 5.0f));
    co_yield platform::WaitForSeconds(2.0f);
    if (controller == nullptr) co_return;
  }
  // While a hand-over is pending the match and the controller are not required to agree on the
  // player. The missing wait is made up for by a pause after the following prefixed build.
  if (controller->turnHandOverPending) {
    run->waitAfterMove = true;
  } else {
    AWAIT(Until(run, [this] { return MatchPlayer(*controller) == controller->Turn().currentPlayer + 1; }, "the turn"));
  }
  GameManager& g = *controller;
  const auto [x0, y0] = Board(c0);
  const int w0 = GameManager::GetWorkerIndexAt(g.Board().players, x0, y0);
  // A worker that is already selected is not picked again. The comparison is skipped during a
  // pending hand-over, so the worker is then selected anew.
  const bool alreadySelected = g.Turn().currentPlayer != kNone && g.Turn().selectedWorker != kNone && !g.turnHandOverPending &&
                               g.Turn().selectedWorker == w0;
  if (!alreadySelected) {
    replay_input::PickWorker(g, w0);
    const int p = g.Turn().currentPlayer;
    if (p >= 0 && p < static_cast<int>(g.Board().players.size()) && w0 >= 0 &&
        g.Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w0))) {
      g.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w0)]->SelectWorker(true);
    }
  }
  // The second move is armed after the worker is selected and before the target is tapped, and has
  // its own history entry besides the one for the move.
  if (run->armed) {
    run->armed = false;
    ++expectedHistoryCount();
    g.ArmSecondMove(false);
    co_yield platform::WaitForSeconds(2.0f);
    if (controller == nullptr) co_return;
  }
  GameManager& m = *controller;
  const RecordContext ctx = RecordContext::FromController(m);
  // For these two cards the line can name another piece: characters 0-1 start, 4-5 target, 6
  // joiner, 7-8 the piece, 9-10 build separator. More than 12 characters means there is room for a
  // build cell at 11. holds is tested before it is called because it may be empty.
  if (ctx.holds && (ctx.holds(rec::CardLabel(31).name()) || ctx.holds(rec::CardLabel(32).name())) && v.size() > 12 &&
      Sub(v, 2, 2) == rec::kMoveSeparator && Sub(v, 6, 1) == rec::kJoiner2 && Sub(v, 9, 2) == rec::kBuildSeparator) {
    const auto [px, py] = Board(Sub(v, 7, 2));
    const int pp = GameManager::GetPlayerIndexAt(m.Board().players, px, py);
    const int pw = GameManager::GetWorkerIndexAt(m.Board().players, px, py);
    if (pp >= 0 && pw >= 0 && m.Board().players[static_cast<std::size_t>(pp)].HasWorkerInSlot(static_cast<std::size_t>(pw))) {
      m.Board().players[static_cast<std::size_t>(pp)].workers[static_cast<std::size_t>(pw)]->SelectWorker(true);
    }
  }
  const auto [tx, ty] = Board(t);
  if (IsCard(ctx.currentPlayerCard, 8)) {
    const std::string occupant = m.GetOccupantAt(m.Board().players, tx, ty);
    // Moving onto a cell held by another card finishes here, so the extra entry for a following
    // pass or empty line is not added on this path.
    if (!occupant.empty() && !IsCard(occupant, 8)) {
      replay_input::TapCellForNextStep(m, tx, ty);
      ++expectedHistoryCount();
      AWAIT(Until(run, [this] { return expectedHistoryCount() == HistoryCount(*controller) && controller->turnStepDone; },
                  "the move"));
      co_return;
    }
  }
  replay_input::TapCellForNextStep(m, tx, ty);
  ++expectedHistoryCount();
  // These cards may be offered a commit after the move. The item gets four seconds to appear and
  // its absence is no failure; after an outcome marker the wait is left out.
  if (IsCard(ctx.currentPlayerCard, 2) || IsCard(ctx.currentPlayerCard, 17)) {
    if (!outcomeLogged()) {
      const float since = platform::Time::time();
      bool active = false;
      while (platform::Time::time() - since < 4.0f) {
        if (ItemActive(rp::kCommitItem)) {
          active = true;
          break;
        }
        co_yield nullptr;
      }
      if (controller == nullptr) co_return;
      if (active) replay_input::CommitWithoutCell(*controller);
    }
    // Cleared whether or not the wait was skipped, so one outcome marker affects one such move.
    outcomeLogged() = false;
  }
  if (IsCard(ctx.currentPlayerCard, 16)) {
    AWAIT(Until(run, [this] { return controller->turnStepDone; }, "the step"));
    replay_input::ReleaseTappedCell(*controller);
    // Equal counts mean that no action is still being resolved; only then is a confirm button
    // waited for.
    if (controller->actionsBegunCount == controller->actionsResolvedCount) {
      AWAIT(Until(run, [] { return GameObject::Find(rp::kConfirmActionButton) != nullptr; }, "the confirm button"));
      const Ref<GameObject> label = HintItem(std::string(rp::kCommitItem) + "/" + std::string(rp::kItemLabelName));
      const Ref<platform::Text> text = label == nullptr ? nullptr : label->GetComponent<platform::Text>();
      // A missing label is treated like one that doesn't show the done text, so the button is
      // pressed in both cases.
      if (text == nullptr || text->text() != rp::kCommitDoneText) {
        AWAIT(Press(run, std::string(rp::kConfirmActionButton)));
        // Confirming may add an entry of its own. It is accepted only when the match is exactly
        // one ahead.
        if (HistoryCount(*controller) == expectedHistoryCount() + 1) ++expectedHistoryCount();
      }
    }
  }
  // With 5 expected before the move, the tap makes it 6 and a following pass or empty line makes
  // it 7.
  if (run->reader.nextIsPassOrEmpty) ++expectedHistoryCount();
  AWAIT(Until(run, [this] { return expectedHistoryCount() == HistoryCount(*controller) && controller->turnStepDone; },
              "the move"));
}

// Plays a move of several cells in one of eight fixed layouts. The table says where the cells
// stand in the line, which cards may use the layout and which of them must commit at the end.
IEnumerator GameRecordReplayer::MoveChain(std::shared_ptr<Run> run, int chain, std::string v) {
  struct Shape {
    std::vector<int> cards;
    // Offsets of the cell names in the order they are tapped. The starting cell at 0 is not listed
    // because it picks the worker.
    std::vector<std::size_t> taps;
    std::vector<int> commit;
  };
  // Index 0 is a filler, so chain must be from 1 to 8. Chain 1 taps the cells at characters 4 and
  // 8; cards 16, 17 and 19 then commit, while card 2 is finished after the second tap.
  static const Shape kShapes[9] = {
      {},
      {{2, 16, 17, 19}, {4, 8}, {16, 17, 19}},
      {{16, 17, 19}, {4, 8, 12}, {16}},
      {{16, 17}, {4, 8, 12, 20, 28}, {16, 17}},
      {{16, 17}, {4, 8, 12, 20, 24}, {16}},
      {{16}, {4, 12, 20}, {16}},
      {{16}, {4, 8, 16, 20}, {16}},
      {{16, 17}, {4, 8, 12, 16, 20}, {16, 17}},
      {{16, 17}, {4, 8, 12, 16}, {16, 17}},
  };
  const Shape& shape = kShapes[chain];
  AWAIT(Until(run, [this] { return MatchPlayer(*controller) == controller->Turn().currentPlayer + 1; }, "the turn"));
  GameManager& gm = *controller;
  RecordContext ctx = RecordContext::FromController(gm);
  // find and rfind differ only when the separator occurs at least twice, that is, when the worker
  // moves more than once. Card 19 has to press the chain button before that.
  if ((chain == 1 || chain == 2) && IsCard(ctx.playerToMoveCard, 19) && v.find(rec::kMoveSeparator) != v.rfind(rec::kMoveSeparator)) {
    AWAIT(Press(run, std::string(rp::kChainButton)));
    co_yield platform::WaitForSeconds(2.0f);
    if (controller == nullptr) co_return;
  }
  auto inSet = [](const std::vector<int>& set, std::string_view card) {
    for (int k : set) {
      if (IsCard(card, k)) return true;
    }
    return false;
  };
  // Read afresh because the button press and the pause may have changed the state that the first
  // context was taken from.
  ctx = RecordContext::FromController(*controller);
  if (!inSet(shape.cards, ctx.currentPlayerCard)) co_return;
  GameManager& g = *controller;
  const auto [x0, y0] = Board(Sub(v, 0, 2));
  replay_input::PickWorkerAt(g, x0, y0);
  if (run->armed) {
    run->armed = false;
    ++expectedHistoryCount();
    g.ArmSecondMove(false);
    co_yield platform::WaitForSeconds(2.0f);
    if (controller == nullptr) co_return;
  }
  for (std::size_t k = 0; k < shape.taps.size(); ++k) {
    // The first tap is made at once; each later one waits until the controller has finished the
    // step before it.
    if (k > 0) AWAIT(Until(run, [this] { return controller->turnStepDone; }, "the chain step"));
    const auto [x, y] = Board(Sub(v, shape.taps[k], 2));
    replay_input::TapCellForNextStep(*controller, x, y);
    // However many cells it has, the chain is one history entry.
    if (k == 0) ++expectedHistoryCount();
  }
  if (inSet(shape.commit, ctx.currentPlayerCard)) {
    AWAIT(Until(run, [this] { return controller->turnStepDone; }, "the chain step"));
    replay_input::CommitWithoutCell(*controller);
  }
  AWAIT(Until(run, [this] { return expectedHistoryCount() == HistoryCount(*controller) && controller->turnStepDone; },
              "the chain"));
}

// Handles chains of any length for card 17, where MoveChain has fixed layouts. The line is cut
// into cells at its '>' characters and each cell after the first is tapped.
IEnumerator GameRecordReplayer::SplitChain(std::shared_ptr<Run> run, std::string v) {
  AWAIT(Until(run, [this] { return MatchPlayer(*controller) == controller->Turn().currentPlayer + 1; }, "the turn"));
  if (!IsCard(RecordContext::FromController(*controller).currentPlayerCard, 17)) co_return;
  GameManager& g = *controller;
  const auto [x0, y0] = Board(Sub(v, 0, 2));
  replay_input::PickWorker(g, GameManager::GetWorkerIndexAt(g.Board().players, x0, y0));
  if (run->armed) {
    run->armed = false;
    ++expectedHistoryCount();
    g.ArmSecondMove(false);
    co_yield platform::WaitForSeconds(2.0f);
    if (controller == nullptr) co_return;
  }
  std::string text;
  for (char ch : v) {
    // Marks are dropped first so that each piece begins with its cell name, as only its first two
    // characters are read.
    if (std::string_view(&ch, 1) != rec::kMark) text += ch;
  }
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // Cuts a1>b2>c3 into a1, b2 and c3; the push after the loop adds the last one. The loop below
  // starts at 1, since a1 has already served to pick the worker.
  for (std::size_t at; (at = text.find('>', start)) != std::string::npos; start = at + 1) pieces.push_back(text.substr(start, at - start));
  pieces.push_back(text.substr(start));
  ++expectedHistoryCount();
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    const auto [x, y] = Board(Sub(pieces[k], 0, 2));
    replay_input::TapCellForNextStep(*controller, x, y);
    // Waits after the last tap too, so the commit finds the controller done with its step.
    AWAIT(Until(run, [this] { return controller->turnStepDone; }, "the chain step"));
  }
  replay_input::CommitWithoutCell(*controller);
  AWAIT(Until(run, [this] { return expectedHistoryCount() == HistoryCount(*controller) && controller->turnStepDone; },
              "the chain"));
}

// Plays a build whose cell follows a five-character prefix. Detail in the line, the line ahead and
// the current card decide which worker is selected and which special move, toggle or button has to
// come before the tap.
IEnumerator GameRecordReplayer::PrefixedCell(std::shared_ptr<Run> run, std::string v) {
  GameManager& gm = *controller;
  GameRecordReader& reader = run->reader;
  const std::string c5 = Sub(v, 5, 2);
  RecordContext ctx = RecordContext::FromController(gm);
  if (IsCard(ctx.currentPlayerCard, 22) && run->allWorkersMode) gm.HighlightAllWorkers(false);
  const std::string& ahead = reader.lookAheadText;
  // Sixteen characters is just enough for a worker's cell at 14 and 15, the place where the detail
  // branch below reads it.
  const bool aheadQ = ahead.size() == 16 && (ahead.rfind(rec::kPrefixQ1, 0) == 0 || ahead.rfind(rec::kPrefixQ2, 0) == 0) &&
                      ahead.find(rec::kDetailMarker) != std::string::npos;
  if (gm.Turn().currentPlayer != kNone && reader.turnStartLine && aheadQ) {
    AWAIT(Press(run, std::string(rp::kSecondWorkerButton)));
    co_yield platform::WaitForSeconds(2.0f);
    if (controller == nullptr) co_return;
  }
  if (v.find(rec::kDetailMarker) != std::string::npos) {
    // A line with detail names the building worker by its cell. That worker is selected before the
    // tap, and cards 29 and 10 are also told to build with it first.
    const auto [x2, y2] = Board(Sub(v, 14, 2));
    const int w = GameManager::GetWorkerIndexAt(controller->Board().players, x2, y2);
    const int p = controller->Turn().currentPlayer;
    if (p >= 0 && w >= 0 && controller->Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w)) &&
        !controller->IsInputBlocked(false)) {
      controller->Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]->SelectWorker(true);
    }
    co_yield platform::WaitForSeconds(2.0f);
    if (controller == nullptr) co_return;
    ctx = RecordContext::FromController(*controller);
    if (IsCard(ctx.currentPlayerCard, 29) || IsCard(ctx.currentPlayerCard, 10)) {
      replay_input::BuildFirstWith(*controller, w);
    }
  }
  GameManager& g = *controller;
  ctx = RecordContext::FromController(g);
  // These coordinates run from 0 to 4 and index heights directly; the tap further down uses the
  // centred ones from Board. A cell off the board counts as height 0.
  const platform::Vector2 cell = GameManager::NotationToCell(c5);
  const int cx = static_cast<int>(cell.x), cy = static_cast<int>(cell.y);
  const int height = cx >= 0 && cx < 5 && cy >= 0 && cy < 5 ? g.Board().heights[cx][cy] : 0;
  if (g.Turn().currentPlayer != kNone && IsCard(ctx.currentPlayerCard, 20) && v.rfind(rec::kPrefixQ2, 0) == 0) {
    bool nextTo = false;
    const PlayerState* p = g.Turn().currentPlayer < static_cast<int>(g.Board().players.size())
                               ? &g.Board().players[static_cast<std::size_t>(g.Turn().currentPlayer)]
                               : nullptr;
    const int w = g.Turn().selectedWorker;
    if (p != nullptr && w >= 0 && p->HasWorkerInSlot(static_cast<std::size_t>(w))) {
      const Worker& worker = *p->workers[static_cast<std::size_t>(w)];
      // Worker positions are centred, so 2 is added before comparing: cellX -1 becomes 1 and is
      // next to cx 2. Diagonal neighbours count as well.
      nextTo = std::abs(worker.cellX + 2 - cx) <= 1 && std::abs(worker.cellY + 2 - cy) <= 1;
    }
    // The special move is needed unless an ordinary build can do it. Height 4 never starts it;
    // height 3 starts it only when the worker is not beside the cell; lower cells always do.
    if (!(height >= 4 || (height == 3 && nextTo))) g.StartSpecialMove(false);
  }
  if (IsCard(ctx.currentPlayerCard, 3) && v.rfind(rec::kPrefixQ2, 0) == 0 && height <= 2) {
    if (const Ref<GameObject> t = HintItem(rp::kHintToggleName); t != nullptr) {
      // Switched on before the tap, so that it is already set when the controller handles the
      // build.
      if (const Ref<platform::Toggle> toggle = t->GetComponent<platform::Toggle>(); toggle != nullptr) toggle->set_isOn(true);
    }
  }
  const auto [x, y] = Board(c5);
  replay_input::TapCell(g, x, y);
  ++expectedHistoryCount();
  if (IsCard(ctx.currentPlayerCard, 25)) {
    AWAIT(Until(run, [this] { return controller->cellSelectionDone; }, "the cell selection"));
    co_yield platform::WaitForSeconds(2.0f);
    if (controller == nullptr) co_return;
    const RecordContext now = RecordContext::FromController(*controller);
    const int p = controller->Turn().currentPlayer, w = controller->Turn().selectedWorker;
    // Card and worker are checked again after the pause. Only if card 25 is still current and its
    // worker has the expected tag is the card's further action declined; otherwise nothing is left
    // to decline.
    if (IsCard(now.currentPlayerCard, 25) && p >= 0 && w >= 0 &&
        controller->Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w)) &&
        controller->Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]->stateTag ==
            rp::kWorkerKindText) {
      controller->DeclineCardAction(false);
    }
  }
  AWAIT(Until(run, [this] { return expectedHistoryCount() == HistoryCount(*controller) && controller->cellSelectionDone; },
              "the build"));
  if (run->waitAfterMove) {
    co_yield platform::WaitForSeconds(2.0f);
    run->waitAfterMove = false;
  }
}

// The behaviour is switched before the label is looked up, so a missing label or text changes only
// what is displayed.
void GameRecordReplayer::ToggleMode() {
  if (controller == nullptr) return;
  GameManager& gm = *controller;
  const bool online = replay_input::ToggleOnlineBehaviour(gm);
  const Ref<GameObject> label = UiChild(rp::kStatusLabelName);
  if (label == nullptr || label->transform()->childCount() == 0) return;
  const Ref<platform::Text> text = label->transform()->GetChild(0)->gameObject()->GetComponent<platform::Text>();
  if (text == nullptr) return;
  text->set_text(std::string(rp::kStatusPrefix) + std::string(online ? rp::kOnlineWord : rp::kOfflineWord) +
                 std::string(rp::kStatusClosing));
}

void GameRecordReplayer::TogglePlayerFlag() {
  if (controller == nullptr) return;
  GameManager& gm = *controller;
  const bool placement = gm.Turn().currentPlayer == kNone;
  int i = 0;
  // The player comes from a different source in each phase: the placement index before the first
  // turn, the controller during a pending hand-over, otherwise the match. Without a match the last
  // gives 0 - 1 = -1, which the range test turns away.
  if (placement) {
    i = gm.GetPlacementPlayerIndex();
  } else if (gm.turnHandOverPending) {
    i = gm.Turn().currentPlayer;
  } else {
    i = MatchPlayer(gm) - 1;
  }
  if (i < 0 || i >= static_cast<int>(gm.Board().players.size())) return;
  const bool computer = replay_input::TogglePlayerKind(gm, i);
  // The stored key counts players from one, so index 0 is saved with a 1 between prefix and
  // suffix.
  const std::string key = std::string(rp::kPlayerTypeKeyPrefix) + std::to_string(i + 1) + std::string(rp::kPlayerTypeKeySuffix);
  if (!computer) {
    app::ProtectedPrefs::SetString(key, std::string(rp::kHumanValue));
    return;
  }
  int strength = 0;
  if (const Ref<GameObject> s = UiChild(rp::kStrengthSliderName); s != nullptr) {
    if (const Ref<platform::Slider> slider = s->GetComponent<platform::Slider>(); slider != nullptr) {
      // The cast drops the fraction, so 3.7 is stored as 3. Without a slider the strength stays 0.
      strength = static_cast<int>(slider->value());
    }
  }
  // The value for a computer player begins with the same text as the key's suffix, followed by the
  // strength; a human player has a fixed value without a number.
  app::ProtectedPrefs::SetString(key, std::string(rp::kPlayerTypeKeySuffix) + std::to_string(strength));
  if (!placement) replay_input::ForgetSavedTurnPlayer(gm);
}

}  // namespace game
