/*
 * Keeps the rated card pairings in one XML file and turns that file into a RecordList and back.
 * Reading passes through a size check, the XML parser and a check of the element names and
 * numbers, and a failure at any of these rejects the whole file. Appending rewrites the file from
 * the list in memory, while removing one record edits the document tree of the file itself. The
 * sequences share no state except the file, so a RecordList held in memory does not notice a
 * removal or a clear and has to be read again. Failures are logged and returned as false or an
 * empty optional.
 */
#include "game/panels/record_list.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "classlib/errors.h"
#include "game/records/save_data_sync.h"
#include "platform/core/debug.h"
#include "platform/services/file_util.h"
#include "platform/services/social.h"
#include "platform/xml/xml.h"

namespace game {

namespace cfg = record_list_config;
namespace fs = std::filesystem;

namespace {

// Makes an owned string of a constant, so that the log texts can be joined to it with +.
std::string S(std::string_view v) { return std::string(v); }

// Strips the four characters XML counts as white space from both ends. The result is a view into
// the argument and is valid only as long as that text is.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// On failure `out` keeps its value. White space around the number is allowed, so " 3 " reads as 3;
// empty text or other characters make it fail.
bool ReadInt(const platform::XmlNode& field, std::int32_t& out) {
  const std::optional<std::int32_t> value = SaveDataSync::ParseInt(Trim(field.InnerText()));
  if (!value) return false;
  out = *value;
  return true;
}

}  // namespace

// Derived from the file's path, so the folder and the file cannot drift apart.
std::string RecordList::FolderPath() { return fs::path(SaveDataSync::RecordListPath()).parent_path().string(); }

std::string RecordList::FilePath() { return SaveDataSync::RecordListPath(); }

void RecordList::EnsureFolder() {
  std::error_code ec;
  // create_directories clears `ec` when it succeeds, so a "not found" left by the first check is
  // not logged as a failure. A real failure is only logged, and the caller goes on.
  if (!fs::is_directory(FolderPath(), ec)) fs::create_directories(FolderPath(), ec);
  if (ec) platform::Debug::LogError(S(cfg::kWriteFailedText) + ec.message());
}

bool RecordList::FileExists() {
  std::error_code ec;
  // Something at the path that is not a regular file, such as a folder, counts as no file here.
  return fs::is_regular_file(FilePath(), ec);
}

std::string RecordList::ToXml() const {
  platform::XmlWriter w;
  platform::WriteSerializerRoot(w, cfg::kDocumentElement);
  w.WriteStartElement(cfg::kListElement);
  for (const RecordEntry& e : entries) {
    w.WriteStartElement(cfg::kItemElement);
    w.WriteElementString(cfg::kIndexField, std::to_string(e.index));
    w.WriteElementString(cfg::kFirstCardField, e.firstCard);
    w.WriteElementString(cfg::kSecondCardField, e.secondCard);
    w.WriteElementString(cfg::kScoreField, std::to_string(e.score));
    w.WriteElementString(cfg::kRatingField, std::to_string(e.rating));
    w.WriteElementString(cfg::kFirstTextField, e.firstText);
    w.WriteElementString(cfg::kSecondTextField, e.secondText);
    w.WriteEndElement();
  }
  w.WriteEndElement();
  // The loop and the call above it close the records and the list; this one closes the root
  // element, which WriteSerializerRoot left open.
  w.WriteEndDocument();
  return w.str();
}

// All or nothing: one number that does not parse rejects the whole list, so a caller never gets a
// part of the records and writes that part back over the file.
std::optional<RecordList> RecordList::FromXml(std::string_view text, std::string* error) {
  auto fail = [&](std::string reason) -> std::optional<RecordList> {
    if (error != nullptr) *error = std::move(reason);
    return std::nullopt;
  };
  // Checked before parsing, so an oversized text costs no document tree.
  if (text.size() > cfg::kMaxFileBytes) return fail("the file is larger than a record list can be");
  platform::XmlDocument doc;
  try {
    doc.LoadXml(text);
  } catch (const platform::XmlException& e) {
    return fail(e.what());
  }
  const platform::XmlNode* root = doc.DocumentElement();
  if (root == nullptr || root->Name() != cfg::kDocumentElement) return fail("the document is not a record list");
  RecordList list;
  // The serializer leaves out a list that is null; an empty one is <Record />.
  const platform::XmlNode* items = (*root)[cfg::kListElement];
  // A root without a list element is a valid, empty list and not a failure.
  if (items == nullptr) return list;
  for (const platform::XmlNode* item : items->ChildElements()) {
    if (item->Name() != cfg::kItemElement) continue;  // unknown elements are skipped, as the serializer does
    RecordEntry e;
    for (const platform::XmlNode* field : item->ChildElements()) {
      const std::string name = field->Name();
      // Stays true for text fields and unknown names, so only the three number fields can reject a
      // record. When a field occurs twice, the later one wins.
      bool ok = true;
      if (name == cfg::kIndexField) {
        ok = ReadInt(*field, e.index);
      } else if (name == cfg::kFirstCardField) {
        e.firstCard = field->InnerText();
      } else if (name == cfg::kSecondCardField) {
        e.secondCard = field->InnerText();
      } else if (name == cfg::kScoreField) {
        ok = ReadInt(*field, e.score);
      } else if (name == cfg::kRatingField) {
        ok = ReadInt(*field, e.rating);
      } else if (name == cfg::kFirstTextField) {
        e.firstText = field->InnerText();
      } else if (name == cfg::kSecondTextField) {
        e.secondText = field->InnerText();
      }
      // The entry is not in the list yet, so the size is its position counted from 0: a bad score
      // in the first record is reported as record 0.
      if (!ok) return fail("the field " + name + " of record " + std::to_string(list.entries.size()) +
                           " is not a whole number");
    }
    list.entries.push_back(std::move(e));
  }
  return list;
}

std::optional<RecordList> RecordList::Read(bool* missing, std::string* error) {
  if (missing != nullptr) *missing = false;
  // Even a plain read creates the folder, so a later write finds it in place.
  EnsureFolder();
  const std::string path = FilePath();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    if (missing != nullptr) *missing = true;
    return std::nullopt;
  }
  std::string reason;
  std::optional<RecordList> list;
  // The size is asked before the content is loaded, so a huge file never reaches memory. `ec` has
  // to be tested first, since the size means nothing after an error.
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    reason = ec.message();
  } else if (size > cfg::kMaxFileBytes) {
    reason = "the file is larger than a record list can be";
  } else if (const std::optional<std::string> text = platform::ReadFileIfExists(path)) {
    list = FromXml(*text, &reason);
  } else {
    reason = "the file cannot be opened";
  }
  // The failures of all branches above meet here, so each is logged once and handed to the caller
  // with the same reason. The missing file has already returned and is not logged here.
  if (!list) {
    platform::Debug::LogError(S(cfg::kDamagedFileText) + reason);
    if (error != nullptr) *error = reason;
  }
  return list;
}

