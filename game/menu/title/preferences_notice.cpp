/*
 * Turns storage trouble into words on a single card that two components share. At start the notice
 * either shows the damaged-settings report or hides its own object, and the watcher waits for that
 * hidden state before it polls for failed saves each frame. Both TextFor functions return an empty
 * text for "nothing to tell", and the callers decide by that alone whether the card is shown.
 */
#include "game/menu/title/preferences_notice.h"

#include <filesystem>

#include "game/controller/game_manager.h"

namespace game {

namespace cfg = preferences_notice_config;

std::string PreferencesNotice::TextFor(const platform::PlayerPrefsLoadReport& report) {
  if (!report.damaged) return {};
  std::string text(cfg::kDamagedLead);
  text += "\n";
  if (report.keptEntries == 0) {
    text += cfg::kNoneKept;
  } else {
    text += cfg::kSomeKept;
  }
  // Only the file's name is shown, not its folders: a path such as "a/b/old.txt" appears as
  // "old.txt".
  if (!report.keptAside.empty())
    text += "\n" + std::string(cfg::kKeptAsideLead) + std::filesystem::path(report.keptAside).filename().string() + ".";
  text += "\n" + std::string(cfg::kTapToClose);
  return text;
}

void PreferencesNotice::Start() {
  const std::string text = TextFor(platform::PlayerPrefs::LoadReport());
  if (text.empty()) {
    gameObject()->SetActive(false);
    return;
  }
  if (label != nullptr) label->set_text(text);
  if (closeButton != nullptr) closeButton->onClick().AddListener(this, &PreferencesNotice::Close);
}

void PreferencesNotice::OnDestroy() {
  if (closeButton != nullptr) closeButton->onClick().RemoveListener(this, &PreferencesNotice::Close);
}

void PreferencesNotice::Close() { gameObject()->SetActive(false); }

bool SaveProblemWatcher::told = false;

std::string SaveProblemWatcher::TextFor(const std::string& settingsProblem, const std::string& logProblem) {
  if (settingsProblem.empty() && logProblem.empty()) return {};
  std::string text;
  if (!settingsProblem.empty()) text += std::string(cfg::kSettingsNotSaved) + "\n";
  if (!logProblem.empty()) text += std::string(cfg::kLogsNotSaved) + "\n";
  text += std::string(cfg::kNotSavedHint) + "\n" + std::string(cfg::kTapToClose);
  return text;
}

void SaveProblemWatcher::Update() {
  // Not over the damaged-settings words while they are shown.
  if (told || notice == nullptr || notice->gameObject()->activeSelf()) return;
  const std::string text = TextFor(platform::PlayerPrefs::SaveProblem(), GameManager::logWriter().problem());
  if (text.empty()) return;
  told = true;
  if (notice->label != nullptr) notice->label->set_text(text);
  if (notice->closeButton != nullptr) {
    // Start adds this listener only when it had a report to show, so it may or may not be there
    // already. Removing it first leaves one registration in both cases.
    notice->closeButton->onClick().RemoveListener(notice.get(), &PreferencesNotice::Close);
    notice->closeButton->onClick().AddListener(notice.get(), &PreferencesNotice::Close);
  }
  notice->gameObject()->SetActive(true);
}

}  // namespace game
