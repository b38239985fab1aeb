#pragma once
// The language text file: one translation per line,
//   name <separator> text [<comment marker> comment]
// Lines end with CR, LF or CRLF; blank lines are ignored. There is no quoting:
// a separator inside the text belongs to the text, and the text is cut at the
// last comment marker. The new-line marker inside a text becomes a line feed.
// Of two lines with the same name the earlier one wins when the file is built
// into the translation table (the parser keeps both, in file order).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One parsed line of a language text file.
struct LocCsvEntry {
  std::string Name;
  std::string Text;
};

// The markers a language text file is read with.
struct LanguageTextMarkers {
  static constexpr std::string_view kDefaultSeparator = "=";
  static constexpr std::string_view kDefaultNewLineMarker = "\\n";
  static constexpr std::string_view kDefaultCommentMarker = "//";

  std::string Separator{kDefaultSeparator};
  std::string NewLineMarker{kDefaultNewLineMarker};
  std::string CommentMarker{kDefaultCommentMarker};
};

// What a parse found wrong with its input. Nothing here stops the parse: the
// good lines are always kept.
struct LanguageTextProblems {
  // 1-based numbers of lines that hold text but no separator (comment lines,
  // which start with the comment marker, are not counted).
  std::vector<std::size_t> LinesWithoutSeparator;
  // 1-based numbers of lines whose name is empty.
  std::vector<std::size_t> LinesWithEmptyName;
  // Names that occur on more than one line (each listed once, in file order).
  std::vector<std::string> DuplicateNames;
  // The separator is empty, so no line can be read.
  bool EmptySeparator = false;

  bool Malformed() const {
    return EmptySeparator || !LinesWithoutSeparator.empty() || !LinesWithEmptyName.empty();
  }
  // One line for the log, e.g. "2 lines without separator (3, 7)"; empty when
  // there is nothing to say.
  std::string Describe() const;
};

// Trims Unicode white space (UTF-8) at both ends.
std::string_view TrimWhiteSpace(std::string_view text);

// Parses a whole file text into entries, appended to `out` in file order.
// A UTF-8 byte order mark at the start is skipped.
void ParseLanguageText(std::string_view text, const LanguageTextMarkers& markers,
                       std::vector<LocCsvEntry>& out, LanguageTextProblems* problems = nullptr);

}  // namespace app
