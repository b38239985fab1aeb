#pragma once
// One translation name's value in the current language, as the manager's
// table holds it. Records keep their identity across rebuilds of the table.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/localization/loc_data.h"

namespace app {

class LocToken;
class LocTokenObserver;
class LocTranslationSource;

class LocTranslationRecord {
 public:
  // One language entry that a source holds for this name.
  struct Contribution {
    std::string Language;
    LocTranslationSource* Source = nullptr;
  };

  explicit LocTranslationRecord(std::string name) : Name(std::move(name)) {}

  const std::string Name;
  // The value for the current language (or, while Primary is false, for the
  // secondary language).
  LocData Data;
  // Set once a source of the current (primary) language set Data.
  bool Primary = false;
  // Added during the last rebuild, in the order the sources built.
  std::vector<Contribution> Contributions;

  void AddContribution(std::string_view language, LocTranslationSource* source) {
    Contributions.push_back({std::string(language), source});
  }
  int CountLanguage(std::string_view language) const;
  // Back to the empty state before a rebuild.
  void Reset();

  // The text to show for `text`: each {name} with a known token is replaced
  // by the token's value, an unknown {name} stays visible, stray braces go.
  // `currentText` is what the display shows now (none or empty: the input);
  // when the result equals it, the current text is returned and the owner's
  // tracked tokens stay as they were. Otherwise the owner (when given) is
  // made an observer of exactly the tokens the text uses.
  // A `text` of nullptr is "no text": the current text comes back.
  // Not re-entrant (shared scratch buffers); main thread only.
  static std::string ReplaceTokens(const std::string* text, const std::string* currentText = nullptr,
                                   LocTokenObserver* owner = nullptr);
  static std::string ReplaceTokens(const std::string& text) { return ReplaceTokens(&text); }
  // True when both hold the same characters; a null text equals an empty
  // builder.
  static bool TextEquals(const std::string* text, std::string_view builder);
};

using LocTranslationRecordPtr = std::shared_ptr<LocTranslationRecord>;

}  // namespace app
