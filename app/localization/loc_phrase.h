#pragma once
// One translation with a value per language. The translation name is the
// name of the phrase's object.
#include <cstdint>
#include <string>
#include <vector>

#include "app/localization/loc_data.h"
#include "app/localization/loc_translation_source.h"

namespace app {

class LocTranslationRecord;

enum class PhraseDataKind : std::int32_t { Text = 0, Object = 1, Asset = 2 };

struct LocPhraseEntry {
  std::string Language;
  std::string Text;
  platform::Ref<platform::Object> Object;
};

class LocPhrase : public LocTranslationSource {
 public:
  LocPhrase() = default;
  LocPhrase(const LocPhrase&) = default;

  // Text takes an entry's text, Object and Asset its object; any other value
  // contributes nothing.
  PhraseDataKind DataKind = PhraseDataKind::Text;

  std::vector<LocPhraseEntry>& Entries() { return entries_; }
  const std::vector<LocPhraseEntry>& Entries() const { return entries_; }
  void ClearEntries() { entries_.clear(); }
  // The entry of the language, searching from the last entry to the first.
  LocPhraseEntry* TryFindEntry(const std::string& language);
  // The entry of the language (found, or appended) gets both values.
  LocPhraseEntry& AddEntry(const std::string& language, const std::string& text,
                           const platform::Ref<platform::Object>& object = nullptr);
  void RemoveEntry(const std::string& language);

  // The record's Data becomes the value; `primary` marks it as the current
  // language's.
  static void ApplyValue(LocTranslationRecord& record, const LocData& value, bool primary);

  void BuildTranslations(const std::string& primary, const std::string& secondary) override;

 private:
  void ApplyEntry(LocTranslationRecord& record, const LocPhraseEntry& entry, bool primary) const;
  std::vector<LocPhraseEntry> entries_;
};

}  // namespace app