bool RecordList::Write() const {
  EnsureFolder();
  try {
    // ToXml runs before WriteFileAtomic is entered. A text that XML cannot carry therefore raises
    // while the stored file is still untouched.
    platform::WriteFileAtomic(FilePath(), ToXml());
  } catch (const std::exception& e) {
    platform::Debug::LogError(S(cfg::kWriteFailedText) + e.what());
    return false;
  }
  return true;
}

bool RecordList::AppendAndWrite(RecordEntry entry) {
  entries.push_back(std::move(entry));
  if (Write()) return true;
  // Takes the new entry out again, so the list in memory matches the file that was kept and a
  // retry does not add the entry twice.
  entries.pop_back();
  return false;
}

// Checks the file as a record list first, then parses the same text again as a document and edits
// that. Elements FromXml skips, such as an unknown field, thus survive the removal in the records
// that stay. The stored index values are not renumbered.
bool RecordList::RemoveAt(int k) {
  EnsureFolder();
  const std::string path = FilePath();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    platform::Debug::Log(S(cfg::kMissingFileText));
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > cfg::kMaxFileBytes) {
    platform::Debug::LogError(S(cfg::kDamagedFileText) + (ec ? ec.message() : "the file is too large"));
    return false;
  }
  // Only a file that reads as a record list is edited: a damaged one stays
  // as it is, for the player to clear.
  const std::optional<std::string> text = platform::ReadFileIfExists(path);
  // Holds for a file that gave no text; FromXml replaces it when the text was read but rejected.
  std::string reason = "the file cannot be opened";
  if (!text || !FromXml(*text, &reason)) {
    platform::Debug::LogError(S(cfg::kDamagedFileText) + reason);
    return false;
  }
  platform::XmlDocument doc;
  try {
    doc.LoadXml(*text);
  } catch (const std::exception& e) {
    platform::Debug::LogError(S(cfg::kDamagedFileText) + e.what());
    return false;
  }
  platform::XmlNode* root = doc.DocumentElement();
  platform::XmlNode* items = root == nullptr ? nullptr : (*root)[cfg::kListElement];
  // FromXml accepts a root without a list element as empty, so this case gets past the check above
  // and has to be caught here.
  if (items == nullptr) {
    platform::Debug::LogError(S(cfg::kDamagedFileText) + "the document has no record list");
    return false;
  }
  const std::vector<platform::XmlNode*> children = items->ChildNodes();
  // The sign is tested before the cast, as a negative k would turn into a huge unsigned position.
  if (k >= 0 && static_cast<std::size_t>(k) < children.size()) items->RemoveChild(children[static_cast<std::size_t>(k)]);
  try {
    doc.Save(path);
  } catch (const std::exception& e) {
    platform::Debug::LogError(S(cfg::kWriteFailedText) + e.what());
    return false;
  }
  return true;
}

