#pragma once
// PlayerPrefs: int, float and string values by key, kept in one file in the
// data folder ("prefs.txt").
//
// - The file is read on first use. A missing file starts empty with a
//   logged warning. A damaged one keeps every entry line that still reads
//   whole (a last line cut short is left out), is kept aside as
//   "prefs.txt.damaged" (or "prefs.txt.damaged-N" when that name is taken)
//   so nothing is silently overwritten, and is reported by LoadReport so the
//   program can tell the player.
// - Changes reach the disk on Save (which returns once they are on disk),
//   on Engine::SetApplicationPause(true), Engine::Reset and Engine::Shutdown,
//   and when the program ends normally without Shutdown (it leaves main or
//   calls exit) or stops on SIGINT/SIGTERM inside Engine::Run. The end of a
//   frame that changed something hands the changes to a background writer,
//   at most about once a second, so the frame never waits for the disk. A
//   crash, _exit or an unhandled signal loses the changes not yet written.
// - A save that fails (a full disk, a folder that cannot be written) is
//   logged once, tried again after a wait that grows, and reported by
//   SaveProblem until a save succeeds.
// - Each device (device_context.h) has its own store, in its data folder.
// - Writing is atomic (a temporary is written, flushed and renamed), so a
//   crash leaves either the old or the new file, never half of one. When two
//   processes share the folder, each writes its whole set: the last writer
//   wins, and the file is never torn.
// - Getting a key stored with another type returns the default, never a
//   converted value.
//
// Safe to call from any thread (one lock guards the store); a thread reaches
// its current device's store, the default device's unless it says otherwise.
#include <cstdint>
#include <string>
#include <string_view>

#include "classlib/errors.h"

namespace platform {

// The preference store's error: raised by Save when the file cannot be written.
class PlayerPrefsException : public classlib::Error {
 public:
  explicit PlayerPrefsException(const std::string& message) : classlib::Error(message) {}
};

// What the last read of the file found.
struct PlayerPrefsLoadReport {
  bool damaged = false;
  int keptEntries = 0;   // entries read whole from the damaged file
  int skippedLines = 0;  // lines of it that could not be read
  std::string keptAside;  // where the damaged file was kept; empty when it could not be moved
};

class PlayerPrefs {
 public:
  // A file larger than this is not read: it is set aside and reported as a
  // damaged one, and the store starts empty.
  static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  // Whether GetString(key) would give exactly this text (a missing key or
  // another type reads as empty); compares in place, no copy.
  static bool StringEquals(const std::string& key, std::string_view expected);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store now (if it changed). Raises PlayerPrefsException on failure.
  static void Save();

  // Drops unsaved changes and reads the file again.
  static void Reload();
  // Entries whose key starts with this prefix are kept in memory only: they
  // are never written to the file, and changing them saves nothing (state
  // that matters for the running program only). For every device.
  static void KeepInMemoryOnly(const std::string& keyPrefix);
  // Why the last save failed, in words; empty while saves succeed.
  static std::string SaveProblem();
  // Saving at the end of each frame that changed something (on by default).
  static void SetAutoSave(bool on);
  static std::string filePath();
  // The report of the file's last read (reading it first if needed).
  static PlayerPrefsLoadReport LoadReport();
};

}  // namespace platform
