#pragma once
// Drives the real match scene as a person does: the scene loaded by its
// builder, taps through the camera on cells and workers, frames stepped
// until input is free. Reads what the match holds to choose legal taps. The
// game program's scripted play and the scene tests use it.
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace match {
class GameMatch;
}

namespace game {
class GameManager;
}

namespace game::scenes {

class MatchSceneDriver {
 public:
  struct Cell {
    int x;
    int y;
  };

  // Stores the settings a set-up screen leaves for an offline match of
  // people on this device (no cards unless given).
  static void StoreOfflineMatchSettings(const std::string& card1 = "", const std::string& card2 = "");
  // A match of three people: the count and the third player's name and
  // colour, after StoreOfflineMatchSettings.
  static void StoreThirdPlayer();
  // Makes player `number` (1 or 2) the computer at the given mode.
  static void StoreComputerPlayer(int number, const std::string& mode);
  // Loads the match scene, finds its controller and waits for its first
  // match to await the placements; false when that does not happen.
  bool Load();
  // The same for a match scene that is already loaded.
  bool Attach();
  // Finds the loaded scene's controller without waiting for anything.
  bool Find();
  GameManager& gm() { return *gm_; }
  match::GameMatch& match();

  // Frames until input is free and no turn change is pending (bounded);
  // false also once the controller is gone.
  bool Settle(int maxFrames = 900);
  // Whether the controller is gone (its scene was left): the driver's waits
  // and reads of it stop, with kGoneText as the reason.
  bool Gone() const { return gm_ == nullptr; }
  static constexpr std::string_view kGoneText = "the match's controller is gone (its scene was left)";
  // What holds input, for failure messages.
  std::string Holding();
  // The match's legal texts and history; none once the controller is gone.
  std::vector<std::string> LegalTexts();
  std::vector<std::string> History();

  void TapScreen(platform::Vector2 point);
  // A tap on the middle of an interface object (false when it is not one).
  bool TapInterface(const platform::Ref<platform::GameObject>& object);
  // A tap where the camera sees the cell's top unhidden.
  void TapCellTop(Cell c);
  void TapWorker(int player, int worker);
  int WorkerOn(int player, Cell c);
  static Cell CellOf(const std::string& notation);

  // Places every worker by taps on cells the rules engine offers; false
  // (with a reason) when a tap places nothing.
  bool PlaceByTaps(std::mt19937& random, std::string& why);
  // One worker of the player to place, placed by a tap on a cell the rules
  // engine offers; false (with a reason) when the tap places nothing.
  bool PlaceOneByTaps(std::mt19937& random, std::string& why);
  // One turn by taps (a winning move when there is one, then a build);
  // false when the match is over or a tap did nothing (why says which).
  bool TurnByTaps(std::mt19937& random, std::string& why);
  // A person's move by taps (the worker, then its target), the build left
  // for later; the workers are placed first when that is still due. False
  // (with a reason) when no move is played.
  bool MoveByTaps(std::mt19937& random, std::string& why);
  // One tap of the tutorial's guided play, where a person taps what the
  // guide shows: the worker under its marker, the cell under its indicator
  // or the cell it makes glow red. False (with a reason) when the guide shows
  // nothing to tap or the tap neither picks the worker nor plays a text.
  bool TapGuided(std::string& why);
  // Whether every worker has been placed.
  bool Placed();
  // Waits for the computer's turn to be played (bounded); false when it
  // does not end.
  bool ComputerTurn(std::string& why, int maxFrames = 20000);
  // From now on the people's steps are those a search of the given level
  // (match::AiLevel; -1: random legal steps) finds, tapped as before. The
  // search is bounded by the level's depth only (kTimedLevelDepth for a
  // level limited by time), so the choice does not depend on the machine's
  // load.
  static constexpr int kTimedLevelDepth = 7;
  void UseSearch(int level) { searchLevel_ = level; }
  // Whether the match offers only a card's own steps, no worker's move among
  // them (a token walked to its cell and set there, a set-up choice and its
  // "done", a direction named after a build): a turn's taps start from a
  // move, so these are clicked one at a time as NextPersonTap finds them.
  bool CardStepsOnly();
  // One click of such a step where a person sees it; false when none is found.
  bool ClickCardStep(std::mt19937& random);
  // A run of card steps is bounded by this many clicks (a token's walk takes
  // a few, a choice one or two).
  static constexpr int kCardStepClicks = 400;
  // Plays the match to its end: taps for people (a card's own steps among
  // them), waits for the computer. Returns the number of turns, or -1 with
  // why set when it stalls.
  int PlayToTheEnd(std::mt19937& random, std::string& why, int maxTurns = 200);
  // Whether the presented board (heights, worker cells) is the match's: each
  // player's pieces on the board are the match's workers in play, in order
  // (a worker taken off leaves a gap in the match's slots only).
  bool BoardIsTheMatchs(std::string& why);

