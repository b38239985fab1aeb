#include "tools/game_app/app_runner.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <ostream>
#include <system_error>

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/localization/localization_setup.h"
#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/menu/menu_config.h"
#include "game/scenes/game_scenes.h"
#include "game/names/scene_names.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/scenes/match_scene_driver.h"
#include "match/game_match.h"
#include "rules/game_state.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/layout_audit.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "tools/app_link/app_match_link.h"
#ifdef TOWERS_HAVE_WINDOW
#include "platform/window/window.h"
#include "game/model/match_links.h"
#include "game/model/busy_flags.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#endif

namespace game_app {
namespace {

// Frames a tap holds the script before its next command, so that two taps
// never fall in one frame.
constexpr int kTapFrames = 2;
// Frames an object must stand still, taking taps, before a click on it is
// asked for.
constexpr int kStillFrames = 3;

std::string ConditionText(const Command& c) {
  switch (c.condition) {
    case Condition::Scene: return "the scene '" + c.name + "'";
    case Condition::Object: return "the object '" + c.name + "'";
    case Condition::Gone: return "the object '" + c.name + "' to be gone";
    case Condition::Text: return "the object '" + c.name + "' to show \"" + c.text + "\"";
    case Condition::Setting: return "the setting '" + c.name + "' to hold \"" + c.text + "\"";
    case Condition::Board: return "the match to hold " + c.name + " moves shown on the board";
    case Condition::Usable: return "the object '" + c.name + "' to take a tap";
  }
  return {};
}

// What the object's text shows a person (in the current language).
bool ObjectText(const platform::Ref<platform::GameObject>& object, std::string& text) {
  if (auto t = object->GetComponentInChildren<platform::Text>()) {
    text = t->shownText();
    return true;
  }
  if (auto t = object->GetComponentInChildren<platform::TMP_Text>()) {
    text = t->shownText();
    return true;
  }
  return false;
}

// The active object a tap names: NAME itself, or for PREFIX*N (PREFIX*: 0)
// the N-th active object whose name begins with PREFIX, in the order the
// scene made them (a list of items named by what they hold).
platform::Ref<platform::GameObject> TapTarget(const std::string& name) {
  const std::size_t star = name.rfind('*');
  if (star == std::string::npos) return platform::GameObject::Find(name);
  const std::string prefix = name.substr(0, star), rest = name.substr(star + 1);
  if (!std::all_of(rest.begin(), rest.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) || rest.size() > 4)
    return nullptr;
  int wanted = rest.empty() ? 0 : std::stoi(rest);
  for (const auto& t : platform::Object::FindObjectsOfType<platform::Transform>()) {
    const auto object = t->gameObject();
    if (object == nullptr || !object->activeInHierarchy() || object->name().rfind(prefix, 0) != 0) continue;
    if (wanted-- == 0) return object;
  }
  return nullptr;
}

// Where a person would tap to hit the object: the middle of an interface
// rectangle (overlay canvases work in screen pixels), or the object's
// position as the main camera sees it.
bool ScreenPointOf(const platform::Ref<platform::GameObject>& object, platform::Vector2& point) {
  if (auto* rect = dynamic_cast<platform::RectTransform*>(object->transform().get())) {
    platform::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    point = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    return true;
  }
  const auto camera = platform::Camera::main();
  if (!camera) return false;
  const platform::Vector3 s = camera->WorldToScreenPoint(object->transform()->position());
  if (s.z <= 0) return false;
  point = {s.x, s.y};
  return true;
}

// A key by its name in any case ("Escape", "escape", "F1") or by its code.
bool KeyOf(const std::string& name, platform::KeyCode& key) {
  key = platform::Input::KeyFromName(classlib::ToLowerInvariant(name));
  if (key != platform::KeyCode::None) return true;
  char* end = nullptr;
  const long code = std::strtol(name.c_str(), &end, 10);
  if (name.empty() || *end != '\0' || code <= 0 || code > 1000) return false;
  key = static_cast<platform::KeyCode>(code);
  return true;
}

// A stored setting as text, whichever kind the screens stored it as: a text
// as it is, a number in its shortest form ("1", "0.5"); empty when absent.
// The typed reads check the entry's kind, so only the stored one answers.
template <class Store>
std::string SettingText(const std::string& key) {
  static const std::string kNone = "\x01";
  const std::string text = Store::GetStringOrDefault(key, kNone);
  if (text != kNone) return text;
  const float number = Store::GetFloatOrDefault(key, std::numeric_limits<float>::quiet_NaN());
  if (!std::isnan(number)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(number));
    return buffer;
  }
  constexpr std::int32_t kNoInt = std::numeric_limits<std::int32_t>::min();
  const std::int32_t whole = Store::GetIntOrDefault(key, kNoInt);
  return whole == kNoInt ? std::string() : std::to_string(whole);
}

// The whole text as a number.
std::optional<double> AsNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A setting holds the expected value: the same text, or two numbers equal
// to a single-precision value's accuracy ("1" and "1.0" alike).
bool SettingHolds(const std::string& value, const std::string& expected) {
  if (value == expected) return true;
  // "LOW..HIGH": a number within that range (a slider set by a click).
  if (const std::size_t dots = expected.find(".."); dots != std::string::npos) {
    const std::optional<double> v = AsNumber(value), low = AsNumber(expected.substr(0, dots)),
                                high = AsNumber(expected.substr(dots + 2));
    if (low && high) return v && *v >= *low && *v <= *high;
  }
  const std::optional<double> a = AsNumber(value);
  const std::optional<double> b = AsNumber(expected);
  return a && b && std::fabs(*a - *b) <= 1e-6 * std::max(1.0, std::fabs(*b));
}

// What the screen shows, object by object (active objects only): each
// one's place on the screen, its words, colour, switch and slider value.
std::map<std::string, std::string> ShownState() {
  std::map<std::string, std::string> shown;
  for (const auto& transform : platform::Object::FindObjectsOfType<platform::Transform>()) {
    const platform::Ref<platform::GameObject> go = transform->gameObject();
    if (go == nullptr || !go->activeInHierarchy()) continue;
    std::string path = go->name();
    for (auto up = transform->parent(); up != nullptr; up = up->parent()) path = up->gameObject()->name() + "/" + path;
    std::string key = path;
    for (int n = 1; shown.count(key) != 0; ++n) key = path + "#" + std::to_string(n);
    char buffer[160];
    std::string what;
    if (auto* rect = dynamic_cast<platform::RectTransform*>(transform.get())) {
      platform::Vector3 k[4];
      rect->GetWorldCorners(k);
      std::snprintf(buffer, sizeof buffer, "at %.0f %.0f %.0f %.0f", k[0].x, k[0].y, k[2].x, k[2].y);
    } else {
      const platform::Vector3 p = transform->position();
      std::snprintf(buffer, sizeof buffer, "at %.2f %.2f %.2f", p.x, p.y, p.z);
    }
    what = buffer;
    if (const auto text = go->GetComponent<platform::Text>()) what += " text " + text->text();
    if (const auto graphic = go->GetComponent<platform::Graphic>()) {
      const platform::Color c = graphic->color();
      std::snprintf(buffer, sizeof buffer, " colour %.2f %.2f %.2f %.2f%s", c.r, c.g, c.b, c.a,
                    graphic->enabled() ? "" : " unseen");
      what += buffer;
    }
    if (const auto renderer = go->GetComponent<platform::CanvasRenderer>()) {
      std::snprintf(buffer, sizeof buffer, " drawn %.2f", renderer->GetAlpha());
      what += buffer;
    }
    if (const auto group = go->GetComponent<platform::CanvasGroup>()) {
      std::snprintf(buffer, sizeof buffer, " group %.2f %d", group->alpha(), group->blocksRaycasts() ? 1 : 0);
      what += buffer;
    }
    if (const auto toggle = go->GetComponent<platform::Toggle>()) what += toggle->isOn() ? " on" : " off";
    if (const auto slider = go->GetComponent<platform::Slider>()) {
      std::snprintf(buffer, sizeof buffer, " value %.3f", slider->value());
      what += buffer;
    }
    shown[key] = what;
  }
  return shown;
}

// Whether a person can see the object: no canvas group above it has faded it
// (nearly) out.
bool Seen(const platform::Ref<platform::GameObject>& object) {
  float alpha = 1.0f;
  for (auto t = object->transform(); t != nullptr; t = t->parent())
    if (const auto group = t->gameObject()->GetComponent<platform::CanvasGroup>()) alpha *= group->alpha();
  return alpha >= 0.1f;
}

// Whether a tap at `at` lands on the object (or a child of it) first, not on
// something drawn over it.
bool FirstUnder(const platform::Ref<platform::GameObject>& object, platform::Vector2 at) {
  const platform::EventSystem* events = platform::EventSystem::current();
  if (events == nullptr) return false;
  const auto hits = events->RaycastAll(at);
  if (hits.empty()) return false;
  for (auto t = hits.front().gameObject->transform(); t != nullptr; t = t->parent())
    if (t->gameObject() == object) return true;
  return false;
}

// The name of what a tap at `at` lands on first ("nothing" when nothing).
std::string TopUnder(platform::Vector2 at) {
  const platform::EventSystem* events = platform::EventSystem::current();
  if (events == nullptr) return "nothing";
  const auto hits = events->RaycastAll(at);
  return hits.empty() ? std::string("nothing") : hits.front().gameObject->name();
}

// The controls a tap can reach now, each name once, in the order made.
std::vector<std::string> ReachableControls() {
  std::vector<std::string> names;
  for (const auto& control : platform::Object::FindObjectsOfType<platform::Selectable>()) {
    const std::string name = control->gameObject()->name();
    if (!control->enabled() || !control->IsInteractable()) continue;
    platform::Vector2 at;
    if (!ScreenPointOf(control->gameObject(), at) || at.x < 0 || at.y < 0 ||
        at.x >= static_cast<float>(platform::Screen::width()) || at.y >= static_cast<float>(platform::Screen::height()))
      continue;
    if (TapTarget(name) != control->gameObject()) continue;  // a name a click would not find
    // Seen (not under a faded group) and first under a tap at its middle.
    if (!Seen(control->gameObject()) || !FirstUnder(control->gameObject(), at)) continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace

ScriptRunner::~ScriptRunner() = default;

ScriptRunner::ScriptRunner(Script script, std::string captureFolder, std::ostream& out)
    : script_(std::move(script)), captureFolder_(std::move(captureFolder)), out_(out) {}

void ScriptRunner::Fail(const Command& c, const std::string& why) {
  failed_ = true;
  error_ = "script line " + std::to_string(c.line) + ": " + why;
  out_ << error_ << "\n";
}

bool ScriptRunner::Check(const Command& c, std::string& why) const {
  switch (c.condition) {
    case Condition::Scene: {
      const std::string now = platform::SceneManager::GetActiveScene().name;
      why = "the scene is '" + now + "'";
      return now == c.name;
    }
    case Condition::Object:
      why = "no active object is named '" + c.name + "'";
      return static_cast<bool>(platform::GameObject::Find(c.name));
    case Condition::Gone:
      why = "the object '" + c.name + "' is still there";
      return !platform::GameObject::Find(c.name);
    case Condition::Usable: {
      // Active, and a button (or other control) on it is not greyed out.
      const auto object = platform::GameObject::Find(c.name);
      if (!object) {
        why = "no active object is named '" + c.name + "'";
        return false;
      }
      const auto control = object->GetComponent<platform::Selectable>();
      why = "the object '" + c.name + "' does not take taps now";
      return control == nullptr || control->IsInteractable();
    }
    case Condition::Text: {
      const auto object = platform::GameObject::Find(c.name);
      if (!object) {
        why = "no active object is named '" + c.name + "'";
        return false;
      }
      std::string text;
      if (!ObjectText(object, text)) {
        why = "the object '" + c.name + "' shows no text";
        return false;
      }
      why = "it shows \"" + text + "\"";
      return text.find(c.text) != std::string::npos;
    }
    case Condition::Setting: {
      // The screens keep their settings in one of the two protected stores.
      const std::string value = app::ProtectedPrefs::HasKey(c.name) ? SettingText<app::ProtectedPrefs>(c.name)
                                                                    : SettingText<app::ProtectedPrefsCopy>(c.name);
      why = "it holds \"" + value + "\"";
      return SettingHolds(value, c.text);
    }
    case Condition::Board: {
      game::scenes::MatchSceneDriver driver;
      if (!driver.Attach()) {
        why = "there is no match on the board";
        return false;
      }
      const std::size_t moves = driver.History().size();
      why = "the match holds " + std::to_string(moves) + " moves";
      if (moves != static_cast<std::size_t>(c.x)) return false;
      return driver.BoardIsTheMatchs(why);
    }
  }
  return false;
}

void ScriptRunner::Capture(const std::string& file) {
  std::string name = file;
  if (name.empty()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "frame-%06d.png", platform::Time::frameCount());
    name = buffer;
  }
  std::error_code ignored;
  std::filesystem::create_directories(captureFolder_, ignored);
  const std::string path = (std::filesystem::path(captureFolder_) / name).string();
  platform::ScreenCapture::CaptureScreenshot(path);
  captures_.push_back(path);
  out_ << "frame " << platform::Time::frameCount() << ": captured " << path << "\n";
}

// A finger down in the first frame of the command, lifted in the next.
namespace {

// The scene's match is played online (each device plays its own seat): the
// stored play mode the controller begins its match with is not offline.
bool OnlineMatchOnBoard() {
  const auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  return object != nullptr && object->GetComponent<game::GameManager>() != nullptr &&
         app::ProtectedPrefs::GetString(std::string(game::config::kPlayModeKey)) != game::config::kOfflinePlayMode;
}

}  // namespace

// Online, the other device plays the other seat, and a whole match in one
// command would keep that device waiting: this device places or plays one
// turn by taps whenever its seat is to move and input is free, and lets
// frames pass otherwise, until the match is decided. TURNS bounds this
// seat's turns; a wait longer than the longest the script allows fails.
bool ScriptRunner::PlayOnline(const Command& c, bool first) {
  if (first) {
    online_ = std::make_unique<game::scenes::MatchSceneDriver>();
    onlineTurns_ = 0;
    onlineCardStepTaps_ = 0;
    onlineTexts_ = 0;
    onlineSince_ = std::chrono::steady_clock::now();
    onlineDecidedAt_ = {};
  }
  game::scenes::MatchSceneDriver& driver = *online_;
  driver.online = true;
  if (!driver.Find()) {
    Fail(c, "there is no match on the board to play");
    return false;
  }
  game::GameManager& gm = driver.gm();
  if (first) onlineRandom_.seed(static_cast<unsigned>(c.frames) * 2u + static_cast<unsigned>(gm.Seats().localPlayer));
  const bool ready = gm.Links().match != nullptr && gm.Seats().totalWorkers > 0 && gm.Seats().syncLogToNetwork;
  // The rules engine holds the deciding step a few frames before the
  // controller presents the win: a person goes on (to the result, or a
  // leave) once the game shows it, or after a bounded wait for it.
  const bool decided = ready && (driver.match().CurrentState()->IsGameOver() || driver.LegalTexts().empty());
  if (decided && !gm.Seats().isGameOver) {
    if (onlineDecidedAt_ == std::chrono::steady_clock::time_point{}) onlineDecidedAt_ = std::chrono::steady_clock::now();
    constexpr auto kShownWithin = std::chrono::seconds(10);
    if (std::chrono::steady_clock::now() - onlineDecidedAt_ < kShownWithin) return false;
  }
  if (ready && (gm.Seats().isGameOver || decided)) {
    out_ << "played " << onlineTurns_ << " turns of seat " << gm.Seats().localPlayer + 1
         << " to the end of the online match\n";
    // The whole match as this device holds it, to be set beside the other's.
    out_ << "moves";
    for (const std::string& text : driver.History()) out_ << " " << text;
    out_ << "\n";
    online_.reset();
    return true;
  }
  bool placing = false;
  if (ready)
    for (const std::string& t : driver.LegalTexts()) placing = placing || t.size() == 2;
  // The match and the controller agree that this seat is to move, and the
  // controller takes taps.
  const int seat = gm.Seats().localPlayer;
  const bool onTurn = ready && driver.match().GetSnapshot().CurrentPlayer - 1 == seat && !gm.IsInputBlocked(true) &&
                      (placing ? gm.Turn().placementActive && gm.Turn().placingPlayer == seat
                               : gm.Turn().currentPlayer == seat && !gm.Busy()[game::BusyFlag::turnSwitchPending]);
  if (!onTurn) {
    // The other seat's turn, on another device that may run at its own
    // pace, may take long; a match in which no step is played for a minute
    // of real time does not go on. Each step of the other seat counts: a
    // slow machine stretches a whole turn of taps and waits beyond that.
    if (ready && driver.History().size() != onlineTexts_) {
      onlineTexts_ = driver.History().size();
      onlineSince_ = std::chrono::steady_clock::now();
    }
    constexpr auto kIdle = std::chrono::seconds(60);
    if (std::chrono::steady_clock::now() - onlineSince_ > kIdle) Fail(c, "the online match stood still for a minute: " + driver.Holding());
    return false;
  }
  onlineSince_ = std::chrono::steady_clock::now();
  // A card's own steps (see MatchSceneDriver::CardStepsOnly) are clicked
  // one a frame; they are no turn.
  if (!placing && driver.CardStepsOnly()) {
    if (++onlineCardStepTaps_ > game::scenes::MatchSceneDriver::kCardStepClicks) {
      Fail(c, "the card's steps were not played in " +
                  std::to_string(game::scenes::MatchSceneDriver::kCardStepClicks) + " clicks: " + driver.Holding());
      return false;
    }
    driver.ClickCardStep(onlineRandom_);
    return false;
  }
  std::string why;
  const bool played = placing ? driver.PlaceOneByTaps(onlineRandom_, why) : driver.TurnByTaps(onlineRandom_, why);
  if (!played && !why.empty()) {
    Fail(c, std::string("the online match did not play on: ") + why);
    return false;
  }
  if (played) onlineCardStepTaps_ = 0;  // the bound is on one run of card steps
  if (!placing && ++onlineTurns_ > static_cast<int>(c.x)) {
    Fail(c, "no end after " + std::to_string(onlineTurns_ - 1) + " turns of this seat");
    return false;
  }
  return false;
}

void ScriptRunner::PrintAsk(const std::string& rest) {
  // Read at once by the program that answers.
  out_ << "ask " << ++asks_ << " " << rest << std::endl;
}

bool ScriptRunner::Ask(const Command& c, bool first) {
  if (c.name == "play") return AskPlay(c, first);
  if (c.name == "click") {
    // Asked once the object is on the screen, takes taps and has stood
    // still for a few frames (a button rising into place would move from
    // under the click).
    if (first) {
      askedWhat_.clear();
      stillFrames_ = 0;
    }
    if (askedWhat_.empty()) {
      const auto object = TapTarget(c.text);
      platform::Vector2 at;
      notYetWhy_ = object ? "it was not drawn" : "no such object was found";
      if (object && ScreenPointOf(object, at)) {
        const auto control = object->GetComponent<platform::Button>();
        const bool onScreen = at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(platform::Screen::width()) &&
                              at.y < static_cast<float>(platform::Screen::height());
        // A button must also be seen and the first thing under its middle: a
        // person does not click a button still faded out, and a backdrop
        // still fading out over it would take the click.
        const bool takesTaps = control == nullptr || (control->enabled() && control->IsInteractable());
        const bool seen = control == nullptr || Seen(object);
        const bool first = control == nullptr || FirstUnder(object, at);
        const bool usable = onScreen && takesTaps && seen && first;
        // Its middle and its size (a button that grows keeps its middle).
        platform::Vector2 extent = at;
        if (auto* rect = dynamic_cast<platform::RectTransform*>(object->transform().get())) {
          platform::Vector3 corners[4];
          rect->GetWorldCorners(corners);
          extent = {corners[2].x - corners[0].x, corners[2].y - corners[0].y};
        }
        const bool still = std::abs(at.x - askedAt_.x) < 0.5f && std::abs(at.y - askedAt_.y) < 0.5f &&
                           std::abs(extent.x - askedExtent_.x) < 0.5f && std::abs(extent.y - askedExtent_.y) < 0.5f;
        stillFrames_ = usable && still ? stillFrames_ + 1 : 0;
        if (!onScreen)
          notYetWhy_ = "it lay outside the screen, at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
        else if (!takesTaps)
          notYetWhy_ = "it took no taps";
        else if (!seen)
          notYetWhy_ = "it was faded out";
        else if (!first)
          notYetWhy_ = "'" + TopUnder(at) + "' lay over it";
        else if (!still)
          notYetWhy_ = "it was moving or changing size";
        askedAt_ = at;
        askedExtent_ = extent;
        if (stillFrames_ >= kStillFrames) {
          askedWhat_ = c.text;
          PrintAsk("click " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + c.text);
        }
      }
    } else if (platform::Input::GetMouseButtonUp(0)) {
      return true;
    }
  } else if (c.name == "key") {
    platform::KeyCode key;
    if (!KeyOf(c.text, key)) {
      Fail(c, "'" + c.text + "' is not a key name or key code");
      return false;
    }
    if (first) {
      PrintAsk("key " + c.text);
      return false;
    }
    if (platform::Input::GetKeyDown(key)) return true;
  } else {
    const int w = static_cast<int>(c.x), h = static_cast<int>(c.y);
    if (first) PrintAsk("size " + std::to_string(w) + " " + std::to_string(h));
    if (platform::Screen::width() == w && platform::Screen::height() == h) return true;
  }
  if (waited_ >= c.frames) {
    Fail(c, "waited " + std::to_string(waited_) + " frames for the person's " + c.name + " (" + c.text + ")" +
                (c.name == "click" && askedWhat_.empty()
                     ? ", which was never shown still and taking taps (at the last frame " + notYetWhy_ + ")"
                     : ""));
    return false;
  }
  return false;
}

bool ScriptRunner::Crawl(const Command& c, bool first) {
  // A scene settles this long after it loads (intros, slides) before its
  // controls are listed or asked for; a click's effect is judged this long
  // after it.
  constexpr float kSettle = 4.0f, kWatch = 0.6f, kAfter = 1.5f;
  constexpr int kAskFrames = 1200;
  CrawlState& k = crawl_;
  // Unscaled: a click may pause the game (the options).
  const float now = platform::Time::unscaledTime();
  const std::string scene = platform::SceneManager::GetActiveScene().name;
  if (first) {
    k = CrawlState{};
    k.scene = scene;
    k.since = now;
    std::istringstream words(c.text);
    std::set<std::string> skipped;
    for (std::string word; words >> word;) {
      if (word.rfind("via=", 0) == 0) {
        std::istringstream chain(word.substr(4));
        for (std::string name; std::getline(chain, name, ',');)
          if (!name.empty()) k.via.push_back(name);
      } else {
        skipped.insert(word);
      }
    }
    // What the way in opened is walked, not the way in itself.
    for (const std::string& name : k.via) skipped.insert(name);
    for (const std::string& name : ReachableControls())
      if (skipped.count(name) == 0) k.controls.push_back(name);
    k.step = 1;
  }
  ++k.frames;
  switch (k.step) {
    case 0:  // the scene loaded again: settle
      if (scene != k.scene || now - k.since < kSettle) return false;
      k.step = k.via.empty() ? 1 : 5;
      k.viaAt = 0;
      askedWhat_.clear();
      stillFrames_ = 0;
      k.frames = 0;
      k.since = now;
      return false;
    case 6:  // loaded again to end the walk
      if (scene != k.scene || now - k.since < kSettle) return false;
      k.step = 1;
      return false;
    case 5: {  // the way in again: the panel the walk is in opened anew
      if (k.viaAt >= k.via.size()) {
        if (now - k.since < kSettle) return false;
        k.step = 1;
        return false;
      }
      const std::string& name = k.via[k.viaAt];
      if (askedWhat_.empty()) {
        const auto object = TapTarget(name);
        platform::Vector2 at;
        if (object && ScreenPointOf(object, at)) {
          const auto control = object->GetComponent<platform::Selectable>();
          const bool still = std::abs(at.x - askedAt_.x) < 0.5f && std::abs(at.y - askedAt_.y) < 0.5f &&
                             (control == nullptr || (control->enabled() && control->IsInteractable()));
          stillFrames_ = still ? stillFrames_ + 1 : 0;
          askedAt_ = at;
          if (stillFrames_ >= kStillFrames) {
            askedWhat_ = name;
            PrintAsk("click " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + name);
          }
        }
      } else if (platform::Input::GetMouseButtonUp(0)) {
        askedWhat_.clear();
        stillFrames_ = 0;
        ++k.viaAt;
        k.since = now;
        return false;
      }
      if (k.frames > 2 * kAskFrames) Fail(c, "the way in (" + name + ") was not clicked again");
      return false;
    }
    case 1:  // what shows before the click, and what moves by itself
      if (k.index >= k.controls.size() && !k.via.empty() && !k.closing) {
        // The walk ends on the screen as it began: loaded again, the way in
        // not clicked (what it opened is closed).
        k.closing = true;
        platform::Time::set_timeScale(1.0f);
        platform::SceneManager::LoadScene(k.scene);
        k.since = now;
        k.step = 6;
        return false;
      }
      if (k.index >= k.controls.size()) {
        out_ << "crawled " << k.scene << ": " << k.controls.size() << " controls, " << k.idle.size()
             << " did nothing";
        for (const std::string& name : k.idle) out_ << " " << name;
        out_ << std::endl;
        return true;
      }
      k.before = ShownState();
      k.restless.clear();
      k.since = now;
      k.step = 2;
      return false;
    case 2:
      if (now - k.since < kWatch) return false;
      for (const auto& [key, what] : ShownState()) {
        const auto was = k.before.find(key);
        if (was == k.before.end() || was->second != what) k.restless.insert(key);
      }
      k.before = ShownState();
      askedWhat_.clear();
      stillFrames_ = 0;
      k.frames = 0;
      k.step = 3;
      return false;
    case 3: {  // the click, asked for once the control stands still
      const std::string& name = k.controls[k.index];
      if (askedWhat_.empty()) {
        const auto object = TapTarget(name);
        platform::Vector2 at;
        if (object && ScreenPointOf(object, at)) {
          const auto control = object->GetComponent<platform::Selectable>();
          const bool still = std::abs(at.x - askedAt_.x) < 0.5f && std::abs(at.y - askedAt_.y) < 0.5f &&
                             (control == nullptr || (control->enabled() && control->IsInteractable()));
          stillFrames_ = still ? stillFrames_ + 1 : 0;
          askedAt_ = at;
          if (stillFrames_ >= kStillFrames) {
            askedWhat_ = name;
            PrintAsk("click " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + name);
          }
        }
        if (askedWhat_.empty() && k.frames > kAskFrames) {
          // Gone or moving after the scene loaded again: not clicked.
          out_ << "crawl " << k.scene << " " << name << ": not shown still again, not clicked" << std::endl;
          ++k.index;
          k.step = 1;
        }
        return false;
      }
      if (platform::Input::GetMouseButtonUp(0)) {
        k.since = now;
        k.step = 4;
      } else if (k.frames > 2 * kAskFrames) {
        Fail(c, "waited " + std::to_string(k.frames) + " frames for the person's click on " + name);
      }
      return false;
    }
    case 4: {  // what the click did
      if (now - k.since < kAfter && scene == k.scene) return false;
      const std::string& name = k.controls[k.index];
      std::string what;
      if (scene != k.scene) {
        what = "opened the scene " + scene;
      } else {
        const std::map<std::string, std::string> after = ShownState();
        int came = 0, went = 0, changed = 0;
        std::string example;
        for (const auto& [key, shown] : after) {
          if (k.restless.count(key) != 0) continue;
          const auto was = k.before.find(key);
          if (was == k.before.end()) {
            ++came;
            if (example.empty()) example = key;
          } else if (was->second != shown) {
            ++changed;
            if (example.empty()) example = key;
          }
        }
        for (const auto& [key, shown] : k.before)
          if (k.restless.count(key) == 0 && after.count(key) == 0) {
            ++went;
            if (example.empty()) example = key;
          }
        if (came + went + changed > 0)
          what = std::to_string(came) + " came, " + std::to_string(went) + " went, " + std::to_string(changed) +
                 " changed (" + example + ")";
      }
      if (what.empty()) {
        k.idle.push_back(name);
        what = "did nothing";
      }
      out_ << "crawl " << k.scene << " " << name << ": " << what << std::endl;
      ++k.index;
      // Back to where the walk began, with time running (a click may have
      // paused it).
      platform::Time::set_timeScale(1.0f);
      platform::SceneManager::LoadScene(k.scene);
      k.since = now;
      k.step = 0;
      return false;
    }
  }
  return false;
}

bool ScriptRunner::AskPlay(const Command& c, bool first) {
  if (first) {
    guided_ = std::make_unique<game::scenes::MatchSceneDriver>();
    guided_->powers = c.text == "powers";
    guidedRandom_.seed(static_cast<unsigned>(c.frames));
    guidedTurns_ = 0;
    guidedIdle_ = 0;
    guidedRedraws_ = 0;
    guidedBoardAt_ = static_cast<std::size_t>(-1);
    guidedBoardFrames_ = 0;
    askedWhat_.clear();
    askedTexts_ = guided_->Find() && guided_->gm().Links().match != nullptr ? guided_->History().size() : 0;
    // The person's first step begins a turn.
    guidedOtherMoved_ = true;
    guidedNoted_ = std::chrono::steady_clock::now();
  }
  game::scenes::MatchSceneDriver& driver = *guided_;
  if (!driver.Find()) {
    Fail(c, "there is no match on the board to play");
    return false;
  }
  game::GameManager& gm = driver.gm();
  if (gm.Links().match == nullptr) {
    WaitingNote("the match to be set up");
    return false;
  }
  // Online the person plays this device's seat; the other device plays the
  // other, whose steps arrive over the network.
  const bool online = OnlineMatchOnBoard();
  driver.online = online;
  if (online && (gm.Seats().totalWorkers <= 0 || !gm.Seats().syncLogToNetwork)) {
    WaitingNote("the online match to begin");
    return false;
  }
  const std::size_t texts = driver.History().size();
  if (texts != askedTexts_) {
    // A step was taken: the person's (one was asked for) or the computer's.
    // The person's first step after the computer's begins a turn.
    const bool person = !askedWhat_.empty();
    // Each step the match took, by whom, for the one who reads the output.
    const std::vector<std::string> history = driver.History();
    for (std::size_t k = askedTexts_; k < history.size(); ++k)
      out_ << "the match took '" << history[k] << "'" << (person ? " (the person's)" : "") << std::endl;
    if (person && guidedOtherMoved_) ++guidedTurns_;
    guidedOtherMoved_ = !person;
    askedWhat_.clear();
    askedTexts_ = texts;
    guidedIdle_ = 0;
    guidedRepeats_ = 0;
    guidedNoted_ = std::chrono::steady_clock::now();
    guidedBoardFrames_ = 0;
  }
  // Once the board is at rest after a step it shows the match's position;
  // one that still differs a while later is said (the person would see
  // another board than the match holds).
  if (texts != guidedBoardAt_ && !gm.IsInputBlocked(true) && !gm.Busy()[game::BusyFlag::turnSwitchPending]) {
    std::string why;
    if (driver.BoardIsTheMatchs(why)) {
      guidedBoardAt_ = texts;
      guidedBoardFrames_ = 0;
    } else if (++guidedBoardFrames_ == kBoardAtRestFrames) {
      out_ << "the board differs from the match after " << texts << " steps: " << why << std::endl;
      guidedBoardAt_ = texts;
    }
  }
  if (gm.Seats().isGameOver) {
    out_ << "the match is decided after " << guidedTurns_ << " turns of the person" << std::endl;
    // The whole match as this device holds it, to be set beside the other's.
    out_ << "moves";
    for (const std::string& text : driver.History()) out_ << " " << text;
    out_ << std::endl;
    guided_.reset();
    return true;
  }
  if (++guidedIdle_ > kAskPlayStepFrames) {
    Fail(c, "the match took no step for " + std::to_string(kAskPlayStepFrames) + " frames: " + driver.Holding());
    return false;
  }
  if (online) {
    bool placing = false;
    for (const std::string& t : driver.LegalTexts()) placing = placing || t.size() == 2;
    const int seat = gm.Seats().localPlayer;
    // The opening direction is this device's to choose only when the rules
    // name its seat; before it no seat places or moves.
    const int chooser = driver.DirectionChooser();
    // The area token is confirmed by its holder's device, whoever places
    // first; the cell token is walked and set by its holder's.
    const int area = driver.AreaTokenHolder();
    const int holder = area != game::kNone ? area : driver.CellTokenHolder();
    const bool onTurn = holder != game::kNone ? holder == seat
                        : driver.match().GetSnapshot().CurrentPlayer - 1 == seat &&
                        (chooser != game::kNone ? chooser == seat
                         : placing ? gm.Turn().placementActive && gm.Turn().placingPlayer == seat
                                   : gm.Turn().currentPlayer == seat && !gm.Busy()[game::BusyFlag::turnSwitchPending]);
    if (!onTurn) {
      WaitingNote("the other device's step (the rules match's player " +
                  std::to_string(driver.match().GetSnapshot().CurrentPlayer) + ")");
      return false;
    }
  }
  const std::optional<game::scenes::MatchSceneDriver::Tap> tap = driver.NextPersonTap(guidedRandom_);
  if (driver.Redraws() != guidedRedraws_) {
    guidedRedraws_ = driver.Redraws();
    // What the rules engine offered, so that a walk that stands says where.
    std::string offered;
    const std::vector<std::string> legal = driver.LegalTexts();
    for (std::size_t k = 0; k < legal.size() && k < 8; ++k) offered += (k ? " " : "") + legal[k];
    if (legal.size() > 8) offered += " ...";
    out_ << "no click was found for the planned step; another one is drawn (" << driver.Holding() << "; offered: "
         << offered << ")" << std::endl;
  }
  if (!tap) {
    WaitingNote("a step the person can click");
    return false;
  }
  // The person's turns are played once the next would begin.
  if (guidedOtherMoved_ && guidedTurns_ >= static_cast<int>(c.x)) {
    out_ << "played " << guidedTurns_ << " turns of the person" << std::endl;
    guided_.reset();
    return true;
  }
  // Asked again when the step is new, its point moved (the camera or the
  // screen changed) or a click a second ago did not take it.
  const auto now = std::chrono::steady_clock::now();
  // A walked token that stands on another cell took the last click.
  if (driver.TokenSteps() != guidedTokenSteps_) {
    guidedTokenSteps_ = driver.TokenSteps();
    guidedRepeats_ = 0;
  }
  const bool moved = std::abs(tap->at.x - askedAt_.x) > 2.0f || std::abs(tap->at.y - askedAt_.y) > 2.0f;
  if (tap->what != askedWhat_ || moved || now - askedWhen_ > std::chrono::seconds(1)) {
    // A step that six clicks did not bring about (a click that moved the
    // selection elsewhere, a cell the board does not take) is left for
    // another one.
    if (++guidedRepeats_ > 6) {
      out_ << "the step '" << tap->what << "' was not taken; another one is chosen" << std::endl;
      driver.SkipPlannedTap();
      askedWhat_.clear();
      guidedRepeats_ = 0;
      return false;
    }
    PrintAsk("click " + std::to_string(tap->at.x) + " " + std::to_string(tap->at.y) + " " + tap->what);
    askedWhat_ = tap->what;
    askedAt_ = tap->at;
    askedWhen_ = now;
    guidedNoted_ = now;
  }
  return false;
}

void ScriptRunner::WaitingNote(const std::string& what) {
  const auto now = std::chrono::steady_clock::now();
  if (now - guidedNoted_ < std::chrono::seconds(10)) return;
  guidedNoted_ = now;
  std::string texts;
  if (guided_ != nullptr && guided_->Find() && guided_->gm().Links().match != nullptr) {
    const std::vector<std::string> legal = guided_->LegalTexts();
    for (std::size_t k = 0; k < legal.size() && k < 6; ++k) texts += (k == 0 ? "" : " ") + legal[k];
    if (legal.size() > 6) texts += " ...";
    texts = "; legal: " + texts + "; " + guided_->Holding();
  }
  out_ << "ask play waits 10 s for " << what << texts << std::endl;
}

void ScriptRunner::InjectFingerTap(platform::Vector2 at, bool first) {
  if (first)
    platform::Input::InjectTouch(0, platform::TouchPhase::Began, at);
  else if (waited_ == 1)
    platform::Input::InjectTouch(0, platform::TouchPhase::Ended, at);
}

bool ScriptRunner::Advance() {
  if (advanced_) ++framesSeen_;
  advanced_ = true;
  if (captureEvery_ > 0 && framesSeen_ > 0 && framesSeen_ % captureEvery_ == 0 && !finished()) Capture("");
  while (!finished()) {
    const Command& c = script_.commands[next_];
    const bool first = !started_;
    if (first) {
      started_ = true;
      waited_ = 0;
      startTime_ = platform::Time::time();
    } else {
      ++waited_;
    }
    bool done = true;
    switch (c.kind) {
      case CommandKind::TapPoint:
        if (first) platform::Input::InjectClick({c.x, c.y});
        done = waited_ >= kTapFrames;
        break;
      case CommandKind::TapObject:
      case CommandKind::TouchObject:
        if (first) {
          const auto object = TapTarget(c.name);
          if (!object) {
            Fail(c, "there is no active object named '" + c.name + "' to tap");
            return false;
          }
          if (!ScreenPointOf(object, touchAt_)) {
            Fail(c, "the object '" + c.name + "' is not on the screen");
            return false;
          }
          // A finger cannot reach it there; the tap still goes, but the
          // script's output says so.
          if (touchAt_.x < 0 || touchAt_.y < 0 || touchAt_.x > static_cast<float>(platform::Screen::width()) ||
              touchAt_.y > static_cast<float>(platform::Screen::height()))
            out_ << "script line " << c.line << ": warning: the object '" << c.name << "' lies outside the screen, at ("
                 << touchAt_.x << ", " << touchAt_.y << ")\n";
          if (c.kind == CommandKind::TapObject) platform::Input::InjectClick(touchAt_);
        }
        if (c.kind == CommandKind::TouchObject) InjectFingerTap(touchAt_, first);
        done = waited_ >= kTapFrames;
        break;
      case CommandKind::TouchPoint:
        InjectFingerTap({c.x, c.y}, first);
        done = waited_ >= kTapFrames;
        break;
      case CommandKind::Choose: {
        // The tap opens the list on the first frame; the option is chosen on
        // the next, as a second tap on the list would.
        const auto object = platform::GameObject::Find(c.name);
        const auto dropdown = object != nullptr ? object->GetComponent<platform::Dropdown>() : nullptr;
        if (dropdown == nullptr) {
          Fail(c, "there is no active drop-down named '" + c.name + "' to choose from");
          return false;
        }
        if (first) {
          platform::Vector2 point;
          if (!ScreenPointOf(object, point)) {
            Fail(c, "the drop-down '" + c.name + "' is not on the screen");
            return false;
          }
          platform::Input::InjectClick(point);
        } else if (waited_ == 1) {
          if (c.frames >= static_cast<int>(dropdown->options().size())) {
            Fail(c, "the drop-down '" + c.name + "' has " + std::to_string(dropdown->options().size()) +
                        " options, not one numbered " + std::to_string(c.frames));
            return false;
          }
          dropdown->set_value(c.frames);
          dropdown->Hide();
        }
        done = waited_ >= kTapFrames;
        break;
      }
      case CommandKind::Swipe: {
        // Pressed on the first frame, moved along the line, released at the end.
        const float t = static_cast<float>(waited_) / static_cast<float>(c.frames);
        platform::Input::InjectMousePosition({c.x + (c.x2 - c.x) * t, c.y + (c.y2 - c.y) * t});
        if (first) platform::Input::InjectMouseButton(0, true);
        if (waited_ == c.frames) platform::Input::InjectMouseButton(0, false);
        done = waited_ > c.frames;
        break;
      }
      case CommandKind::Key: {
        platform::KeyCode key;
        if (!KeyOf(c.name, key)) {
          Fail(c, "'" + c.name + "' is not a key name or key code");
          return false;
        }
        if (first) platform::Input::InjectKeyPress(key);
        done = waited_ >= 1;
        break;
      }
      case CommandKind::Type:
        if (first) {
          platform::Input::InjectText(c.text);
          // The focused field takes the text and ends its edit, as when the
          // on-screen keyboard closes.
          for (const auto& field : platform::Object::FindObjectsOfType<platform::InputField>()) {
            if (!field->isFocused()) continue;
            field->SimulateTyping(c.text);
            field->DeactivateInputField();
          }
        }
        done = waited_ >= 1;
        break;
      case CommandKind::Wait:
        done = waited_ >= c.frames;
        break;
      case CommandKind::Seconds:
        done = platform::Time::time() - startTime_ >= c.seconds;
        // Time stopped (a time scale of 0) must not hold the script forever.
        if (!done && waited_ >= kMaxWaitFrames) {
          Fail(c, "game time stood still for " + std::to_string(waited_) + " frames");
          return false;
        }
        break;
      case CommandKind::Until: {
        std::string why;
        done = Check(c, why);
        if (!done && waited_ >= c.frames) {
          Fail(c, "waited " + std::to_string(waited_) + " frames for " + ConditionText(c) + ", but " + why);
          return false;
        }
        break;
      }
      case CommandKind::Expect: {
        std::string why;
        if (!Check(c, why)) {
          Fail(c, "expected " + ConditionText(c) + ", but " + why);
          return false;
        }
        break;
      }
      case CommandKind::Scene: {
        bool known = false;
        for (int i = 0; i < platform::SceneManager::sceneCountInBuildSettings(); ++i)
          known = known || platform::SceneManager::GetSceneNameByBuildIndex(i) == c.name;
        if (!known) {
          Fail(c, "the game has no scene named '" + c.name + "'");
          return false;
        }
        platform::SceneManager::LoadScene(c.name);
        break;
      }
      case CommandKind::Play: {
        if (first) online_.reset();
        if (online_ != nullptr || OnlineMatchOnBoard()) {
          done = PlayOnline(c, online_ == nullptr);
          if (failed_) return false;
          break;
        }
        // Steps the frames of the whole match itself, between the frames of
        // the main loop.
        game::scenes::MatchSceneDriver driver;
        if (!driver.Attach()) {
          Fail(c, "there is no match on the board to play");
          return false;
        }
        if (c.y >= 0) driver.UseSearch(static_cast<int>(c.y));
        driver.careful = c.text == "careful";
        std::mt19937 random(static_cast<unsigned>(c.frames));
        std::string why;
        const int turns = driver.PlayToTheEnd(random, why, static_cast<int>(c.x));
        if (turns < 0) {
          Fail(c, "the match did not play to its end: " + why);
          return false;
        }
        out_ << "played " << turns << " turns to the end of the match (won by player "
             << driver.match().GetSnapshot().Winner << ")\n";
        break;
      }
      case CommandKind::Turns: {
        game::scenes::MatchSceneDriver driver;
        if (!driver.Attach()) {
          Fail(c, "there is no match on the board to play");
          return false;
        }
        std::mt19937 random(static_cast<unsigned>(c.frames));
        std::string why;
        const int count = static_cast<int>(c.x);
        const int turns = driver.PlayToTheEnd(random, why, count);
        // Stopping after COUNT turns with the match still going is the point.
        if (turns < 0 && why != "no end after " + std::to_string(count) + " turns") {
          Fail(c, "the turns were not played: " + why);
          return false;
        }
        break;
      }
      case CommandKind::Move: {
        game::scenes::MatchSceneDriver driver;
        if (!driver.Attach()) {
          Fail(c, "there is no match on the board to move on");
          return false;
        }
        std::mt19937 random(static_cast<unsigned>(c.frames));
        std::string why;
        if (!driver.MoveByTaps(random, why)) {
          Fail(c, "no move was played: " + why);
          return false;
        }
        break;
      }
      case CommandKind::Guide: {
        game::scenes::MatchSceneDriver driver;
        if (!driver.Find()) {
          Fail(c, "there is no match on the board to be guided through");
          return false;
        }
        for (int tap = 1; tap <= c.frames; ++tap) {
          std::string why;
          if (!driver.TapGuided(why)) {
            Fail(c, "guided tap " + std::to_string(tap) + ": " + why);
            return false;
          }
        }
        break;
      }
      case CommandKind::Pref:
        app::ProtectedPrefs::SetString(c.name, c.text);
        break;
      case CommandKind::Capture:
        Capture(c.name);
        break;
      case CommandKind::CaptureEvery:
        captureEvery_ = c.frames;
        break;
      case CommandKind::Layout: {
        platform::LayoutAuditOptions options;
        options.hiddenText = true;
        const std::vector<platform::LayoutFault> faults = platform::AuditLayout(options);
        for (const platform::LayoutFault& f : faults) out_ << "layout: " << f.Describe() << "\n";
        if (!faults.empty()) {
          Fail(c, std::to_string(faults.size()) + " layout fault(s) on the screen of scene '" +
                      platform::SceneManager::GetActiveScene().name + "', the first: " + faults.front().Describe());
          return false;
        }
        break;
      }
      case CommandKind::Size:
        platform::Screen::SetResolution(c.frames, static_cast<int>(c.x), false);
        break;
      case CommandKind::Echo:
        out_ << c.name << std::endl;
        break;
      case CommandKind::Where: {
        const auto object = TapTarget(c.name);
        if (!object) {
          Fail(c, "there is no active object named '" + c.name + "' to find on the screen");
          return false;
        }
        platform::Rect r;
        if (auto* rect = dynamic_cast<platform::RectTransform*>(object->transform().get())) {
          platform::Vector3 corners[4];
          rect->GetWorldCorners(corners);
          r = platform::Rect::MinMaxRect(std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y),
                                         std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y));
        } else {
          platform::Vector2 point;
          if (!ScreenPointOf(object, point)) {
            Fail(c, "the object '" + c.name + "' is not on the screen");
            return false;
          }
          r = platform::Rect(point.x, point.y, 0, 0);
        }
        // Read by programs that drive the game from outside, at once.
        out_ << "where " << c.name << " " << r.x << " " << r.y << " " << r.width << " " << r.height << std::endl;
        break;
      }
      case CommandKind::Print: {
        std::string shown;
        if (c.condition == Condition::Setting) {
          shown = app::ProtectedPrefs::HasKey(c.name) ? SettingText<app::ProtectedPrefs>(c.name)
                                                      : SettingText<app::ProtectedPrefsCopy>(c.name);
          out_ << "print setting " << c.name << " \"" << shown << "\"" << std::endl;
          break;
        }
        const auto object = platform::GameObject::Find(c.name);
        if (!object || !ObjectText(object, shown)) {
          Fail(c, "there is no active object named '" + c.name + "' that shows a text");
          return false;
        }
        out_ << "print " << c.name << " \"" << shown << "\"" << std::endl;
        break;
      }
      case CommandKind::Names: {
        // The controls in the order the scene made them, each name once.
        std::vector<std::string> names;
        for (const auto& control : platform::Object::FindObjectsOfType<platform::Selectable>()) {
          const std::string name = control->gameObject()->name();
          if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
        out_ << "names:";
        for (const std::string& name : names) out_ << " " << name;
        out_ << std::endl;
        break;
      }
      case CommandKind::Crawl:
        done = Crawl(c, first);
        if (failed_) return false;
        break;
      case CommandKind::Ask:
        done = Ask(c, first);
        if (failed_) return false;
        break;
      case CommandKind::Then: {
        // Written whole and then renamed into place by the one who answers.
        std::error_code missing;
        if (!std::filesystem::is_regular_file(c.name, missing)) {
          done = false;
          if (waited_ >= c.frames) {
            Fail(c, "waited " + std::to_string(waited_) + " frames for the script '" + c.name + "'");
            return false;
          }
          break;
        }
        Script rest;
        try {
          rest = LoadScript(c.name);
        } catch (const std::exception& e) {
          Fail(c, std::string("the script that follows cannot be read: ") + e.what());
          return false;
        }
        const auto at = script_.commands.begin() + static_cast<std::ptrdiff_t>(next_ + 1);
        script_.commands.insert(at, rest.commands.begin(), rest.commands.end());
        break;
      }
      case CommandKind::Quit:
        quit_ = true;
        break;
    }
    if (!done) return true;
    ++next_;
    started_ = false;
  }
  return false;
}

bool StartGame(const AppOptions& options, std::string& error) {
  if (!options.dataFolder.empty()) platform::DataFolder::Set(options.dataFolder);
  platform::Screen::SetResolution(options.screenWidth, options.screenHeight);
  // The application manager reaches the rules half through this link.
  tools::InstallMatchLayerLink();
  // The screens' cameras find the message hub by its prefab.
  app::MessageHub::RegisterPrefab();
  game::scenes::RegisterGameScenes();
  // The languages: the shipped texts and the manager every screen asks for
  // its words, kept across the scenes (it takes the stored language).
  if (platform::GameObject::Find(app::LocalizationConfig::ObjectName) == nullptr) {
    app::LocalizationSetup::RegisterShippedLanguageFiles();
    platform::Object::DontDestroyOnLoad(app::LocalizationSetup::CreateManager()->gameObject());
  }
  const std::string first = options.firstScene.empty() ? game::scenes::FirstSceneName() : options.firstScene;
  bool known = false;
  for (int i = 0; i < platform::SceneManager::sceneCountInBuildSettings(); ++i)
    known = known || platform::SceneManager::GetSceneNameByBuildIndex(i) == first;
  if (!known) {
    error = "the game has no scene named '" + first + "' to start in";
    return false;
  }
  if (options.randomSeed >= 0) platform::Random::InitState(options.randomSeed);
  // The computer's choices repeat with the run's seed too.
  match::GameMatch::SetSeedForNewMatches(options.randomSeed >= 0 ? std::optional<int>(options.randomSeed)
                                                                 : std::nullopt);
  // Started past the title, the game speaks the language the title gives a
  // first launch.
  if (app::Localization::CurrentLanguage().empty() && first != game::scenes::kTitleSceneName)
    app::Localization::SetCurrentLanguage(std::string(game::menu_config::kEnglishLanguage));
  platform::SceneManager::LoadScene(first);
  return true;
}

AppRun RunGameApp(const AppOptions& options, const Script& script, std::ostream& out) {
  const auto runStart = std::chrono::steady_clock::now();
  AppRun run;
  const std::string first = options.firstScene.empty() ? game::scenes::FirstSceneName() : options.firstScene;
#ifdef TOWERS_HAVE_WINDOW
  std::unique_ptr<platform::window::Window> window;
  if (options.window) {
    platform::window::WindowOptions wo;
    wo.width = options.screenWidth;
    wo.height = options.screenHeight;
    window = platform::window::Window::Open(wo, run.error);
    if (window == nullptr) {
      run.exitCode = 3;
      return run;
    }
  }
#else
  if (options.window) {
    run.exitCode = 3;
    run.error = "this build of the game has no window (SDL2 or OpenGL was missing when it was configured)";
    return run;
  }
#endif
  if (!StartGame(options, run.error)) {
    run.exitCode = 2;
    out << run.error << "\n";
    return run;
  }
  const std::string captures = options.captureFolder.empty()
                                   ? (std::filesystem::path(platform::DataFolder::path()) / "captures").string()
                                   : options.captureFolder;
  ScriptRunner runner(script, captures, out);
  platform::RunOptions ro;
  ro.framesPerSecond = options.fast ? 0.0f : options.framesPerSecond;
  if (options.fast && options.framesPerSecond > 0) ro.fixedDeltaTime = 1.0f / options.framesPerSecond;
  ro.maxFrames = options.maxFrames;
  // The script steps between frames (before each one), so its captures show
  // the frame just ended and its input lands in the next.
  ro.stop = [&] {
    runner.Advance();
    return runner.finished() && (!options.keepRunning || runner.quit() || runner.failed());
  };
  // Each frame's work is timed from the input phase (right after the frame
  // started) to its end; the first frame after the first scene's load marks
  // the end of the start-up.
  using Clock = std::chrono::steady_clock;
  std::vector<double> frameMs;
  Clock::time_point frameStart = Clock::now();
  bool sceneLoaded = false;
  int frames = 0;
  const int startHook = platform::Engine::AddHook(platform::FramePhase::Input, [&] { frameStart = Clock::now(); });
  const int endHook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    ++frames;
    const Clock::time_point now = Clock::now();
    frameMs.push_back(std::chrono::duration<double, std::milli>(now - frameStart).count());
    if (!sceneLoaded && platform::SceneManager::GetActiveScene().name == first) {
      sceneLoaded = true;
    } else if (sceneLoaded && run.startupMs == 0) {
      run.startupMs = std::chrono::duration<double, std::milli>(now - runStart).count();
    }
  });
#ifdef TOWERS_HAVE_WINDOW
  const int code = window != nullptr ? window->Run(ro) : platform::Engine::Run(ro);
  window.reset();
#else
  const int code = platform::Engine::Run(ro);
#endif
  platform::Engine::RemoveHook(startHook);
  platform::Engine::RemoveHook(endHook);
  run.frames = frames;
  if (!frameMs.empty()) {
    std::sort(frameMs.begin(), frameMs.end());
    run.frameMedianMs = frameMs[frameMs.size() / 2];
    run.frameWorstMs = frameMs.back();
  }
  run.exitCode = runner.failed() ? 1 : code;
  run.error = runner.error();
  // A script cut short by the frame limit before it has done what it says
  // is a failure, not a run that ended well; a last plain wait may be cut.
  if (!runner.failed() && !runner.onlyTimeLeft() && options.maxFrames > 0 && frames >= options.maxFrames) {
    run.exitCode = 1;
    run.error = "script line " + std::to_string(runner.currentLine()) + ": the frame limit (" +
                std::to_string(options.maxFrames) + " frames) ended the run before the script did";
  }
  run.captures = runner.captures();
  return run;
}

}  // namespace game_app
