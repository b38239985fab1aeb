// The card text tables, their dumps and the language refresh.
#include "app/manager/card_texts.h"

#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "app/manager/app_manager.h"
#include "classlib/errors.h"
#include "platform/core/core.h"

namespace app {

// Copies the stretch before each match, then the replacement, then moves past the match, so
// replaced text is not searched again. "aaa" with "aa" to "b" matches at 0, goes on from 2, finds
// nothing more and appends the last "a", giving "ba".
std::string ReplaceAllOrdinal(std::string_view text, std::string_view pattern, std::string_view replacement) {
  // An empty pattern would match at the same place forever, because from would not advance.
  if (pattern.empty()) return std::string(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    from = at + pattern.size();
  }
  out.append(text.substr(from));
  return out;
}

// Removes each ".alt" wherever it stands, not just at the end. A ".v2" stays: "Hare.v2" comes back
// unchanged here, while Second turns it into "Hare".
std::string CardNameForms::First(std::string_view name) { return ReplaceAllOrdinal(name, FirstPattern, Replacement); }
std::string CardNameForms::Second(std::string_view name) { return ReplaceAllOrdinal(name, SecondPattern, Replacement); }

namespace {

using platform::Debug;

enum class LookupForm { First, Second };

// One fill run described as data: which pairs to search, which name form to search with, which
// field to write and what happens to a field whose card has no pair.
struct TableSpec {
  std::string_view startLine;
  std::string_view entryPrefix;
  std::string CardTextEntry::*target;
  LookupForm form;
  std::span<const CardTextPair> (*pairs)();
  bool clearUnmatched;
};

// Returns a reference into the table, so the caller's shared pointer must keep the table alive
// while the entries are in use.
std::vector<CardTextEntry>& RequireEntries(const std::shared_ptr<CardTextTable>& table) {
  if (table == nullptr) throw classlib::NullReferenceError("The application manager has no card text list");
  return table->Entries;
}

const std::string& RequireName(const CardTextEntry& entry) {
  if (!entry.Name) throw classlib::NullReferenceError("A card text entry has no name");
  return *entry.Name;
}

// Shared body of the nine Fill methods. A null table throws before the start line is logged. An
// entry without a name throws midway: the entries before it keep their new texts and those after
// it are untouched.
void RunTable(const std::shared_ptr<CardTextTable>& table, const TableSpec& spec) {
  std::vector<CardTextEntry>& entries = RequireEntries(table);
  Debug::Log(spec.startLine);
  // The count is read again before every entry.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    CardTextEntry& entry = entries[i];
    const std::string& name = RequireName(entry);
    // The log shows the first form even when the lookup uses the second, so "Hare.v2" is logged
    // with its ".v2" but looked up as "Hare".
    Debug::Log(std::string(spec.entryPrefix) + CardNameForms::First(name));
    const std::string lookup = spec.form == LookupForm::First ? CardNameForms::First(name) : CardNameForms::Second(name);
    bool matched = false;
    for (const CardTextPair& pair : spec.pairs()) {
      // Exact, case-sensitive comparison. The first equal pair wins, and an empty text in it is
      // still a match that overwrites the field.
      if (pair.first == lookup) {
        entry.*spec.target = std::string(pair.second);
        matched = true;
        break;
      }
    }
    // Without this flag an unmatched entry keeps whatever text it had before the run.
    if (!matched && spec.clearUnmatched) (entry.*spec.target).clear();
  }
}

// The middle part closes the name's bracket and opens the value's. For "Sea Otter.alt" with
// "swims" and "] = [" the line becomes "[Sea_Otter] = [swims]".
void Dump(const std::shared_ptr<CardTextTable>& table, std::string_view header, std::string_view middle,
          std::string CardTextEntry::*field) {
  std::vector<CardTextEntry>& entries = RequireEntries(table);
  Debug::Log(header);
  for (const CardTextEntry& entry : entries) {
    const std::string shown = ReplaceAllOrdinal(CardNameForms::First(RequireName(entry)), CardNameForms::DumpPattern,
                                                CardNameForms::DumpReplacement);
    Debug::Log("[" + shown + std::string(middle) + entry.*field + "]");
  }
}

namespace data = card_text_data;

}  // namespace

