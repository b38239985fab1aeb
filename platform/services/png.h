#pragma once
// A self-contained PNG encoder for screen captures: 8-bit RGBA, no filtering,
// the image data in stored (uncompressed) deflate blocks. Files are larger
// than a compressing encoder's but any PNG reader opens them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

// `rgba` holds width * height * 4 bytes, rows top to bottom. Throws
// classlib::ArgumentError when the sizes do not match or are zero.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);

// Encodes and writes atomically (temporary file, then rename); creates the
// parent folder. Throws classlib::IoError when the file cannot be written.
void WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace platform
