#pragma once
// MatchLobbyController: the older match finder, a component beside a network
// manager that drives its match service from stored settings: a public
// search by rating among matches of the player count, a create on request
// (two or three players), a list of the open matches into settings for a
// lobby screen, a join of the entry that screen selected, and a plain host.
// Each list is asked for once and waited for; nothing is sent every frame.
#include <string>

#include "platform/net/network_manager.h"

namespace game {

class MatchLobbyController : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::NetworkManager> networkManager;
  std::string publicAddress;
  std::string privateAddress;

  void Awake() override;
  void Update() override;
  static void LockLandscapeNoSleep();
  // The two result callbacks: log the outcome and go back to the menu.
  void OnResultA(bool success);
  void OnResultB(bool success);

  // The name of a lobby match for `players` (2 or 3).
  static std::string MatchName(const std::string& playerName, int players, const std::string& ratingText);

 private:
  bool EnsureMatchMaker();  // false: started now or a match is in hand
  bool RequestList();       // true: the list is here
  void PublicSearch();
  void CreateOnRequest();
  bool ListenBeforeCreate();
  void ListForLobby();
  void JoinSelected();
  bool LeaveCheck(bool online);
  void ReturnStep();
  bool listRequested_ = false;
  bool lobbySceneLoaded_ = false;
};

}  // namespace game
