/*
 * Reads, replaces and appends to files, and encodes text fields for records of one line each.
 * EscapeField and SplitFields are a pair: a writer escapes each field and joins them with raw
 * tabs, and a reader splits at those tabs and gets the texts back.
 */
#include "platform/services/file_util.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "classlib/errors.h"
#include "platform/core/device.h"

namespace platform {

namespace fs = std::filesystem;

void WriteFileAtomic(const std::string& path, std::string_view contents) {
  std::error_code ec;
  const fs::path target = fs::absolute(fs::path(path), ec);
  if (ec) throw classlib::IoError("cannot write " + path + ": " + ec.message());
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The engine layer's atomic writer: temporary file, flushed to disk, renamed over.
  DataFolder::WriteFileAtomically(target.string(), std::string(contents));
}

// An existing empty file gives an empty string, not nullopt, so callers can tell it from a missing
// one.
std::optional<std::string> ReadFileIfExists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

void AppendLine(const std::string& path, std::string_view line) {
  const fs::path target(path);
  std::error_code ec;
  // A folder that cannot be made does not throw here; the open below then fails and throws.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::ofstream out(target, std::ios::binary | std::ios::app);
  if (!out) throw classlib::IoError("cannot append to " + path);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.put('\n');
  // Flushed before the check, because a failed write may only show once the buffer goes out.
  out.flush();
  if (!out) throw classlib::IoError("cannot append to " + path);
}

std::string EscapeField(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The backslash is doubled so that a backslash followed by t in the text is not read back as a
    // tab.
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string UnescapeField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 1 < field.size()) {
      const char n = field[++i];
      // Any other escaped character stands for itself, which also turns a doubled backslash into
      // one. A lone backslash at the end is kept.
      out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Cutting comes before unescaping, so an escaped tab cannot split a field. Empty fields are kept,
// and an empty line gives one empty field.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
    parts.push_back(UnescapeField(line.substr(start, tab - start)));
  parts.push_back(UnescapeField(line.substr(start)));
  return parts;
}

}  // namespace platform
