// The record list file (<data folder>/lists/records.txt) through the XML
// reader (game/panels/record_list). Properties: the file reads as the text
// does; a list that reads writes to a document that reads back the same;
// removing the first child of a readable file's list takes at most one record and the file still reads, and a file
// that does not read is left as it is; clearing never loses a damaged file.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "game/panels/record_list.h"
#include "platform/services/file_util.h"
#include "platform/xml/xml.h"

using game::RecordList;

namespace {

void WriteFile(const std::string& text) {
  RecordList::EnsureFolder();
  platform::WriteFileAtomic(RecordList::FilePath(), text);
}

std::optional<std::string> File() { return platform::ReadFileIfExists(RecordList::FilePath()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::DataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const std::string text(fuzz::Text(data, size));
  const std::optional<RecordList> parsed = RecordList::FromXml(text);
  WriteFile(text);
  bool missing = true;
  std::string error;
  const std::optional<RecordList> read = RecordList::Read(&missing, &error);
  fuzz::Check(!missing, "a written file is found");
  fuzz::Check(read == parsed, "the file reads as its text does", error);

  if (parsed) {
    std::string written;
    try {
      written = parsed->ToXml();
    } catch (const platform::XmlException&) {
      // A text with a character XML cannot carry: refused at the write.
    }
    if (!written.empty()) {
      std::string again;
      fuzz::Check(RecordList::FromXml(written, &again) == parsed, "a written list reads back the same", written);
    }
    const bool removed = RecordList::RemoveAt(0);
    const std::optional<RecordList> after = RecordList::Read();
    if (removed) {
      fuzz::Check(after.has_value(), "a file a record was removed from reads", File().value_or(""));
      // The first child of the list goes, which is a record unless the
      // file holds another element or a comment there.
      const size_t n = parsed->entries.size();
      fuzz::Check(after->entries.size() == n || after->entries.size() + 1 == n,
                  "removing the first child takes at most one record", File().value_or(""));
    } else {
      fuzz::Check(File() == text, "a failed removal leaves the file as it was");
    }
  } else {
    fuzz::Check(!RecordList::RemoveAt(0), "nothing is removed from a file that does not read");
    fuzz::Check(File() == text, "a file that does not read is left as it is");
    const std::string damaged = RecordList::FilePath() + ".damaged";
    std::error_code ec;
    fs::remove(damaged, ec);
    RecordList::Clear();
    fuzz::Check(platform::ReadFileIfExists(damaged) == text, "clearing keeps a damaged file aside");
    fs::remove(damaged, ec);
  }
  RecordList::Clear();
  return 0;
}
