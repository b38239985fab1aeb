#pragma once
// File helpers shared by the local services.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Replaces `path` with `contents` without ever leaving half a file: writes a
// temporary file next to it, then renames it over the target. Creates the
// parent folder. Throws classlib::IoError on failure (the old file remains).
void WriteFileAtomic(const std::string& path, std::string_view contents);

// Reads a whole file; nothing when it does not exist or cannot be read.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Appends one line (a newline is added) to a file, creating it and its
// folder when missing. Throws classlib::IoError on failure.
void AppendLine(const std::string& path, std::string_view line);

// One-line records with tab-separated fields: EscapeField keeps tabs,
// newlines and backslashes of a text out of the record; SplitFields cuts a
// line at its tabs and undoes the escapes of each field.
std::string EscapeField(std::string_view text);
std::string UnescapeField(std::string_view field);
std::vector<std::string> SplitFields(std::string_view line);

}  // namespace platform
