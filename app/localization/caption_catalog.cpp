#include "app/localization/caption_catalog.h"

#include <algorithm>
#include <map>
#include <memory>

#include "app/localization/language_text.h"
#include "app/localization/localization.h"
#include "app/localization/localization_config.h"
#include "platform/ui/ui.h"

namespace app {
namespace {

// Splits "a {0} b {1}" into its fixed pieces and blank numbers; false when
// it has no blank.
bool SplitShape(const std::string& caption, std::vector<std::string>& pieces, std::vector<int>& blanks) {
  pieces.assign(1, std::string());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '{' && i + 2 < caption.size() && caption[i + 1] >= '0' && caption[i + 1] <= '9' &&
        caption[i + 2] == '}') {
      blanks.push_back(caption[i + 1] - '0');
      pieces.emplace_back();
      i += 2;
      continue;
    }
    pieces.back() += caption[i];
  }
  return !blanks.empty();
}

// Matches `text` from `at` against the pieces from `piece` on, each blank
// taking one or more characters (the shortest that lets the rest match).
bool MatchFrom(const std::vector<std::string>& pieces, std::size_t piece, std::string_view text, std::size_t at,
               std::vector<std::string>& filled) {
  if (piece == pieces.size()) return at == text.size();
  const std::string& fixed = pieces[piece];
  if (piece == 0) {
    if (text.substr(0, fixed.size()) != fixed) return false;
    return MatchFrom(pieces, 1, text, fixed.size(), filled);
  }
  // A blank, then this fixed piece; the last blank takes all but the end.
  if (piece + 1 == pieces.size()) {
    if (text.size() < at + 1 + fixed.size() || text.substr(text.size() - fixed.size()) != fixed) return false;
    filled.emplace_back(text.substr(at, text.size() - fixed.size() - at));
    return true;
  }
  if (fixed.empty()) return false;  // two blanks side by side cannot be told apart
  for (std::size_t end = text.find(fixed, at + 1); end != std::string_view::npos; end = text.find(fixed, end + 1)) {
    filled.emplace_back(text.substr(at, end - at));
    if (MatchFrom(pieces, piece + 1, text, end + fixed.size(), filled)) return true;
    filled.pop_back();
  }
  return false;
}

std::map<std::string, std::unique_ptr<CaptionCatalog>, std::less<>>& Catalogs() {
  static std::map<std::string, std::unique_ptr<CaptionCatalog>, std::less<>> catalogs;
  return catalogs;
}

}  // namespace

std::string CaptionCatalog::Read(std::string_view text) {
  LanguageTextMarkers markers;
  markers.Separator = std::string(kSeparator);
  std::vector<LocCsvEntry> entries;
  LanguageTextProblems problems;
  ParseLanguageText(text, markers, entries, &problems);
  for (LocCsvEntry& entry : entries) {
    if (entry.Name.empty()) continue;
    ReplaceAllNewLines(entry.Name, markers.NewLineMarker);
    Shape shape;
    if (SplitShape(entry.Name, shape.pieces, shape.blanks)) {
      shape.words = entry.Text;
      shape.caption = entry.Name;
      shapes_.push_back(std::move(shape));
    } else {
      upper_.emplace(Upper(entry.Name), Upper(entry.Text));
      exact_.emplace(entry.Name, entry.Text);
    }
  }
  // The most specific shape first: the one with the most fixed text.
  const auto fixed = [](const Shape& shape) {
    std::size_t n = 0;
    for (const std::string& piece : shape.pieces) n += piece.size();
    return n;
  };
  std::stable_sort(shapes_.begin(), shapes_.end(),
                   [&fixed](const Shape& a, const Shape& b) { return fixed(a) > fixed(b); });
  return problems.Describe();
}

void CaptionCatalog::ReplaceAllNewLines(std::string& text, std::string_view marker) {
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
    text.replace(at, marker.size(), "\n");
}

bool CaptionCatalog::Match(const Shape& shape, std::string_view caption, std::vector<std::string>& filled) {
  filled.clear();
  return MatchFrom(shape.pieces, 0, caption, 0, filled);
}

