// The preferences file (<data folder>/prefs.txt) under the engine's player
// preferences and the protected store's backend over them. Properties: a
// file that reads is saved to a text that reads back and saves the same; a
// damaged file is set aside, never lost.
#include <filesystem>
#include <string>

#include "app/player_prefs_backend.h"
#include "fuzz/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/prefs.h"

using platform::PlayerPrefs;

namespace {

constexpr const char* kProbeKey = "fuzz\tprobe\\key";

// Reads the file, stores one more entry (a change, so the save writes) and
// saves; the saved text.
std::string LoadAndSave() {
  PlayerPrefs::Reload();
  PlayerPrefs::SetString(kProbeKey, "value\nwith\rcontrols\\");
  PlayerPrefs::Save();
  return fuzz::ReadDataFile("prefs.txt");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::DataFolder();
  PlayerPrefs::SetAutoSave(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path damaged = fs::path(fuzz::DataFolder()) / "prefs.txt.damaged";
  fs::remove(damaged);
  const std::string_view text = fuzz::Text(data, size);
  fuzz::WriteDataFile("prefs.txt", text);
  const std::string saved = LoadAndSave();
  const bool readWhole = !fs::exists(damaged);
  if (!readWhole) {
    fuzz::Check(fuzz::ReadDataFile("prefs.txt.damaged") == text, "a damaged file is kept aside unchanged");
    fs::remove(damaged);
  }
  fuzz::Check(LoadAndSave() == saved, "a saved file reads back and saves the same", saved);
  fuzz::Check(!fs::exists(damaged), "a saved file reads whole", saved);

  // The backend reads what the engine read, whatever the kind.
  app::PlayerPrefsBackend backend;
  fuzz::Check(backend.GetString(kProbeKey) == PlayerPrefs::GetString(kProbeKey), "the backend reads the engine's entries");
  for (std::string_view line : fuzz::Lines(text.substr(0, 256))) {
    const std::string key(line.substr(0, 32));
    backend.GetInt(key);
    backend.GetFloat(key);
    backend.GetString(key);
    backend.HasKey(key);
  }
  return 0;
}
