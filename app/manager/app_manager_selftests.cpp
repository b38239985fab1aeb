// The application manager's version text, self-tests of the rules half and
// settings handlers.
#include "app/manager/app_manager.h"

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "platform/core/core.h"
#include "platform/http/www.h"

#ifndef TOWERS_VERSION_TEXT
// Fallback for a build that defines no version text. The version test demands four numbers joined
// by dots, so a value supplied by the build must keep that form.
#define TOWERS_VERSION_TEXT "0.0.0.0"
#endif

namespace app {
namespace {

using C = AppManagerConfig;
using platform::Debug;

std::string S(std::string_view v) { return std::string(v); }

// Reads the link on each call, so a replaced factory takes effect at once. An unset factory and a
// factory that returns null raise different errors; callers therefore use the result without a
// null check and own it.
std::unique_ptr<MatchHandle> NewMatch() {
  const MatchLayerLink& link = GetMatchLayerLink();
  if (!link.newMatch) throw classlib::InvalidOperationError("No match layer is registered");
  std::unique_ptr<MatchHandle> match = link.newMatch();
  if (match == nullptr) throw classlib::NullReferenceError("The match layer made no match");
  return match;
}

// The scenario games: each power pair plays its record at level 5.
struct Scenario {
  // Views of string literals, so the constants own no memory; RunScenario copies them into strings
  // for the call.
  std::string_view power1, power2;
};
constexpr Scenario kScenarioA{"Hare", "Beaver"};
constexpr Scenario kScenarioB{"Otter", "Heron"};
constexpr Scenario kScenarioC{"Plain", "Stoat"};

// Plays the list in order, then the final move unless it is null. The match is destroyed on return
// and no result is given, so an exception from a match call is the one way a run reports failure.
void RunScenario(const Scenario& scenario, const std::vector<std::string>& moves, const char* finalMove) {
  std::unique_ptr<MatchHandle> match = NewMatch();
  match->NewGameDefault(0, 5, -1, S(scenario.power1), S(scenario.power2), -1.0);
  for (const std::string& move : moves) match->PlayMove(move);
  if (finalMove != nullptr) match->PlayMove(finalMove);
}

}  // namespace

const std::string& AppManager::Version() {
  // Filled on the first call; later calls return a reference to the same stored string.
  if (!version_) version_ = TOWERS_VERSION_TEXT;
  return *version_;
}

platform::IEnumerator AppManager::FetchServerDateRoutine() { return FetchServerDate(); }

platform::IEnumerator AppManager::FetchServerDate() {
  platform::WWW request(S(C::ServerDateAddress));
  // Each pass yields once, so the request is polled without blocking the engine. isDone is tested
  // before the frame limit, so an answer that is ready just as the limit is reached is still used.
  for (int frame = 0; !request.isDone(); ++frame) {
    if (frame >= C::ServerDateMaxFrames) {
      request.Dispose();
      throw classlib::InvalidOperationError("The web date did not arrive in time");
    }
    co_yield nullptr;
  }
  const auto& headers = request.responseHeaders();
  const auto date = headers.find("Date");
  if (date == headers.end()) throw classlib::FormatError("The web date answer has no Date header");
  ServerDate = classlib::ParseDateTime(date->second);
  Debug::Log("Web date: " + std::to_string(ServerDate.day) + "/" + std::to_string(ServerDate.month) + "/" +
             std::to_string(ServerDate.year));
  // Set last: whoever sees the flag finds ServerDate already filled. A missing header or a failed
  // parse throws earlier and leaves the flag as it was.
  ServerDateReceived = true;
}

void AppManager::LogException(const std::exception& error) { Debug::LogException(error); }

std::unique_ptr<MatchHandle> AppManager::PlayRecord(const std::string& power1, const std::string& power2,
                                                    const std::vector<std::string>* moveTexts) {
  // Tested before NewMatch, so a null list creates no match. An empty list is valid and returns a
  // match with no moves played.
  if (moveTexts == nullptr) throw classlib::NullReferenceError("No move texts to play");
  std::unique_ptr<MatchHandle> match = NewMatch();
  match->NewGameDefault(0, -1, -1, power1, power2, 0.1);
  for (const std::string& text : *moveTexts) match->PlayMove(text);
  return match;
}

void AppManager::RunScenarioA() { RunScenario(kScenarioA, ScenarioMovesA(), ScenarioAFinalMove); }
void AppManager::RunScenarioB() { RunScenario(kScenarioB, ScenarioMovesB(), nullptr); }
void AppManager::RunScenarioC() { RunScenario(kScenarioC, ScenarioMovesC(), nullptr); }

void AppManager::PowerPairSelfTest() {
  std::unique_ptr<MatchHandle> match = NewMatch();
  // Turns a draw with too few names into an exception instead of a read past the end of the
  // vector.
  auto at = [](const std::vector<std::string>& names, std::size_t i) -> const std::string& {
    if (i >= names.size()) throw classlib::IndexOutOfRangeError("The pair draw gave fewer names");
    return names[i];
  };
  std::vector<std::string> pair = match->PickRandomPowerPair(S(C::PairFilterA), 0, 0.0, 0.1);
  // The size is logged before any name is read, so a short draw still leaves its size in the log
  // before the test stops.
  Debug::Log("Pair size: " + std::to_string(pair.size()));
  pair = match->PickRandomPowerPair(S(C::PairFilterA), 0, 0.2, 0.5);
  Debug::Log("Pair size: " + std::to_string(pair.size()));
  Debug::Log("Second power: " + at(pair, 1));
  pair = match->PickRandomPowerPair(S(C::PairFilterB), 0, 0.0, 0.2);
  Debug::Log("Pair size: " + std::to_string(pair.size()));
  Debug::Log("First power: " + at(pair, 0));
  Debug::Log("Second power: " + at(pair, 1));
}

std::string AppManager::CheckMoveHints(MatchHandle* match, const std::string& partial) {
  if (match == nullptr) throw classlib::NullReferenceError("No match to ask for hints");
  return JoinHintTexts(match->ContinuingSteps(match->CurrentPlayer(), partial));
}

std::string AppManager::JoinHintTexts(const std::vector<std::string>& texts) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The separator goes between texts, not after the last: an empty list gives an empty string
    // and a single text comes back unchanged.
    if (i > 0) joined += C::HintSeparator;
    joined += texts[i];
  }
  return joined;
}

void AppManager::ResetAllPrefs() {
  ProtectedPrefs::DeleteAll();
  Debug::Log("All preferences deleted");
}

void AppManager::SetOptionOn() {
  ProtectedPrefs::SetString(S(C::OptionKey), S(C::OptionOnText));
  Debug::Log("Card confirmation on");
}

void AppManager::SetOptionOff() {
  ProtectedPrefs::SetString(S(C::OptionKey), S(C::OptionOffText));
  Debug::Log("Card confirmation off");
}

void AppManager::OpenLink() { platform::Application::OpenURL(S(C::LinkAddress)); }

}  // namespace app
