// The generators of the phases that are not plain move or build phases. The
// worker placement is the one every game needs.
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace rules {

namespace {
std::size_t U(int v) { return static_cast<std::size_t>(v); }
}  // namespace

void GameState::AddPlacements(int p) {
  const PowerDefinition& d = PowerOf(p);
  const KeyTables& keys = *Keys;
  const std::int64_t base = PositionKey ^ SideToggle();
  const std::int64_t* workerKeys = keys.WorkerKeys[U(CurrentPlayer)].data();
  auto place = [&](int c) {
    LegalActions.push_back(Pool().Make<PlaceWorkerAction>(base ^ workerKeys[c], c, nullptr));
  };
  auto free = [&](int c) { return !CellCodec::HasWorker(Cells[U(c)]); };
  const WorkerRow& row = WorkerCells[U(p)];
  int second = d.SecondFlags();
  if ((second & 0x6) != 0) {
    int q = (second & 0x4) != 0 ? row[0] : -1;
    for (int c = 0; c < KeyTables::kCells; ++c) {
      if (!free(c) || !BoardTables::IsEdge[U(c)]) continue;
      if (q != -1 && !BoardTables::OppositeEdge[U(q)][U(c)]) continue;
      place(c);
    }
    return;
  }
  if (d.Id() == 54) {
    int n = row.FirstFree();
    if (n >= 2) {
      for (int c : BoardTables::Neighbours[U(row[n & 1])]) {
        if (free(c)) place(c);
      }
      return;
    }
  }
  for (int c = 0; c < KeyTables::kCells; ++c) {
    if (free(c)) place(c);
  }
}

}  // namespace rules
