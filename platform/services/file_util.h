#pragma once
// File helpers shared by the local services.
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace platform