  // The next tap a person makes in the match, not made: where (a screen
  // point where the camera sees the cell's top or the worker) and what it is
  // for ("place c3", "worker b2", "move b2->c3", "build blok:c4"). Nothing
  // while no person's step is due: input blocked, the computer to move, the
  // match decided. The step chosen (the highest climb, drawn by the seed
  // among equals) stays the same until the match holds another text, so a tap made
  // a few frames late still serves it. A first step held on the board (a
  // move that may go on over several cells: the walking cards, the two-step
  // card, the edge walker) is walked on to the planned move's next cell, or
  // ended there by the end-step button. A build named for a worker after
  // both moves, with the selection resting on that worker in its move state,
  // is entered by a click on the other worker, then on the builder and the
  // cell. For a program that taps from outside.
  struct Tap {
    platform::Vector2 at;
    std::string what;
  };
  std::optional<Tap> NextPersonTap(std::mt19937& random);
  // The match opens with a direction for the player the rules name (the
  // rules match's player to move, 0-based; -1 when none is due): a tap on
  // one of the eight cells around the centre chooses it.
  int DirectionChooser();
  // Before the placements the holder of the area token's card confirms
  // where it stands: that player (0-based) while its confirm button shows,
  // else -1. NextPersonTap asks for the button.
  int AreaTokenHolder();
  // After the placements the holder of the cell token's card walks the
  // token one free cell at a time to a cell the rules engine offers and
  // sets it there by its button: that player (0-based) while the token
  // shows on this device and the rules engine waits for it, else -1.
  // NextPersonTap asks for the clicks.
  int CellTokenHolder();
  // Grows whenever the walked token stands on another cell: a walk's clicks
  // are taken though the match holds no new step.
  int TokenSteps() const { return tokenSteps_; }
  // How often NextPersonTap found no click for its planned step while the
  // person was on turn and drew another one.
  int Redraws() const { return redraws_; }
  // The next NextPersonTap draws its step anew.
  void ForgetPlannedTap() {
    planned_.clear();
    cardPlanned_ = false;
    cardDecidedAt_ = static_cast<std::size_t>(-1);
  }
  // The planned step's clicks did not bring it about: the step is drawn
  // anew among the others offered, until the match takes a step.
  void SkipPlannedTap() {
    if (!planned_.empty()) skipped_.push_back(planned_);
    ForgetPlannedTap();
  }

  // A person who plays the card's own steps: where the rules engine offers
  // one (a dome below the top level, a build before the move, a worker
  // brought in, a second build, a token, a step that swaps, pushes or pulls
  // an opposing worker, a move of an opposing worker, a card word), it is
  // chosen before a plain step three times in four, and NextPersonTap gives
  // each of its clicks in turn: the card's button where the screen shows
  // it, the worker, the cell. Nothing of it is played by name.
  bool powers = false;
  // A careful person: each turn avoids a move and build after which the
  // opponent wins at once, and climbs where it can (still drawn by the seed
  // among equals). Off: any legal move and build, a winning move first.
  // With a search in use (UseSearch) the searched move is kept, its build
  // left to the search, unless every build after it leaves the opponent a
  // win at once or a turn later whatever this player does.
  bool careful = false;
  // Online a tap's text reaches the match once the host has echoed it, and
  // the hand-over to the other seat is presented by the other device: each
  // tap waits for its text (bounded), and a pending hand-over does not hold
  // this device's input.
  bool online = false;