void RecordList::Clear() {
  EnsureFolder();
  std::error_code ec;
  if (fs::exists(FilePath(), ec)) {
    // A file that does not read as a record list is set aside, not deleted:
    // the new list starts all the same, and what the old file held is not lost.
    std::string reason;
    const std::uintmax_t size = fs::file_size(FilePath(), ec);
    // An oversized file is not loaded. It leaves `text` empty and so takes the same road as one
    // that does not parse.
    const std::optional<std::string> text =
        !ec && size <= cfg::kMaxFileBytes ? platform::ReadFileIfExists(FilePath()) : std::nullopt;
    if (!text || !FromXml(*text, &reason)) {
      std::string aside = FilePath() + S(cfg::kDamagedCopySuffix);
      // The first copy has no number, so the next free names are ".damaged-2", ".damaged-3" and so
      // on.
      for (int n = 2; n <= 100 && fs::exists(aside, ec); ++n)
        aside = FilePath() + S(cfg::kDamagedCopySuffix) + "-" + std::to_string(n);
      fs::rename(FilePath(), aside, ec);
      if (!ec) {
        platform::Debug::LogWarning(S(cfg::kDamagedKeptText) + aside);
        // The file has already moved to its new name, so there is nothing left to delete at the
        // old path.
        return;
      }
    }
    fs::remove(FilePath(), ec);
    if (ec) platform::Debug::LogError(S(cfg::kWriteFailedText) + ec.message());
  } else {
    platform::Debug::Log(S(cfg::kMissingFileText));
  }
}

// Does nothing for a player who is not signed in. The flag is raised before the open request, so
// it is already set when the request starts.
void RecordList::RequestSavedGameWrite() {
  if (!platform::Social::localUser().authenticated()) return;
  SaveDataSync::saving() = true;
  SaveDataSync::OpenSavedGame(S(cfg::kSyncName));
}

}  // namespace game
