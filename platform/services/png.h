#pragma once
// PNG files through libpng and zlib: 8-bit RGBA out (compressed, adaptive
// row filters), any PNG in (palette, grey, 16-bit and transparency are
// turned into 8-bit RGBA).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// zlib's checksums, continued from a running value.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

// How hard the encoder works: Small searches for the smallest file, Fast
// (screen captures) compresses lightly with one cheap row filter, several
// times quicker and a little larger.
enum class PngEffort { Small, Fast };

// `rgba` holds width * height * 4 bytes, rows top to bottom. Throws
// classlib::ArgumentError when the sizes do not match or are zero.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba,
                                    PngEffort effort = PngEffort::Small);

// Encodes and writes atomically (temporary file, then rename); creates the
// parent folder. Throws classlib::IoError when the file cannot be written.
void WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba,
              PngEffort effort = PngEffort::Small);

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

// Largest side and pixel count DecodePng accepts; a bigger image is refused
// before its pixels are inflated.
inline constexpr int kMaxPngSide = 16384;
inline constexpr std::int64_t kMaxPngPixels = std::int64_t{8192} * 8192;

// Decodes a whole PNG file held in memory. Throws classlib::FormatError with
// the reason when the bytes are not a PNG, are cut short or damaged, or the
// image is larger than the limits above.
DecodedImage DecodePng(std::span<const std::uint8_t> bytes);
// The same without throwing: false (and `out` untouched) on any failure.
bool TryDecodePng(std::span<const std::uint8_t> bytes, DecodedImage& out);

}  // namespace platform
