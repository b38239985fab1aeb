// The controller's ways out to the online relay and the sound system, the
// synchronised integer, and the begin of a match.
#include <string>

#include "classlib/formats.h"
#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "platform/audio/audio.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/online_leave.h"
#include "game/names/network_config.h"
#include "game/controller/match_effects.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/seat_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

std::string S(std::string_view text) { return std::string(text); }

std::string StoredRole() { return app::ProtectedPrefs::GetString(S(config::kNetworkRoleKey)); }

}  // namespace

// Returns false when this device has no relay of its own, so that the caller knows nothing was
// sent. True means that the command was called with the local seat, not that it has arrived.
bool SendLeaveThroughRelay(const GameManager& gm) {
  const platform::Ref<MatchRelay> relay = GameManager::FindMatchRelay();
  if (relay == nullptr) return false;
  relay->CallCmdHandlePlayerLeft(gm.Seats().localPlayer);
  return true;
}

// Has a meaning only once an online match is over; before that, and in a local match, the answer
// is false. It looks through all tagged player objects, not just the relay of this device.
bool OtherPlayerPlaysAgain(const GameManager& gm) {
  if (!gm.Seats().isOnline || !gm.Seats().isGameOver) return false;
  for (const auto& object : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
    const platform::Ref<MatchRelay> relay = object->GetComponent<MatchRelay>();
    if (relay == nullptr) continue;
    if (relay->isServer() && relay->countedForNextMatch) return true;
    // Away from the server the answer comes from the synchronised integer instead of the relay's
    // own mark. With a playerCount of 2, a value of 1 gives true and a value of 2 does not.
    if (!relay->isServer() && gm.SyncedInt() < gm.Scene().playerCount) return true;
  }
  return false;
}

// Returns the first tagged player object whose relay fits the stored role, or null. Tagged objects
// without a relay are passed over, so callers have to expect null whenever the device is not
// connected.
platform::Ref<MatchRelay> GameManager::FindMatchRelay() {
  for (const auto& object : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
    platform::Ref<MatchRelay> relay = object->GetComponent<MatchRelay>();
    if (!relay) continue;
    // The role is read afresh for each test.
    // On the host every player object has a connection to its client; the
    // host's own is the one over the local connection.
    if (StoredRole() == config::kHostRole && relay->isServer() && relay->connectionToClient() != nullptr &&
        relay->connectionToClient()->isLocal())
      return relay;
    // On a client the other person's player object exists too, but it has no connection to the
    // server, so this test leaves the client's own relay.
    if (StoredRole() == config::kClientRole && relay->isClient() && relay->connectionToServer() != nullptr)
      return relay;
  }
  // Also reached when the stored role is neither of the two values, however many relays exist.
  return nullptr;
}

platform::Ref<NetworkRelay> GameManager::FindLocalRelay() {
  const platform::Ref<MatchRelay> relay = FindMatchRelay();
  if (relay == nullptr) return nullptr;
  return relay->AsNetworkRelay();
}

void GameManager::SendClearCellHighlights() {
  platform::Ref<MatchRelay> relay = FindMatchRelay();
  if (!relay) {
    platform::Debug::LogWarning("Clearing the cell highlights on every device: no local relay, nothing sent");
    return;
  }
  relay->CallCmdClearCellHighlights();
}

// Does not play the sound itself: without a relay not even the calling device hears it, and the
// warning is the only trace.
void GameManager::SendPlaySound(const std::string& path) {
  platform::Ref<MatchRelay> relay = FindMatchRelay();
  if (!relay) {
    platform::Debug::LogWarning("Playing \"" + path + "\" on every device: no local relay, nothing sent");
    return;
  }
  relay->CallCmdPlaySoundOneShot(path);
}

void GameManager::PlaySoundOneShot(const std::string& path) {
  using C = app::AppManagerConfig;
  // The switch is read from the backend store directly, while the volume below goes through
  // ProtectedPrefs. Code that writes either value has to use the same way in. Any text other than
  // BoolTrueText means no sound.
  if (app::ProtectedPrefs::Store().Backend().GetString(S(C::SoundSwitchKey)) != C::BoolTrueText) return;
  // The path may come from another device: an event the audio project does
  // not have is refused here rather than failing inside the message handler.
  if (!platform::RuntimeManager::HasEvent(path)) {
    platform::Debug::LogError("No sound event \"" + path + "\": nothing played");
    return;
  }
  platform::EventInstance sound = platform::RuntimeManager::CreateInstance(path);
  // Set before the start, so that no part of the sound is heard at another volume. A volume of 0
  // still creates and starts the event.
  sound.setVolume(app::ProtectedPrefs::GetFloat(S(C::SoundVolumeKey)));
  sound.start();
  // Released at once: the audio system lets a started event play to its end.
  sound.release();
}

int GameManager::SyncedInt() const { return switches.syncedInt; }
// The value has to change through SetSyncVar, which marks bit 1 as dirty. Assigning the field
// directly would leave the other device without the new value.
void GameManager::SetSyncedInt(int value) { SetSyncVar(value, switches.syncedInt, 1u); }

