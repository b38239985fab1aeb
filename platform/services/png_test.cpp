/*
 * Tests the checksums, the encoder at both efforts, the decoder and the file writer. Decode is the
 * main helper: it walks the chunks of an encoded file by hand and checks each CRC with Crc32, then
 * compares the header with what DecodePng reports. WithWidth forges a header with a correct CRC,
 * so that the size limits can be reached. The last test feeds repeatable random damage to
 * TryDecodePng.
 */
#include "platform/services/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <png.h>
#include <stdlib.h>

#include "classlib/errors.h"
#include "platform/services/file_util.h"

namespace platform {
namespace {

// Only a view: the string must outlive it. A temporary passed inside a call lasts until the full
// expression ends, which is enough for the checks below.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// PNG stores numbers with the highest byte first: bytes 0, 0, 1, 44 give 300. The caller makes
// sure that at + 3 is inside the vector.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::string> chunkTypes;
  std::vector<std::uint8_t> pixels;  // RGBA, rows top to bottom
};

// Walks the chunks (checking the signature and every chunk's CRC), then
// decodes the pixels with the library's reader.
DecodedPng Decode(const std::vector<std::uint8_t>& png) {
  DecodedPng out;
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(png.size() > 8 && std::equal(signature, signature + 8, png.begin()));
  std::size_t at = 8;
  // An empty chunk still takes 12 bytes: 4 for the length, 4 for the type and 4 for the CRC.
  while (at + 12 <= png.size()) {
    const std::uint32_t len = ReadU32(png, at);
    const std::string type(png.begin() + static_cast<long>(at + 4), png.begin() + static_cast<long>(at + 8));
    out.chunkTypes.push_back(type);
    const std::uint32_t crc = ReadU32(png, at + 8 + len);
    // A chunk's CRC covers its type and data but not its length field, hence the start at at + 4
    // and the length len + 4.
    EXPECT_EQ(crc, Crc32(std::span<const std::uint8_t>(png.data() + at + 4, len + 4))) << type;
    if (type == "IHDR") {
      out.width = ReadU32(png, at + 8);
      out.height = ReadU32(png, at + 12);
      // The IHDR data starts at at + 8 with width and height in 4 bytes each, then the bit depth 8
      // and colour type 6, which is RGBA.
      EXPECT_EQ(png[at + 16], 8);
      EXPECT_EQ(png[at + 17], 6);
    }
    at += 12 + len;
  }
  // Ending exactly at the file size shows that no stray bytes follow the last chunk.
  EXPECT_EQ(at, png.size());
  const DecodedImage image = DecodePng(png);
  EXPECT_EQ(static_cast<std::uint32_t>(image.width), out.width);
  EXPECT_EQ(static_cast<std::uint32_t>(image.height), out.height);
  out.pixels = image.rgba;
  return out;
}

// The chunks between the signature and IEND with IHDR's width replaced and
// its CRC made right again.
std::vector<std::uint8_t> WithWidth(std::vector<std::uint8_t> png, std::uint32_t width) {
  // The width sits at byte 16, after the 8-byte signature, the length and the type. The CRC covers
  // bytes 12 to 28, that is 4 of type and 13 of data, and is stored at 29. Without the new CRC the
  // decoder could refuse the file as damaged before the width mattered.
  for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
  const std::uint32_t crc = Crc32(std::span<const std::uint8_t>(png.data() + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST(PngTest, ChecksumsMatchTheirStandardCheckValues) {
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
  // Empty input must return the starting value, which is 0 here and 1 for Adler-32.
  EXPECT_EQ(Crc32(Bytes("")), 0u);
  EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(Adler32(Bytes("")), 1u);
  // Split input continues the running value.
  EXPECT_EQ(Crc32(Bytes("6789"), Crc32(Bytes("12345"))), 0xCBF43926u);
  // A long run of 0xFF exercises the modulo reduction.
  const std::string ones(100000, '\xff');
  // A plain Adler-32 to compare with: a sums the bytes and b sums the values of a, both modulo the
  // prime 65521, with b in the upper half of the result.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : ones) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Adler32(Bytes(ones)), (b << 16) | a);
}

TEST(PngTest, SmallImageDecodesToItsPixels) {
  std::vector<std::uint8_t> rgba;
  // Six pixels whose red runs 0, 40, up to 200, so a swapped pixel or row would show.
  for (int i = 0; i < 3 * 2; ++i) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 40), 10, 20, 255});
  DecodedPng png = Decode(EncodePng(3, 2, rgba));
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  // The least a valid file can have: IHDR, one chunk of image data and IEND.
  ASSERT_GE(png.chunkTypes.size(), 3u);
  EXPECT_EQ(png.chunkTypes.front(), "IHDR");
  EXPECT_EQ(png.chunkTypes.back(), "IEND");
  EXPECT_EQ(png.pixels, rgba);
}

TEST(PngTest, LargeImageRoundTripsAndIsCompressed) {
  // The two efforts run through separate libpng interfaces, so each needs the full round trip.
  for (PngEffort effort : {PngEffort::Small, PngEffort::Fast}) {
    SCOPED_TRACE(effort == PngEffort::Fast ? "fast" : "small");
    const int w = 200, h = 150;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    // The value wraps at 256. A row is 800 bytes, so each row starts 224 further on modulo 256,
    // and neighbouring rows differ.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    DecodedPng png = Decode(EncodePng(w, h, rgba, effort));
    EXPECT_EQ(png.width, 200u);
    EXPECT_EQ(png.height, 150u);
    EXPECT_EQ(png.pixels, rgba);
    // A flat picture compresses to a small fraction of its pixels.
    const std::vector<std::uint8_t> flat(rgba.size(), 77);
    const std::vector<std::uint8_t> packed = EncodePng(w, h, flat, effort);
    // The flat picture has 120000 bytes, so the file must stay under 2400.
    EXPECT_LT(packed.size(), flat.size() / 50);
    EXPECT_EQ(DecodePng(packed).rgba, flat);
  }
}

TEST(PngTest, OtherPixelFormatsDecodeToRgba) {
  // A grey image with an alpha channel, written by the library itself.
  const std::vector<std::uint8_t> grey = {0, 255, 128, 128, 255, 0};  // (value, alpha) x 3
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 1;
  image.format = PNG_FORMAT_GA;
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, grey.data(), 0, nullptr));
  std::vector<std::uint8_t> bytes(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, grey.data(), 0, nullptr));
  bytes.resize(size);
  const DecodedImage decoded = DecodePng(bytes);
  EXPECT_EQ(decoded.width, 3);
  // Grey is copied to red, green and blue while alpha stays apart: (128, 128) is not darkened, and
  // the fully transparent white keeps its 255s.
  EXPECT_EQ(decoded.rgba, (std::vector<std::uint8_t>{0, 0, 0, 255, 128, 128, 128, 128, 255, 255, 255, 0}));
}