 private:
  // One of `options` (legal texts of the same kind): the searched step when
  // a search is in use and it is among them, else one drawn at random.
  std::string Choose(const std::vector<std::string>& options, std::mt19937& random);
  // After a tap: the match holds `count` texts (online, once echoed; else
  // once input is free again).
  bool Played(std::size_t count);
  // After a tap: the match holds `count` texts, `tapAgain` made once more
  // where the first tap did not bring them. Offline the tap is made again
  // once input is free; online whenever the controller shows no sign of the
  // last tap (no text, nothing pending, held or on its way, input free) for
  // kNoSignFrames frames, kTapTries taps in all.
  bool PlayedTappingAgain(std::size_t count, const std::function<void()>& tapAgain);
  // Online: the controller holds the last tap or cannot take one now.
  bool TapInHand();
  static constexpr int kNoSignFrames = 60;
  static constexpr int kTapTries = 4;
  // Frames a tap's text may take to come back online (paced).
  static constexpr int kEchoFrames = 3000;
  // The presented board is the match's (online, once its step is shown).
  bool BoardShown(std::string& why);

  // The careful choice of a move (among `moves`) and its build.
  void ChooseCarefully(std::mt19937& random, const std::vector<std::string>& moves, std::string& move,
                       std::string& build);
  // Where a click taps the piece (a part of it the camera shows), if anywhere.
  std::optional<platform::Vector2> WorkerSeenAt(int player, int worker);
  // The next click of a card's own step (see `powers`), if one is offered
  // or planned.
  std::optional<Tap> CardStepTap(std::mt19937& random);
  // The next click of the cell token's walk (see CellTokenHolder).
  std::optional<Tap> CellTokenTap(std::mt19937& random);
  // NextPersonTap's one look, without the bound on looks in vain.
  std::optional<Tap> PersonTapNow(std::mt19937& random);
  // The middle of the shown interface control of that name (under the
  // match canvas), if it shows and takes taps.
  std::optional<platform::Vector2> ControlAt(std::string_view name);
  // The moves whose worker the player to move can see (all of them when it
  // sees none).
  std::vector<std::string> MovesOfSeenWorkers(const std::vector<std::string>& moves);
  platform::Ref<GameManager> gm_;
  int searchLevel_ = -1;
  // Whether the last Choose took the search's step.
  bool searched_ = false;
  // NextPersonTap's chosen step, and the history length it was chosen at.
  std::string planned_;
  std::size_t plannedAt_ = 0;
  // The rules match the plan was made in.
  const void* plannedFor_ = nullptr;
  // Steps left by SkipPlannedTap at that history length.
  std::vector<std::string> skipped_;
  // Whether the planned step is a card's own (see `powers`), and the
  // history length it was chosen at.
  bool cardPlanned_ = false;
  std::size_t cardDecidedAt_ = static_cast<std::size_t>(-1);
  // Frames a planned card step has waited for its control to show.
  int cardWaits_ = 0;
  // Looks in a row that found no click while the person was on turn, and
  // the bound after which the step is drawn anew (beyond the card step's
  // own wait for its control).
  static constexpr int kLooksBeforeRedraw = 400;
  int lookedInVain_ = 0;
  int redraws_ = 0;
  // The cell the walked token was last seen on, and the walk's steps.
  Cell tokenSeenOn_{kNoTokenCell, kNoTokenCell};
  int tokenSteps_ = 0;
  static constexpr int kNoTokenCell = -10;
};

}  // namespace game::scenes