// Returns while the routines it starts are still running. StartCoroutine runs a routine up to its
// first wait at once, so the order of the calls below is the order in which the first steps
// happen.
void GameManager::BeginMatch(bool swapSeats) {
  // The effect flags and speeds are process-wide: an effect cut short in the
  // last scene, or a fast-forward, must not leave this match waiting.
  MatchEffects::ResetForMatch();
  // Emptied before the first routine starts, because the first steps already run inside this
  // method.
  presentation.markerObjects.clear();
  presentation.outcomeCache.clear();
  StartCoroutine(MatchBuildEffects::StopAllEffectParticleLoops());
  StartCoroutine(MatchEffects::DestroyHighlightsAndIndicators());
  StartCoroutine(MatchEffects::FadeOutDomeBounceEffects(true));
  StartCoroutine(MatchEffects::DestroyPairEffects());
  StartCoroutine(MatchEffects::DestroyCandidateHighlightsAndIndicators());
  StartCoroutine(MatchEffects::DestroyNeighbourAndRemovalCellEffects());
  StartCoroutine(MatchEffects::DestroySelectionMarkers());
  StartCoroutine(MatchEffects::DestroyDeniedMoveCellEffects());
  StartCoroutine(MatchEffects::DestroySelectionMarkers());
  StartCoroutine(MatchEffects::DestroySwapCellEffects());
  StartCoroutine(MatchEffects::DestroyLargeAndSunkenPointEffects());
  StartCoroutine(MatchEffects::DestroyHopBurstAndHandOverEffects());
  StartCoroutine(MatchEffects::BurstActionCellMarkers(true));
  StartCoroutine(MatchEffects::DestroyUnusedCleanUpTag());
  StartCoroutine(MatchEffects::DismissAllFloatingLabels());
  StartCoroutine(MatchEffects::DestroyHoldNearPairEffects());
  StartCoroutine(MatchEffects::DestroyAllScreenFollowers());
  StartCoroutine(MatchEffects::FadeOutHighestWorkerMarkers(true));
  StartCoroutine(MatchEffects::FadeOutPointEffects(true));
  StartCoroutine(MatchEffects::BurstForcedApproachMarkers(true));

  // Destroy takes effect at the end of the frame, so the object can still be found during the rest
  // of this method. Having no such object is the normal case.
  if (auto leftover = platform::GameObject::Find(config::kLeftoverObjectName))
    platform::Object::Destroy(leftover);

  const std::string_view noDescent = cards::NoDescentCard;
  // The stored choices count as well as the held cards, because a choice can be stored before any
  // player in the board state has the card.
  const bool noDescentInPlay = GetPlayerIndexWithCard(noDescent) != kNone ||
                               app::ProtectedPrefs::GetString(S(config::kCardKeyFirst)) == noDescent ||
                               app::ProtectedPrefs::GetString(S(config::kCardKeySecond)) == noDescent;
  if (noDescentInPlay) {
    // The marker is only switched off here. When the card is not in play it is left as the scene
    // has it.
    if (auto marker = platform::GameObject::Find(config::kNoDescentObjectName)) marker->SetActive(false);
  }

  // Started last, after the sweeps have taken their first step. The introduction then waits for
  // the board to become quiet before it does its work.
  StartCoroutine(RoutineSteps::MatchIntroRoutine(*this, swapSeats));
}

// The connection may be null, in which case the log line ends in "none". Loading the menu scene
// removes this controller along with the match scene, so nothing may rely on it afterwards.
void GameManager::MatchSteps::OnNetworkSessionEnded(GameManager&, const platform::ConnectionPtr& connection) {
  platform::Debug::Log(S(config::kSessionEndedText) + (connection ? connection->ToString() : "none"));
  platform::SceneManager::LoadScene(S(config::kMenuSceneName));
}

void GameManager::MatchSteps::OnNetworkSessionLost(GameManager&, const platform::ConnectionPtr& connection) {
  platform::Debug::Log(S(config::kSessionLostText) + (connection ? connection->ToString() : "none"));
  platform::SceneManager::LoadScene(S(config::kMenuSceneName));
}

void GameManager::MatchSteps::OnNetworkSessionClosed(GameManager&) {
  platform::Debug::Log(config::kSessionClosedText);
  platform::SceneManager::LoadScene(S(config::kMenuSceneName));
}

// Copies the slider's value into the label once, so 0.25 is shown as "0.25". Nothing is subscribed
// here, so a later change of the slider needs another call.
void GameManager::SetupValuePanel() {
  auto root = platform::GameObject::Find(config::kInterfaceRootName);
  if (!root) {
    platform::Debug::LogWarning("No " + S(config::kInterfaceRootName) + ": the value label stays as it is");
    return;
  }
  auto labelAt = root->transform()->Find(config::kValueLabelName);
  auto sliderAt = root->transform()->Find(config::kValueSliderName);
  // A missing child and a child without the component both end as null, so the single check below
  // covers all four cases.
  auto label = labelAt ? labelAt->gameObject()->GetComponent<platform::Text>() : nullptr;
  auto slider = sliderAt ? sliderAt->gameObject()->GetComponent<platform::Slider>() : nullptr;
  if (!label || !slider) {
    platform::Debug::LogWarning("The value label or slider is missing: the label stays as it is");
    return;
  }
  label->set_text(classlib::FormatGeneral(slider->value()));
}

}  // namespace game
