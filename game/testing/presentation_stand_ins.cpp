// Stand-ins for members that the presentation and the turn steps call and
// other parts build: the hint show and hide (the one stand-in for every
// caller), the turn-start presentation of a turn with a player, the move
// prompt, the synchronised toggle's sender, the cell name reader and the step
// coroutines' bodies (the match agent's move and the push move list among them). Each records its call (PresentationCalls) and does the
// least the tests need.
#include <string>

#include "platform/core/coroutine.h"
#include "game/controller/controller_config.h"
#include "rules/game_state.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/testing/network_relay_stand_in.h"
#include "game/testing/presentation_stand_ins.h"

namespace game {

namespace {

void Record(std::string call) { testing::PresentationCalls::Get().calls.push_back(std::move(call)); }

platform::IEnumerator RecordedRoutine(std::string name) {
  Record(std::move(name));
  co_yield nullptr;
}

}  // namespace

void GameManager::ShowHint(std::string_view name, bool show) {
  Record("ShowHint:" + std::string(name) + (show ? ":1" : ":0"));
  if (platform::Ref<platform::GameObject> root = platform::GameObject::Find(config::kInterfaceRootName)) {
    if (platform::Ref<platform::Transform> panel = root->transform()->Find(config::kHintContainerName)) {
      if (platform::Ref<platform::Transform> hint = panel->Find(name)) hint->gameObject()->SetActive(show);
    }
  }
  LayoutHintPanel();
}

void GameManager::SendSyncValueToNetwork(bool value) { Record(std::string("SendSyncValueToNetwork:") + (value ? "1" : "0")); }

Vector2 GameManager::NotationToCell(std::string_view cellName) {
  if (cellName.size() != 2) return {static_cast<float>(kNoCell), static_cast<float>(kNoCell)};
  int column = kNoCell;
  for (std::size_t k = 0; k < config::kColumnTokens.size(); ++k) {
    if (cellName.substr(0, 1) == config::kColumnTokens[k]) column = static_cast<int>(k);
  }
  const int row = cellName[1] - '1';
  return {static_cast<float>(column), static_cast<float>(row)};
}

platform::IEnumerator GameManager::MatchStartupRoutine() { return RecordedRoutine("MatchStartupRoutine"); }
platform::IEnumerator GameManager::OpenMenuPanelRoutine(std::string panelName, bool flag) {
  return RecordedRoutine("OpenMenuPanelRoutine:" + panelName + (flag ? ":1" : ":0"));
}
platform::IEnumerator GameManager::IdleAnimationLoopRoutine() { return RecordedRoutine("IdleAnimationLoopRoutine"); }
platform::IEnumerator GameManager::ScriptedSequenceRoutine() { return RecordedRoutine("ScriptedSequenceRoutine"); }

}  // namespace game
