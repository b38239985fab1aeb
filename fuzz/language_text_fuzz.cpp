// Language text files (app/localization): the parser with the default
// markers, and with markers taken from the input's first line
// ("<separator> <new-line marker> <comment marker>"). Properties: no crash;
// names are trimmed, and every entry without a name is reported.
#include <string>
#include <vector>

#include "app/localization/language_text.h"
#include "fuzz/fuzz_support.h"

namespace {

void ParseWith(std::string_view text, const app::LanguageTextMarkers& markers) {
  std::vector<app::LocCsvEntry> entries;
  app::LanguageTextProblems problems;
  app::ParseLanguageText(text, markers, entries, &problems);
  problems.Describe();
  size_t unnamed = 0;
  for (const app::LocCsvEntry& entry : entries) {
    if (entry.Name.empty()) ++unnamed;
    fuzz::Check(app::TrimWhiteSpace(entry.Name) == entry.Name, "a name is trimmed", entry.Name);
  }
  fuzz::Check(unnamed == problems.LinesWithEmptyName.size(), "every entry without a name is reported");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  ParseWith(text, app::LanguageTextMarkers{});
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return 0;
  const std::string_view first = text.substr(0, end);
  app::LanguageTextMarkers markers;
  const size_t a = first.find(' ');
  const size_t b = a == std::string_view::npos ? a : first.find(' ', a + 1);
  if (b == std::string_view::npos) return 0;
  markers.Separator = std::string(first.substr(0, a));
  markers.NewLineMarker = std::string(first.substr(a + 1, b - a - 1));
  markers.CommentMarker = std::string(first.substr(b + 1));
  ParseWith(text.substr(end + 1), markers);
  return 0;
}
