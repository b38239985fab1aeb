#pragma once
// Small animated behaviours of the map and its rewards: the flying token that
// may add a refill unit (`OptionSwitcher`), the card reward notice with its
// confetti (`LanguageScaledLabel`, `ConfettiPiece`, `TimedSpawner`), an inert
// scene marker (`SceneMarkerC`) and a reader of named fields
// (`ReflectionInvoker`). Each animated object destroys itself at the end of
// its routine; a spawner runs until it is stopped or its object goes.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/tween/spline.h"
#include "platform/ui/ui.h"

namespace game {

class SetupEntryList;

namespace reward_config {
inline constexpr std::string_view kBurstPrefab = "Effects/TokenBurst";
inline constexpr std::string_view kRefillCounterKey = "RefillCounter";
inline constexpr int kRefillDefault = 10;
inline constexpr int kRefillCapacity = 15;
inline constexpr std::string_view kSavedGameName = "TowersProgress";
// Headlines: the first for a card of the fourth group, the second for any other.
inline constexpr std::string_view kFirstHeadlineFirstLanguage = "A rare card joins you!";
inline constexpr std::string_view kSecondHeadlineFirstLanguage = "A new card joins you!";
inline constexpr std::string_view kFirstHeadlineSecondLanguage = "Eine seltene Karte gehört dir!";
inline constexpr std::string_view kSecondHeadlineSecondLanguage = "Eine neue Karte gehört dir!";
inline constexpr std::string_view kSpawnRoutine = "SpawnRoutine";
inline constexpr int kPerBurst = 5;
inline constexpr float kBurstGap = 0.2f;
inline constexpr float kCyclePause = 3.0f;
}  // namespace reward_config

class OptionSwitcher : public platform::MonoBehaviour {
 public:
  std::vector<platform::Ref<platform::Sprite>> sprites;
  // The sprite index it shows, and the path and kind of its flight.
  int shownIndex = -1;
  platform::LTSpline flightPath;
  bool rewardFlight = false;

  // Shows sprite `index` (nothing for an index outside the array).
  void ShowIndex(int index);
  void StartRoutine(platform::LTSpline path, bool reward);
  platform::IEnumerator FlightRoutine(platform::LTSpline path, bool reward);

 private:
  platform::Ref<platform::GameObject> SpawnBurst();
};

class TimedSpawner : public platform::MonoBehaviour {
 public:
  TimedSpawner();
  platform::Ref<platform::GameObject> prefab;

  void Begin();
  void StopSpawning();
  platform::IEnumerator SpawnRoutine();
};

class LanguageScaledLabel : public platform::MonoBehaviour {
 public:
  LanguageScaledLabel();

  platform::Ref<platform::CanvasGroup> noticeGroup;
  platform::Ref<platform::GameObject> badge;
  platform::Ref<platform::Image> cardImage;
  std::vector<platform::Ref<TimedSpawner>> spawners;
  platform::Ref<platform::Button> closeButton;
  platform::Ref<SetupEntryList> cardList;
  platform::Ref<platform::Text> headlineText;
  // The card the notice was last asked to show.
  std::string shownName;
  std::string firstHeadline = std::string(reward_config::kFirstHeadlineFirstLanguage);
  std::string secondHeadline = std::string(reward_config::kSecondHeadlineFirstLanguage);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void ShowCardNotice(std::string cardName);
  void Close();
  platform::IEnumerator ShowRoutine(std::string cardName);
  platform::IEnumerator CloseRoutine();

 private:
  void ChooseHeadlines();
  std::string initialFirst_ = firstHeadline;
  std::string initialSecond_ = secondHeadline;
};

class ConfettiPiece : public platform::MonoBehaviour {
 public:
  void Start() override;
  platform::IEnumerator FlyRoutine();
  // What the start drew (for tests): distance, angle in degrees, duration.
  float distance = 0, angle = 0, duration = 0;
};

// A scene marker without behaviour.
class SceneMarkerC : public platform::MonoBehaviour {
 public:
  void Start() override {}
  void Update() override {}
};

// The text of a named public field of an object of the fixed type. C++ has
// no field reflection, so the fixed type lists its readable fields in a
// table; an empty name, an unknown field or an object of another type gives
// the empty text.
class ReflectionInvoker {
 public:
  using Reader = std::function<std::string(const platform::Object&)>;
  static constexpr std::string_view kTypeName = "OptionSwitcher";
  static std::string GetFieldText(const platform::Object* target, std::string_view fieldName);
  static const std::map<std::string, Reader, std::less<>>& Fields();
};

}  // namespace game
