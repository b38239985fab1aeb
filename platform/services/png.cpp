#include "platform/services/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "platform/services/file_util.h"

namespace platform {

namespace {

// zlib counts lengths in 32-bit units: feed long spans in pieces.
constexpr std::size_t kPiece = 1u << 30;

// Frees what libpng's simplified interface holds, whatever way we leave.
struct ImageGuard {
  png_image& image;
  ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  uLong c = crc;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    c = crc32(c, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(c);
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
  uLong a = adler;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    a = adler32(a, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(a);
}

namespace {

// Encodes once, straight into the output: the rows are filtered with the
// "up" filter and deflated at zlib's fastest level, which keeps the files of
// screen captures small (flat colour areas) at a fraction of the time the
// adaptive filters and default level take.
struct PngWriter {
  std::vector<std::uint8_t> out;
  std::string error;
  static void Write(png_structp png, png_bytep data, png_size_t length) {
    auto* self = static_cast<PngWriter*>(png_get_io_ptr(png));
    self->out.insert(self->out.end(), data, data + length);
  }
  static void Flush(png_structp) {}
  static void Fail(png_structp png, png_const_charp message) {
    auto* self = static_cast<PngWriter*>(png_get_error_ptr(png));
    self->error = message != nullptr ? message : "unknown";
    png_longjmp(png, 1);
  }
  static void Warn(png_structp, png_const_charp) {}
};

// Runs libpng's write; false when it reported an error (it jumps back here,
// so nothing in this frame is changed after setjmp).
bool WriteAll(png_structp png, png_infop info, int width, int height, png_bytepp rows, PngWriter& writer) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &writer, &PngWriter::Write, &PngWriter::Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 1);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0) throw classlib::ArgumentError("PNG size must be positive");
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (rgba.size() != row * static_cast<std::size_t>(height)) {
    throw classlib::ArgumentError("PNG pixel data does not match its size");
  }
  PngWriter writer;
  writer.out.reserve(rgba.size() / 8 + 1024);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, &PngWriter::Fail, &PngWriter::Warn);
  if (png == nullptr) throw classlib::ArgumentError("PNG not encoded: out of memory");
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgba.data() + row * y);
  const bool ok = info != nullptr && WriteAll(png, info, width, height, rows.data(), writer);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  if (!ok) throw classlib::ArgumentError("PNG not encoded: " + (writer.error.empty() ? std::string("out of memory") : writer.error));
  return std::move(writer.out);
}

void WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
  const std::vector<std::uint8_t> bytes = EncodePng(width, height, rgba);
  WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

DecodedImage DecodePng(std::span<const std::uint8_t> bytes) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    throw classlib::FormatError("not a PNG image");
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    throw classlib::FormatError(std::string("PNG image not readable: ") + image.message);
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide ||
      std::int64_t{image.width} * image.height > kMaxPngPixels) {
    throw classlib::FormatError("PNG image too large: " + std::to_string(image.width) + " x " +
                                std::to_string(image.height));
  }
  image.format = PNG_FORMAT_RGBA;
  DecodedImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    throw classlib::FormatError(std::string("PNG image damaged: ") + image.message);
  }
  return out;
}

bool TryDecodePng(std::span<const std::uint8_t> bytes, DecodedImage& out) {
  try {
    out = DecodePng(bytes);
    return true;
  } catch (const classlib::FormatError&) {
    return false;
  }
}

}  // namespace platform
