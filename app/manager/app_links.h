#pragma once
// What the application manager needs of the layers above it, as narrow
// interfaces that those layers fill at start-up. The application layer stands
// on the engine layer only; the match layer (self-play, the device benchmark,
// developer games) and the match scene (its controller, the quit panel, the
// menu screens' open flags) register themselves here. Without a registration
// the manager does without: no benchmark figure, no developer games, a match
// controller that does not exist, every menu panel closed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One game of the rules half, as the self-tests and developer games drive it.
class MatchHandle {
 public:
  virtual ~MatchHandle() = default;
  // Starts a game. `agentKind` 0 or 1; `level` -1 for no level; empty power
  // names mean none.
  virtual void NewGameDefault(int agentKind, int level, int maxDepth, const std::string& power1,
                              const std::string& power2, double agentTime) = 0;
  // Plays a legal-move text; an illegal text throws and changes nothing.
  virtual void PlayMove(const std::string& text) = 0;
  virtual std::vector<std::string> LegalMoveTexts() = 0;
  // The agent's choice; nothing when it gives no move.
  virtual std::optional<std::string> RequestAgentMove() = 0;
  // The snapshot's winner code: 0 while the game goes on.
  virtual int WinnerCode() = 0;
  virtual std::string StatusText() = 0;
  // The description text of the current rules state.
  virtual std::string StateDescription() = 0;
  virtual int CurrentPlayer() = 0;
  virtual std::vector<std::string> History() = 0;
  // The steps after which a partial move text goes on, for the player.
  virtual std::vector<std::string> ContinuingSteps(int player, const std::string& partial) = 0;
  virtual std::vector<std::string> PickRandomPowerPair(const std::string& filter, int seed, double lo,
                                                       double hi) = 0;
};

struct MatchLayerLink {
  std::function<std::unique_ptr<MatchHandle>()> newMatch;
  // The device benchmark: moves per second of the agent kind over `games`
  // sample games at `depth`, one power for both players. Runs on the
  // benchmark thread, so it must not touch engine objects. A negative or
  // non-finite figure means no game was kept.
  std::function<double(int agentKind, int games, int depth, const std::string& power)> runBenchmark;
};

// The match controller of a loaded match scene.
class MatchControllerLink {
 public:
  virtual ~MatchControllerLink() = default;
  virtual bool isOnline() const = 0;
  // The local relay exists (online play).
  virtual bool hasLocalRelay() const = 0;
  virtual int localPlayer() const = 0;
  // Tells the host that this seat leaves.
  virtual void SendPlayerLeft(int seat) = 0;
  virtual void FlushMatchLog() = 0;
  virtual void SetAuxSwitchC(bool on) = 0;
  // Flushes and closes the computer opponent's debug log when its
  // configuration has the log switched on.
  virtual void CloseAiDebugLogIfOn() = 0;
};

// The menu-side screens and panels the manager asks about.
struct MenuLink {
  std::function<bool()> titleIntroFinished;
  std::function<bool()> anyMenuPanelOpen;  // settings, sliding or sound panel
  std::function<void()> closeSettingsScreen;
  // Shows the named language child of a quit panel made from the prefab.
  std::function<void(const std::string& childName)> popInQuitPanel;
  // Save data: switch the saved-values sync to reading and open the saved game.
  std::function<void()> openSavedGame;
};

// Process-wide registrations (main thread). Setting an empty link removes it.
void SetMatchLayerLink(MatchLayerLink link);
const MatchLayerLink& GetMatchLayerLink();
// Finds the match controller of the loaded scene; null when there is none.
void SetMatchControllerLookup(std::function<MatchControllerLink*()> lookup);
MatchControllerLink* FindMatchController();
void SetMenuLink(MenuLink link);
const MenuLink& GetMenuLink();
// Drops every registration (tests).
void ResetAppLinks();

}  // namespace app