TEST(PngTest, DamagedOrForeignBytesAreRefused) {
  std::vector<std::uint8_t> rgba(4 * 4 * 4, 9);
  const std::vector<std::uint8_t> good = EncodePng(4, 4, rgba);
  DecodedImage out;
  // A marker value: it is still 99 after each refusal only if out was left alone.
  out.width = 99;
  // The 40-byte cut keeps the signature and the whole IHDR, which end at byte 33, and breaks off
  // in the next chunk. The two forged widths get past the CRC check and are refused for their
  // size.
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0},
      std::vector<std::uint8_t>(good.begin(), good.begin() + 8),            // signature only
      std::vector<std::uint8_t>(good.begin(), good.begin() + 40),           // cut inside the data
      WithWidth(good, 20000),                                               // above the side limit
      WithWidth(good, 0),                                                   // no pixels
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_THROW(DecodePng(bad[i]), classlib::FormatError) << i;
    EXPECT_FALSE(TryDecodePng(bad[i], out)) << i;
    EXPECT_EQ(out.width, 99) << i;
  }
  std::vector<std::uint8_t> flipped = good;
  // The file ends with the data chunk's 4-byte CRC and the 12-byte IEND, so 20 from the end is
  // among the last four bytes of the data.
  flipped[good.size() - 20] ^= 0x55;  // inside the compressed data: its CRC no longer matches
  EXPECT_FALSE(TryDecodePng(flipped, out));
  EXPECT_TRUE(TryDecodePng(good, out));
  EXPECT_EQ(out.rgba, rgba);
}

TEST(PngTest, BadSizesAreRejected) {
  std::vector<std::uint8_t> rgba(16);
  EXPECT_THROW(EncodePng(0, 4, rgba), classlib::ArgumentError);
  // 3 x 2 pixels need 24 bytes, but only 16 are given.
  EXPECT_THROW(EncodePng(3, 2, rgba), classlib::ArgumentError);
}

TEST(PngTest, WritePngReplacesTheFileWhole) {
  // mkdtemp replaces the X characters in place, so the pattern must be a modifiable string;
  // afterwards it holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "png_test_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir(pattern);
  // The shots folder does not exist yet, so WritePng has to create it.
  const std::string path = (dir / "shots" / "frame.png").string();
  std::vector<std::uint8_t> rgba(2 * 2 * 4, 128);
  WritePng(path, 2, 2, rgba);
  auto text = ReadFileIfExists(path);
  ASSERT_TRUE(text.has_value());
  std::vector<std::uint8_t> bytes(text->begin(), text->end());
  EXPECT_EQ(Decode(bytes).pixels, rgba);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "shots")) ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary left behind
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Random damage to a good file: every result is a clean refusal or an image
// of the promised size, never a crash (the sanitizer build checks reads).
TEST(PngTest, RandomlyDamagedFilesFailCleanly) {
  std::vector<std::uint8_t> rgba(16 * 8 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 13);
  const std::vector<std::uint8_t> good = EncodePng(16, 8, rgba);
  std::uint32_t seed = 12345;
  // A linear congruential generator that wraps at 2^32. The fixed seed gives the same damage on
  // every run, so a failure can be repeated.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  int decoded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    const int edits = 1 + static_cast<int>(next() % 4);
    // The right side of an assignment is evaluated first, so the new byte is drawn before its
    // position. It uses the top bits because the low bits of such a generator repeat after short
    // periods.
    for (int e = 0; e < edits; ++e) bytes[next() % bytes.size()] = static_cast<std::uint8_t>(next() >> 24);
    // About one round in four is also cut short, possibly to nothing. The remainder is always
    // below the current size, so the file never grows.
    if (next() % 4 == 0) bytes.resize(next() % bytes.size());
    DecodedImage out;
    if (TryDecodePng(bytes, out)) {
      ++decoded;
      // Decoding may still succeed, for example when an edit writes the value a byte already had.
      EXPECT_EQ(out.rgba.size(), static_cast<std::size_t>(out.width) * out.height * 4);
    }
  }
  // Fails if every damaged file was accepted, as it would be by a decoder that ignored errors.
  EXPECT_LT(decoded, 3000);
}

}  // namespace
}  // namespace platform
