#pragma once
// One player of the match: its worker pieces, its cards, its name and colour,
// and whether the computer plays it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "game/model/worker.h"

namespace game {

struct PlayerState {
  // One slot per worker (`workersPerPlayer` at start-up); a slot is null
  // until its worker is placed.
  std::vector<platform::Ref<Worker>> workers;
  int workerCount = 0;
  bool isTurnPlayer = false;
  bool won = false;
  bool outFlag = false;
  std::string cardName;
  std::string secondCardName;
  std::string displayName;
  platform::Color colour;
  bool isComputer = false;
  bool computerAtStart = false;
  int rating = 0;  // online only
  bool startFlag = false;  // set by the match start-up; the HUD's side panel waits for it

  bool HasWorkerInSlot(std::size_t slot) const {
    return slot < workers.size() && workers[slot] != nullptr;
  }

  // A colour text of nine digits RRRGGGBBB, each group 0..255, alpha 1.
  // Nothing for any other text (wrong length, a non-digit, a group above 255).
  static std::optional<platform::Color> ParseColour(std::string_view text);
};

}  // namespace game
