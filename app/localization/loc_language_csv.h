#pragma once
// A language text file as a translation source: every line of the text asset
// is one translation of the file's language (see language_text.h for the
// format). Depending on its load mode the file is read when it is first built,
// and dropped again while its language is not in use.
#include <cstdint>
#include <string>
#include <vector>

#include "app/localization/language_text.h"
#include "app/localization/loc_translation_source.h"
#include "platform/core/scene.h"

namespace app {

enum class CsvLoadMode : std::int32_t {
  Always = 0,                      // loaded on first build, kept
  WhenUsed = 1,                    // contributes only as primary or secondary language
  WhenUsedUnloadOtherwise = 2,     // as WhenUsed, and dropped while not used
  PrimaryOnlyUnloadOtherwise = 3,  // only as the current language, dropped otherwise
};

class LocLanguageCSV : public LocTranslationSource {
 public:
  LocLanguageCSV() = default;
  LocLanguageCSV(const LocLanguageCSV&) = default;

  platform::Ref<platform::TextAsset> Source;
  // The language of every entry.
  std::string Language;
  std::string Separator{LanguageTextMarkers::kDefaultSeparator};
  std::string NewLineMarker{LanguageTextMarkers::kDefaultNewLineMarker};
  std::string CommentMarker{LanguageTextMarkers::kDefaultCommentMarker};
  CsvLoadMode LoadMode = CsvLoadMode::Always;

  std::vector<LocCsvEntry>& Entries() { return entries_; }
  const std::vector<LocCsvEntry>& Entries() const { return entries_; }

  // Reads Source into Entries (replacing them); without a source or a
  // language nothing happens. Malformed lines are skipped and logged, the
  // others kept. Rebuilds the table when the file's language is current.
  void LoadFromSource();
  // Drops the entries; rebuilds the table when the file's language is current.
  void Clear();

  void BuildTranslations(const std::string& primary, const std::string& secondary) override;

 private:
  std::vector<LocCsvEntry> entries_;
  int reportedSource_ = 0;
};

}  // namespace app