void AppManager::FillFirstTexts() {
  RunTable(CardTexts, {"Filling first texts", "First text for ", &CardTextEntry::FirstText, LookupForm::Second,
                       data::FirstTexts, false});
}
// Reads the same pairs as FillFirstTexts but writes the stored base copy, which RefreshLanguage
// later puts into FirstText.
void AppManager::FillFirstTextsBase() {
  RunTable(CardTexts, {"Filling base first texts", "Base first text for ", &CardTextEntry::FirstTextBase,
                       LookupForm::Second, data::FirstTexts, false});
}
void AppManager::FillFirstTextsAlternate() {
  RunTable(CardTexts, {"Filling alternate first texts", "Alternate first text for ",
                       &CardTextEntry::FirstTextAlternate, LookupForm::Second, data::FirstTextsAlternate, false});
}
void AppManager::FillCaptions() {
  RunTable(CardTexts,
           {"Filling captions", "Caption for ", &CardTextEntry::Caption, LookupForm::Second, data::Captions, false});
}
// Some pairs carry an empty label. A card matched to one loses its old label, whereas a card with
// no pair keeps it.
void AppManager::FillGroupLabelsA() {
  RunTable(CardTexts, {"Filling group labels A", "Group label A for ", &CardTextEntry::GroupLabelA,
                       LookupForm::Second, data::GroupLabelsA, false});
}
void AppManager::FillGroupLabelsB() {
  RunTable(CardTexts, {"Filling group labels B", "Group label B for ", &CardTextEntry::GroupLabelB,
                       LookupForm::Second, data::GroupLabelsB, false});
}
// The second texts differ from the other tables in two ways: the lookup removes ".alt" instead of
// ".v2", and a card without a pair has its text emptied.
void AppManager::FillSecondTexts() {
  RunTable(CardTexts, {"Filling second texts", "Second text for ", &CardTextEntry::SecondText, LookupForm::First,
                       data::SecondTexts, true});
}
void AppManager::FillSecondTextsBase() {
  RunTable(CardTexts, {"Filling base second texts", "Base second text for ", &CardTextEntry::SecondTextBase,
                       LookupForm::First, data::SecondTexts, true});
}
void AppManager::FillSecondTextsAlternate() {
  RunTable(CardTexts, {"Filling alternate second texts", "Alternate second text for ",
                       &CardTextEntry::SecondTextAlternate, LookupForm::First, data::SecondTextsAlternate, true});
}

void AppManager::DumpFirstTexts() { Dump(CardTexts, "Card first texts:", "] = [", &CardTextEntry::FirstText); }
void AppManager::DumpGroups() { Dump(CardTexts, "Card groups:", "] in [", &CardTextEntry::Group); }

// Stores the name exactly as it is, pattern included; the first form is used for the log line
// alone.
void AppManager::CopyNamesToDisplayNames() {
  std::vector<CardTextEntry>& entries = RequireEntries(CardTexts);
  Debug::Log("Copying card names to display names");
  for (CardTextEntry& entry : entries) {
    const std::string& name = RequireName(entry);
    Debug::Log("Display name for " + CardNameForms::First(name));
    entry.DisplayName = name;
  }
}

// The handler captures nothing and finds the manager through the object it is handed, so it holds
// no pointer to this instance. An object without an AppManager is ignored.
void AppManager::Awake() {
  Localization::SetRefreshLanguageHandler([](const platform::Ref<platform::GameObject>& object) {
    if (object == nullptr) return;
    if (platform::Ref<AppManager> manager = object->GetComponent<AppManager>(); manager != nullptr)
      manager->RefreshLanguage();
  });
}

// Copies the stored texts of the current language into the shown fields. The Base and Alternate
// fills must run first, because an empty stored text is copied too and blanks the shown one.
// Unlike the fills, a missing table just ends the call.
void AppManager::RefreshLanguage() {
  if (platform::GameObject::Find(LocalizationConfig::ObjectName) == nullptr) return;
  if (CardTexts == nullptr) return;
  const std::string& language = Localization::CurrentLanguage();
  for (CardTextEntry& entry : CardTexts->Entries) {
    // A language that equals neither name leaves both shown texts as they are.
    if (language == LocalizationConfig::AlternateLanguage) {
      entry.FirstText = entry.FirstTextAlternate;
      entry.SecondText = entry.SecondTextAlternate;
    } else if (language == LocalizationConfig::BaseLanguage) {
      entry.FirstText = entry.FirstTextBase;
      entry.SecondText = entry.SecondTextBase;
    }
  }
}

}  // namespace app
