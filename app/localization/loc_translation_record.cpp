#include "app/localization/loc_translation_record.h"

#include <algorithm>

#include "app/localization/loc_token.h"
#include "app/localization/loc_token_observer.h"
#include "app/localization/localization.h"

namespace app {

int LocTranslationRecord::CountLanguage(std::string_view language) const {
  return static_cast<int>(std::count_if(Contributions.begin(), Contributions.end(),
                                        [language](const Contribution& c) { return c.Language == language; }));
}

void LocTranslationRecord::Reset() {
  Data = LocData();
  Primary = false;
  Contributions.clear();
}

bool LocTranslationRecord::TextEquals(const std::string* text, std::string_view builder) {
  if (text == nullptr) return builder.empty();
  return *text == builder;
}

std::string LocTranslationRecord::ReplaceTokens(const std::string* text, const std::string* currentText,
                                                LocTokenObserver* owner) {
  // Shared scratch, so that a redraw allocates only its result.
  static std::string output;
  static std::string tokenName;
  static std::vector<LocToken*> found;

  if (currentText == nullptr || currentText->empty()) currentText = text;
  if (text == nullptr) return currentText ? *currentText : std::string();

  output.clear();
  tokenName.clear();
  found.clear();
  bool inToken = false;
  for (char c : *text) {
    if (c == '}') {
      if (inToken) {
        if (!tokenName.empty()) {
          if (LocToken* token = Localization::FindToken(tokenName)) {
            if (token->Value) output += *token->Value;
            found.push_back(token);
          } else {
            // Unresolved references stay visible.
            output += '{';
            output += tokenName;
            output += '}';
          }
          tokenName.clear();
        }
        inToken = false;
      }
      // A closing brace outside a reference is dropped.
    } else if (c == '{') {
      if (inToken) {
        // A brace inside a reference abandons it; this brace starts nothing.
        inToken = false;
        tokenName.clear();
      } else {
        inToken = true;
      }
    } else if (inToken) {
      tokenName += c;
    } else {
      output += c;
    }
  }
  // A reference still open at the end is dropped; the next call starts fresh.
  tokenName.clear();

  if (TextEquals(currentText, output)) {
    // The display keeps its text. It still observes what the text uses: a
    // display enabled again after a disable (which dropped its tokens) shows
    // the same text, and must follow the tokens from now on.
    if (owner != nullptr) {
      for (auto it = found.rbegin(); it != found.rend(); ++it) {
        (*it)->AddObserver(owner);
        owner->TrackToken(*it);
      }
    }
    return currentText ? *currentText : std::string();
  }
  if (owner != nullptr) {
    owner->UntrackAllTokens();
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      (*it)->AddObserver(owner);
      owner->TrackToken(*it);
    }
  }
  return output;
}

}  // namespace app
