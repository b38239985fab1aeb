#pragma once
// The presentation's, hint layout's and match set-up's helpers that only
// the controller's own sources call (presentation.cpp, hint_layout.cpp,
// match_setup.cpp): static functions on the controller, as the nested
// struct has the controller's access. Included only by the sources and
// tests that define or call them.
#include "game/controller/game_manager.h"

namespace game {

struct GameManager::PresentationSteps {
  // Per match: display texts of the current language, hint labels, the
  // scripted moves, then the match start-up routine.
  static void PrepareMatchPresentation(GameManager& gm);
  // Takes the player's workers off the board and marks the player out.
  static void RemovePlayerWorkers(GameManager& gm, int player);
  static void ToggleClaimedCellsMarker(GameManager& gm);
  // Music parameters of the end panel of a won (A) or lost (B) match.
  static void ApplyWonMusic(GameManager& gm);
  static void ApplyLostMusic(GameManager& gm);
  // The placement prompt: who places (and of what kind) and which worker.
  static std::string BuildMoveLogText(GameManager& gm, int player, int number);
  static std::string PlayerKindText(GameManager& gm, int player);
  // The same texts appended to a kept buffer.
  static void AppendMoveLogText(GameManager& gm, std::string& out, int player, int number);
  static void AppendPlayerLabelText(GameManager& gm, std::string& out, int player);
  static void AppendPlayerKindText(GameManager& gm, std::string& out, int player);
  static std::vector<Vector2>& AppendMarkerPoint(GameManager& gm, int x, int y);
  // The match offers a prefixed one-cell action.
  static bool HasPrefixedOneCellAction(const GameManager& gm);
  static platform::Ref<platform::GameObject> CreateCornerIcon(GameManager& gm);
  static platform::Ref<platform::GameObject> CreatePlayerCounterIcon(GameManager& gm, int player, bool fromNetwork);
  static void OnHintToggleChanged(GameManager& gm);
  static void PresentTurnStart(GameManager& gm);
};

}  // namespace game
