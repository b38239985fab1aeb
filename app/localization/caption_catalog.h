#pragma once
// The words of the screens' captions in a language other than the base one.
// A caption is written once, in the base language, where the screen makes
// it; the catalog of a language gives its words for each such caption, so
// that every text a screen shows follows the current language (installed as
// the interface texts' translation by the localization set-up).
//
// A catalog line is "caption => words". A caption may hold numbered blanks,
// {0} to {9}: the line then stands for every caption of that shape, and the
// blanks' contents are carried into the words (themselves translated when
// the catalog holds them, as a card or a role named inside a sentence).
// Exact captions are tried first, then the shapes, the one with the most
// fixed text first. A caption shown in
// capitals takes the words in capitals. "\n" marks a line break,
// "//" starts a comment.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app {

class CaptionCatalog {
 public:
  static constexpr std::string_view kSeparator = "=>";

  // Reads the lines of a catalog file; returns the problems found, in words
  // (empty when none).
  std::string Read(std::string_view text);
  // The catalog's words for a caption, or nothing when it has none.
  std::optional<std::string> Find(const std::string& caption) const;
  // The caption's words: the catalog's (for the caption without the spaces
  // and line breaks around it, which stay), else the caption itself.
  std::string Translate(const std::string& caption) const;
  void Clear() {
    exact_.clear();
    upper_.clear();
    shapes_.clear();
  }
  bool empty() const { return exact_.empty() && shapes_.empty(); }
  // Every caption the catalog holds, and every translation it gives (the
  // shapes with their blanks), for checks of a screen's texts.
  std::vector<std::string> Captions() const;
  std::vector<std::string> Words() const;

  // The catalogs of the languages, by language name.
  static CaptionCatalog& Of(const std::string& language);
  static const CaptionCatalog* ForLanguage(std::string_view language);
  // The texts of the interface follow the current language of the
  // localization manager (the base language shows its captions as written).
  static void InstallAsTextTranslation();

 private:
  struct Shape {
    std::vector<std::string> pieces;  // the fixed pieces around the blanks
    std::vector<int> blanks;          // the blank numbers, between the pieces
    std::string words;
    std::string caption;
  };
  static constexpr int kMaxDepth = 3;
  std::optional<std::string> Find(const std::string& caption, int depth) const;
  std::optional<std::string> FindTrimmed(const std::string& caption, int depth) const;
  static void ReplaceAllNewLines(std::string& text, std::string_view marker);
  static bool Match(const Shape& shape, std::string_view caption, std::vector<std::string>& filled);
  static std::string Upper(std::string_view text);
  std::unordered_map<std::string, std::string> exact_;
  // The exact captions in capitals, for headings shown so.
  std::unordered_map<std::string, std::string> upper_;
  std::vector<Shape> shapes_;
};

}  // namespace app
