/*
 * Turns the text of a language file into name and text entries in one forward pass, and words the
 * problems met on the way. The parser cuts the input into lines, splits each at its first
 * separator, and strips comment and white space before the new-line markers are expanded. Trimming
 * works on UTF-8 bytes through two helpers that measure one white-space character at either end.
 * Problems go into a struct the caller may leave out, and Describe later turns them into one log
 * line.
 */
#include "app/localization/language_text.h"

#include <set>
#include <string>
#include <unordered_set>

namespace app {
namespace {

// Length of the UTF-8 encoded white-space character at the start of `s`, or 0.
std::size_t LeadingWhiteSpaceLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
  // The size is checked before each later byte is read, so a character cut short at the end of the
  // text counts as no white space.
  if (s.size() >= 2 && b0 == 0xC2) {
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 == 0x85 || b1 == 0xA0) return 2;  // NEL, no-break space
  }
  if (s.size() >= 3) {
    const auto b1 = static_cast<unsigned char>(s[1]);
    const auto b2 = static_cast<unsigned char>(s[2]);
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;  // U+1680
    if (b0 == 0xE2 && b1 == 0x80 &&
        ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
      return 3;  // U+2000..200A, U+2028, U+2029, U+202F
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000
  }
  return 0;
}

// Length of the UTF-8 encoded white-space character that ends `s`, or 0.
std::size_t TrailingWhiteSpaceLength(std::string_view s) {
  for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
    // No byte of 0x80 or above is white space on its own, so the shorter tries cannot split a
    // longer character: for U+3000 the tails of one and two bytes give 0, and the tail of three
    // gives 3.
    const std::string_view tail = s.substr(s.size() - n);
    if (LeadingWhiteSpaceLength(tail) == n) return n;
  }
  return 0;
}

void ReplaceAll(std::string& text, std::string_view marker, std::string_view replacement) {
  // An empty marker is found at every position, so without this return the loop would stay at 0
  // forever.
  if (marker.empty()) return;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + marker.size();
  }
  // A marker holds at least one byte, so 0 here means that nothing was found and the text can stay
  // as it is.
  if (from == 0) return;
  out.append(text, from, std::string::npos);
  text = std::move(out);
}

void AppendList(std::string& out, const std::vector<std::size_t>& lines) {
  constexpr std::size_t kShown = 10;
  out += " (";
  for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(lines[i]);
  }
  if (lines.size() > kShown) out += ", ...";
  out += ")";
}

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
  while (std::size_t n = LeadingWhiteSpaceLength(text)) text.remove_prefix(n);
  while (std::size_t n = TrailingWhiteSpaceLength(text)) text.remove_suffix(n);
  return text;
}

std::string LanguageTextProblems::Describe() const {
  std::string out;
  auto part = [&out](const std::string& piece) {
    if (!out.empty()) out += "; ";
    out += piece;
  };
  // "2 lines <what>, at line 3, 7"
  auto lines = [&part](const auto& numbers, const char* what) {
    if (numbers.empty()) return;
    std::string piece = std::to_string(numbers.size()) + (numbers.size() == 1 ? " line" : " lines") + what;
    AppendList(piece, numbers);
    part(piece);
  };
  if (EmptySeparator) part("the separator is empty, no line can be read");
  lines(LinesWithoutSeparator, " without separator skipped, at line");
  lines(LinesWithEmptyName, " with an empty name, at line");
  // Repeated names are left out of the wording, as they are of Malformed().
  return out;
}

void ParseLanguageText(std::string_view text, const LanguageTextMarkers& markers,
                       std::vector<LocCsvEntry>& out, LanguageTextProblems* problems) {
  // A byte order mark would otherwise become part of the first name, and that
  // translation would never be found.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (markers.Separator.empty()) {
    // Blank input is not reported, since no line is lost by it.
    if (problems && !TrimWhiteSpace(text).empty()) problems->EmptySeparator = true;
    return;
  }

  std::unordered_set<std::string> seen;
  // Names already listed as duplicates: with three lines named "a", the second line lists the name
  // and the third finds it here.
  std::set<std::string> reported;
  std::size_t lineNumber = 1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    const std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    const std::size_t number = lineNumber;
    if (end == std::string_view::npos) {
      pos = text.size();
    } else {
      // CRLF counts as one line end for the line numbers of the problems.
      pos = end + 1;
      if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      ++lineNumber;
    }
    if (line.empty()) continue;

    const std::size_t sep = line.find(markers.Separator);
    if (sep == std::string_view::npos) {
      // A line of white space alone also ends up here and is dropped without a report.
      const std::string_view trimmed = TrimWhiteSpace(line);
      const bool isComment = !markers.CommentMarker.empty() &&
                             trimmed.substr(0, markers.CommentMarker.size()) == markers.CommentMarker;
      if (problems && !trimmed.empty() && !isComment) problems->LinesWithoutSeparator.push_back(number);
      continue;
    }

    LocCsvEntry entry;
    entry.Name = std::string(TrimWhiteSpace(line.substr(0, sep)));
    std::string_view value = TrimWhiteSpace(line.substr(sep + markers.Separator.size()));
    if (!markers.CommentMarker.empty()) {
      const std::size_t comment = value.rfind(markers.CommentMarker);
      if (comment != std::string_view::npos) value = TrimWhiteSpace(value.substr(0, comment));
    }
    entry.Text = std::string(value);
    // Done after the last trim; otherwise line feeds written at the ends of a text would be
    // trimmed away.
    ReplaceAll(entry.Text, markers.NewLineMarker, "\n");

    if (problems) {
      if (entry.Name.empty()) {
        problems->LinesWithEmptyName.push_back(number);
      } else if (!seen.insert(entry.Name).second && reported.insert(entry.Name).second) {
        problems->DuplicateNames.push_back(entry.Name);
      }
    }
    // A nameless entry is kept too. The move comes last because the checks above still read the
    // name.
    out.push_back(std::move(entry));
  }
}

}  // namespace app
