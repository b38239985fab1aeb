#pragma once
// The undo's steps and the worker slot and tagged-object helpers
// (undo.cpp, slots.cpp): static functions on the controller, as the
// nested struct has the controller's access. Included only by the
// sources and tests that define or call them.
#include "game/controller/game_manager.h"

namespace game {

struct GameManager::UndoAndSlots {
  // The relay's undo call: runs the undo only in an online match and only
  // for the player whose turn it takes back. False (logged) when refused.
  static bool ApplyRemoteUndo(GameManager& gm, int seat);
  // Clears the undo's busy flag and every later one, and sets the ready flags.
  static void ClearBusyFlags(GameManager& gm);
  // Steps of the undo.
  static float BuildingHeightOf(const GameManager& gm, int level);
  static int UndoTurnOwner(const GameManager& gm);
  static void UndoTurnBody(GameManager& gm);
  static void FollowHandOverSeat(GameManager& gm);
  static void UndoPlacement(GameManager& gm);
  static void RestoreBoardFromReference(GameManager& gm);
  static void RestoreBuildings(GameManager& gm, const BoardTable<int>& reference);
  static void RebuildMarkers(GameManager& gm);
  static void RemoveWorkerSlot(GameManager& gm, int player, int worker, bool keepObjects = false);
  static void ReturnWorkerPiece(GameManager& gm, int player, int index, int x, int y);
  // Marker removal by cell: dropped markers (lists B), raised markers (lists
  // A; the last player list that lost an entry, -1 when none), named markers.
  static void DestroyTaggedObjectsNear(GameManager& gm, int x, int y, bool destroyObjects);
  static int DestroyTaggedObjectsAt(GameManager& gm, int x, int y, bool destroyObjects);
  static void DestroyTaggedObjectsAtCell(GameManager& gm, int x, int y);
  static void FindTaggedObjectAtCell(GameManager& gm, std::string_view objectName);
  static void AddOneWorkerSlot(GameManager& gm, int player, bool fromNetwork);
  static bool IsValidPlayer(const GameManager& gm, int player);
  // Removes every existing cell object.
  static void RefreshCellMarkers(GameManager& gm);
  static int PlacementSpacingHolderCount(const GameManager& gm);
  static int PlacementSpacingHolderOrNone(const GameManager& gm, int player);
  static bool IsWorkerAtPosition(const GameManager& gm, float x, float y, float z);
};

}  // namespace game
