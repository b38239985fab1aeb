// The game service store (<data folder>/social.txt). Properties: progress
// stays within 0..100, and what a save writes reads back and saves the same.
#include <string>
#include <vector>

#include "fuzz/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "platform/services/social.h"

using platform::Social;

namespace {

// Reads the store from the data folder, signs in and reports one score,
// which saves the whole store; the saved text.
std::string LoadAndSave(std::vector<platform::IAchievement>* achievements) {
  Social::UseDataFolder(fuzz::DataFolder());
  Social::SetSignInAvailable(true);
  Social::localUser().Authenticate(nullptr);
  if (achievements) {
    Social::LoadAchievements([achievements](std::vector<platform::IAchievement> list) { *achievements = std::move(list); });
  }
  Social::ReportScore(42, "fuzz\tboard", nullptr);
  Social::Update();
  return fuzz::ReadDataFile("social.txt");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::DataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteDataFile("social.txt", fuzz::Text(data, size));
  std::vector<platform::IAchievement> achievements;
  const std::string saved = LoadAndSave(&achievements);
  for (const platform::IAchievement& a : achievements) {
    fuzz::Check(a.percentCompleted >= 0.0 && a.percentCompleted <= 100.0, "progress is within 0..100", a.id);
  }
  std::vector<platform::IAchievement> again;
  fuzz::Check(LoadAndSave(&again) == saved, "a saved store reads back and saves the same", saved);
  fuzz::Check(again.size() == achievements.size(), "every achievement reads back", saved);
  for (size_t i = 0; i < again.size(); ++i) {
    fuzz::Check(again[i].id == achievements[i].id && again[i].percentCompleted == achievements[i].percentCompleted,
                "an achievement reads back the same", saved);
  }
  return 0;
}
