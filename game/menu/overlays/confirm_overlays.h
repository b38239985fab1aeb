#pragma once
// The three small overlays of the match scene: a pause panel, the leave
// confirmation and the restart confirmation (which spends the map stage's
// cost). Each fades in when it is created, ignores taps once a choice is
// made, and sets the time scale back to 1 on every way out.
#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace game {

class PauseOverlay : public platform::MonoBehaviour {
 public:
  bool busy = false;
  void Start() override;
  void Close();
  platform::IEnumerator CloseRoutine();
};

class LeaveConfirmOverlay : public platform::MonoBehaviour {
 public:
  bool busy = false;
  void Start() override;
  void ConfirmLeave();
  void Decline();
  platform::IEnumerator CloseRoutine();
  platform::IEnumerator LeaveRoutine();
};

class RestartConfirmOverlay : public platform::MonoBehaviour {
 public:
  bool rematch = false;
  bool busy = false;
  void Start() override;
  // A rematch asks its own question.
  void SetRematch(bool value);
  void ConfirmRestart();
  void Decline();
  platform::IEnumerator CloseRoutine();
  platform::IEnumerator SpendRoutine();
};

}  // namespace game
