/*
 * Converts RGBA pixels to PNG bytes and back, and computes zlib's running checksums. EncodePng
 * checks the sizes, then takes either libpng's full interface for Fast or its simplified one for
 * Small; WritePng passes the result on to WriteFileAtomic. DecodePng checks the signature and the
 * dimensions before it allocates pixels. libpng failures surface as ArgumentError when encoding
 * and FormatError when decoding, and TryDecodePng turns the latter into false.
 */
#include "platform/services/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "classlib/errors.h"
#include "platform/services/file_util.h"

namespace platform {

namespace {

// zlib counts lengths in 32-bit units: feed long spans in pieces.
constexpr std::size_t kPiece = 1u << 30;

// Frees what libpng's simplified interface holds, whatever way we leave.
struct ImageGuard {
  // A reference, so the guard must be declared after its image and is then destroyed before it.
  png_image& image;
  ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

// An empty span skips the loop and returns crc unchanged. Calling zlib with a null pointer instead
// would give back its initial value and lose the running one.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  uLong c = crc;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    // At most 2^30, so the cast to uInt loses nothing. A span of 2.5 GiB goes in as 1, 1 and 0.5
    // GiB.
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

// The full libpng interface, for the compression level and row filter the
// simplified one does not offer. Errors come back through longjmp.
std::vector<std::uint8_t> EncodeFast(int width, int height, std::span<const std::uint8_t> rgba) {
  // The callbacks below are plain functions and cannot capture, so they reach this object through
  // libpng's error pointer and I/O pointer.
  struct Out {
    std::vector<std::uint8_t> bytes;
    std::string error;
  } out;
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, &out,
      [](png_structp p, png_const_charp message) {
        // The text is saved first because the jump does not return. libpng requires that an error
        // handler never returns to it.
        static_cast<Out*>(png_get_error_ptr(p))->error = message;
        png_longjmp(p, 1);
      },
      [](png_structp, png_const_charp) {});
  if (png == nullptr) throw classlib::ArgumentError("PNG not encoded: out of memory");
  png_infop info = png_create_info_struct(png);
  // Built before setjmp, so that a jump back does not skip this vector's destructor. With a width
  // of 3, row 2 starts at byte 3 * 4 * 2 = 24.
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = rgba.data() + static_cast<std::size_t>(width) * 4 * y;
  // setjmp gives 0 on the first pass. A libpng error in any later call returns here with 1, and
  // the branch frees the structs and throws.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    throw classlib::ArgumentError("PNG not encoded: " + (out.error.empty() ? std::string("out of memory") : out.error));
  }
  // Only a starting capacity; the write callback grows the vector when the output is larger.
  out.bytes.reserve(rgba.size() / 8);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Out*>(png_get_io_ptr(p));
        o->bytes.insert(o->bytes.end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  // The Up filter stores the difference from the byte above, so repeated rows become zeros that
  // even level 1 packs well.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // A member of a local is not moved implicitly on return, so without std::move the bytes would be
  // copied.
  return std::move(out.bytes);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba, PngEffort effort) {
  if (width <= 0 || height <= 0) throw classlib::ArgumentError("PNG size must be positive");
  // Widened before multiplying: 50000 x 50000 pixels need 10,000,000,000 bytes, which overflows an
  // int. EncodeFast relies on these checks and makes none itself.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (rgba.size() != row * static_cast<std::size_t>(height)) {
    throw classlib::ArgumentError("PNG pixel data does not match its size");
  }
  if (effort == PngEffort::Fast) return EncodeFast(width, height, rgba);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  ImageGuard guard{image};
  // First ask for the size, then write into a buffer of that size.
  png_alloc_size_t size = 0;
  // The stride counts components, which for 8-bit RGBA is the same as bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), static_cast<png_int_32>(row), nullptr)) {
    throw classlib::ArgumentError(std::string("PNG not encoded: ") + image.message);
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), static_cast<png_int_32>(row), nullptr)) {
    throw classlib::ArgumentError(std::string("PNG not encoded: ") + image.message);
  }
  // The second call sets size to the bytes really written, so the buffer is cut to that.
  out.resize(size);
  return out;
}

void WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, PngEffort effort) {
  // Encoding is finished before the file is touched, so a size error leaves an existing file as it
  // was.
  const std::vector<std::uint8_t> bytes = EncodePng(width, height, rgba, effort);
  WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

DecodedImage DecodePng(std::span<const std::uint8_t> bytes) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The length test comes first because std::equal reads eight bytes without checking.
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    throw classlib::FormatError("not a PNG image");
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    throw classlib::FormatError(std::string("PNG image not readable: ") + image.message);
  }
  // Both limits are needed: 16384 x 16384 passes the side limit but has 268435456 pixels, four
  // times the pixel limit. The product is taken in 64 bits.
  if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide ||
      std::int64_t{image.width} * image.height > kMaxPngPixels) {
    throw classlib::FormatError("PNG image too large: " + std::to_string(image.width) + " x " +
                                std::to_string(image.height));
  }
  // Must be set before PNG_IMAGE_SIZE, which computes from the format, and before the final read,
  // which converts to it.
  image.format = PNG_FORMAT_RGBA;
  DecodedImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  // The stride of 0 means rows without gaps. No background colour is needed because the output
  // keeps its alpha.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    throw classlib::FormatError(std::string("PNG image damaged: ") + image.message);
  }
  return out;
}

// The assignment happens only after DecodePng has returned, so a refusal leaves out alone. Only
// FormatError becomes false; other exceptions pass through.
bool TryDecodePng(std::span<const std::uint8_t> bytes, DecodedImage& out) {
  try {
    out = DecodePng(bytes);
    return true;
  } catch (const classlib::FormatError&) {
    return false;
  }
}

}  // namespace platform
