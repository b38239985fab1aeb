/*
 * Holds one phrase's values by language and, during a build, writes the matching one into the
 * shared record named after the phrase's object. Editing goes through TryFindEntry, so AddEntry
 * updates an existing language instead of adding a second entry for it.
 */
#include "app/localization/loc_phrase.h"

#include "app/localization/loc_translation_record.h"
#include "app/localization/localization.h"

namespace app {

LocPhraseEntry* LocPhrase::TryFindEntry(const std::string& language) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->Language == language) return &*it;
  return nullptr;
}

LocPhraseEntry& LocPhrase::AddEntry(const std::string& language, const std::string& text,
                                    const platform::Ref<platform::Object>& object) {
  LocPhraseEntry* entry = TryFindEntry(language);
  if (entry == nullptr) {
    // The pointer is taken after the append, which may move the list's storage; for the same
    // reason the returned reference lasts only until the list next changes size.
    entries_.push_back(LocPhraseEntry{language, {}, nullptr});
    entry = &entries_.back();
  }
  entry->Text = text;
  entry->Object = object;
  return *entry;
}

void LocPhrase::RemoveEntry(const std::string& language) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->Language == language) {
      // A reverse iterator's base lies one past its element. In [en, de, fr], with the iterator at
      // "de", base() is "fr" and next(it).base() is "de". Erasing invalidates the iterator, hence
      // the immediate return.
      entries_.erase(std::next(it).base());
      return;
    }
  }
}

void LocPhrase::ApplyValue(LocTranslationRecord& record, const LocData& value, bool primary) {
  record.Data = value;
  // Set but not cleared here, so a secondary value cannot undo the mark.
  if (primary) record.Primary = true;
}

// An unknown kind leaves both value and primary mark untouched, so another source can still supply
// them.
void LocPhrase::ApplyEntry(LocTranslationRecord& record, const LocPhraseEntry& entry, bool primary) const {
  switch (DataKind) {
    case PhraseDataKind::Text:
      ApplyValue(record, LocData(entry.Text), primary);
      break;
    case PhraseDataKind::Object:
    case PhraseDataKind::Asset:
      ApplyValue(record, LocData(entry.Object), primary);
      break;
    default:
      break;
  }
}

void LocPhrase::BuildTranslations(const std::string& primary, const std::string& secondary) {
  LocTranslationRecordPtr record = Localization::GetOrAddTranslation(name());
  if (!record) return;
  // Backwards, so that the first entry of a language is applied last and wins.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    // Recorded for languages not in use as well.
    record->AddContribution(it->Language, this);
    if (it->Language == primary) {
      ApplyEntry(*record, *it, true);
    } else if (it->Language == secondary && !record->Primary) {
      ApplyEntry(*record, *it, false);
    }
  }
}

}  // namespace app
