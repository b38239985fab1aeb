/*
 * Feeds the entries parsed from a text asset into the shared translation table. A build first
 * applies the load mode, reads the asset if the list is empty during play, then writes the entries
 * into records obtained from Localization. Reading or clearing the current language's entries
 * requests a rebuild, so a build that has to read such a file makes that request from inside
 * itself.
 */
#include "app/localization/loc_language_csv.h"

#include "app/localization/loc_translation_record.h"
#include "app/localization/localization.h"
#include "classlib/log.h"
#include "platform/core/device.h"

namespace app {
void LocLanguageCSV::LoadFromSource() {
  if (!Source || Language.empty()) return;
  LanguageTextMarkers markers;
  markers.Separator = Separator;
  markers.NewLineMarker = NewLineMarker;
  markers.CommentMarker = CommentMarker;
  LanguageTextProblems problems;
  entries_.clear();
  ParseLanguageText(Source->text(), markers, entries_, &problems);
  // A file read again (one that gave no entries is read at every rebuild)
  // is reported once.
  const bool report = Source->GetInstanceID() != reportedSource_;
  // Remembered even when nothing was wrong. Another asset put into Source has another id and is
  // reported afresh.
  reportedSource_ = Source->GetInstanceID();
  if (report && problems.Malformed()) {
    classlib::Log::Warning("Localization: language file \"" + Source->name() + "\" (" + Language +
                           ") has malformed lines: " + problems.Describe() + "; " +
                           std::to_string(entries_.size()) + " entries read");
  }
  if (report && !problems.DuplicateNames.empty()) {
    classlib::Log::Debug("Localization: language file \"" + Source->name() + "\" repeats " +
                         std::to_string(problems.DuplicateNames.size()) +
                         " names; the first line of each is used");
  }
  if (Localization::CurrentLanguage() == Language) Localization::RebuildTranslations(true);
}

void LocLanguageCSV::Clear() {
  entries_.clear();
  if (Localization::CurrentLanguage() == Language) Localization::RebuildTranslations(true);
}

void LocLanguageCSV::BuildTranslations(const std::string& primary, const std::string& secondary) {
  const bool isPrimary = Language == primary;
  const bool isSecondary = Language == secondary;
  switch (LoadMode) {
    case CsvLoadMode::PrimaryOnlyUnloadOtherwise:
      if (!isPrimary) {
        Clear();
        return;
      }
      break;
    case CsvLoadMode::WhenUsedUnloadOtherwise:
      if (!isPrimary && !isSecondary) {
        Clear();
        return;
      }
      break;
    case CsvLoadMode::WhenUsed:
      // Entries already read stay in memory here, ready for a switch to this language.
      if (!isPrimary && !isSecondary) return;
      break;
    default:
      break;
  }
  // A filled list is not compared with the asset, so changed text needs an explicit
  // LoadFromSource. Outside play, just the entries already present contribute.
  if (entries_.empty() && platform::Application::isPlaying()) LoadFromSource();
  // Backwards, so that of two lines with one name the earlier is applied last.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    LocTranslationRecordPtr record = Localization::GetOrAddTranslation(it->Name);
    if (!record) continue;
    // Recorded per line and also for languages not in use, so a name on two lines counts twice.
    record->AddContribution(Language, this);
    if (isPrimary) {
      record->Data = LocData(it->Text);
      // Bars secondary values from now on. A primary value overwrites an earlier secondary one, so
      // the two files may be built in either order.
      record->Primary = true;
    } else if (isSecondary && !record->Primary) {
      record->Data = LocData(it->Text);
    }
  }
}

}  // namespace app
