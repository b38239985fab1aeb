#include "game/menu/title/preferences_notice.h"

#include <filesystem>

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

}  // namespace game
