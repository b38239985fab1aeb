// The saved-values import (game/records/save_data_sync): a text a platform's
// saved-games service hands back, into the protected store and the record
// list file. Properties: a refused text writes nothing; an accepted one is
// exported to a text that imports on a fresh store to the same values and
// exports the same again.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/prefs_backend.h"
#include "app/protected_prefs.h"
#include "fuzz/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "game/records/save_data_sync.h"
#include "platform/services/file_util.h"

using game::SaveDataSync;

namespace {

std::optional<std::string> RecordFile() { return platform::ReadFileIfExists(SaveDataSync::RecordListPath()); }

// A fresh store and no record list file: every input starts alike.
std::unique_ptr<app::MemoryPrefs> FreshStore() {
  auto prefs = std::make_unique<app::MemoryPrefs>();
  app::ProtectedPrefs::SetBackend(prefs.get());
  std::error_code ec;
  std::filesystem::remove(SaveDataSync::RecordListPath(), ec);
  return prefs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::DataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  auto prefs = FreshStore();
  const std::string before = SaveDataSync::ExportPrefs();
  std::string error;
  if (!SaveDataSync::ImportPrefs(text, &error)) {
    fuzz::Check(!error.empty(), "a refusal gives its reason");
    fuzz::Check(SaveDataSync::ExportPrefs() == before, "a refused text changes no value", error);
    fuzz::Check(!RecordFile(), "a refused text writes no record list", error);
    app::ProtectedPrefs::SetBackend(nullptr);
    return 0;
  }
  // An empty text does nothing, not even the first-launch defaults.
  if (text.empty()) {
    app::ProtectedPrefs::SetBackend(nullptr);
    return 0;
  }
  const std::string exported = SaveDataSync::ExportPrefs();
  const std::optional<std::string> file = RecordFile();

  auto again = FreshStore();
  fuzz::Check(SaveDataSync::ImportPrefs(exported, &error), "an exported text imports", error);
  fuzz::Check(SaveDataSync::ExportPrefs() == exported, "an exported text imports to the same values", exported);
  fuzz::Check(RecordFile() == file, "an exported record list imports to the same file");
  app::ProtectedPrefs::SetBackend(nullptr);
  return 0;
}