std::string CaptionCatalog::Upper(std::string_view text) {
  // ASCII and the German letters with umlauts; the sharp s becomes "SS".
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xC3 && i + 1 < text.size()) {
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      if (d == 0x9F) {
        out += "SS";
        ++i;
        continue;
      }
      out += static_cast<char>(c);
      out += static_cast<char>(d >= 0xA0 && d <= 0xBE && d != 0xB7 ? d - 0x20 : d);
      ++i;
      continue;
    }
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return out;
}

std::optional<std::string> CaptionCatalog::Find(const std::string& caption) const { return Find(caption, 0); }

std::optional<std::string> CaptionCatalog::Find(const std::string& caption, int depth) const {
  if (const auto it = exact_.find(caption); it != exact_.end()) return it->second;
  // A caption shown in capitals (a heading) takes the words in capitals.
  if (Upper(caption) == caption)
    if (const auto it = upper_.find(caption); it != upper_.end()) return it->second;
  std::vector<std::string> filled;
  for (const Shape& shape : shapes_) {
    if (!Match(shape, caption, filled)) continue;
    std::string out;
    for (std::size_t i = 0; i < shape.words.size(); ++i) {
      const char c = shape.words[i];
      if (c == '{' && i + 2 < shape.words.size() && shape.words[i + 1] >= '0' && shape.words[i + 1] <= '9' &&
          shape.words[i + 2] == '}') {
        const int number = shape.words[i + 1] - '0';
        for (std::size_t b = 0; b < shape.blanks.size(); ++b) {
          if (shape.blanks[b] != number) continue;
          // A blank's contents may be a caption of their own (a name with
          // its role, a phrase inside a sentence), to a small depth.
          const auto inner = depth < kMaxDepth ? FindTrimmed(filled[b], depth + 1) : std::nullopt;
          out += inner ? *inner : filled[b];
          break;
        }
        i += 2;
        continue;
      }
      out += c;
    }
    return out;
  }
  return std::nullopt;
}

std::optional<std::string> CaptionCatalog::FindTrimmed(const std::string& caption, int depth) const {
  if (auto found = Find(caption, depth)) return found;
  // Line breaks and spaces around a caption (a text laid out under another,
  // a part of a composed line) stay where they are.
  const std::size_t first = caption.find_first_not_of(" \n");
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = caption.find_last_not_of(" \n");
  if (first == 0 && last + 1 == caption.size()) return std::nullopt;
  if (auto found = Find(caption.substr(first, last + 1 - first), depth))
    return caption.substr(0, first) + *found + caption.substr(last + 1);
  return std::nullopt;
}

std::string CaptionCatalog::Translate(const std::string& caption) const {
  if (caption.empty()) return caption;
  if (auto found = FindTrimmed(caption, 0)) return *found;
  return caption;
}

std::vector<std::string> CaptionCatalog::Captions() const {
  std::vector<std::string> out;
  for (const auto& [caption, words] : exact_) out.push_back(caption);
  for (const Shape& shape : shapes_) out.push_back(shape.caption);
  return out;
}

std::vector<std::string> CaptionCatalog::Words() const {
  std::vector<std::string> out;
  for (const auto& [caption, words] : exact_) out.push_back(words);
  for (const Shape& shape : shapes_) out.push_back(shape.words);
  return out;
}

CaptionCatalog& CaptionCatalog::Of(const std::string& language) {
  auto& slot = Catalogs()[language];
  if (!slot) slot = std::make_unique<CaptionCatalog>();
  return *slot;
}

const CaptionCatalog* CaptionCatalog::ForLanguage(std::string_view language) {
  const auto it = Catalogs().find(language);
  return it != Catalogs().end() ? it->second.get() : nullptr;
}

void CaptionCatalog::InstallAsTextTranslation() {
  platform::TextTranslation::Install([](const std::string& caption) {
    const std::string& language = Localization::CurrentLanguage();
    if (language.empty() || language == LocalizationConfig::BaseLanguage) return caption;
    const CaptionCatalog* catalog = ForLanguage(language);
    return catalog != nullptr ? catalog->Translate(caption) : caption;
  });
}

}  // namespace app
