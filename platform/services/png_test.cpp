#include "platform/services/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "classlib/errors.h"
#include "platform/services/file_util.h"

namespace platform {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::string> chunkTypes;
  std::vector<std::uint8_t> pixels;  // RGBA, filter bytes removed
};

// Reads back what the encoder writes: checks the signature and every chunk's
// CRC, then inflates the stored blocks and checks the Adler-32.
DecodedPng Decode(const std::vector<std::uint8_t>& png) {
  DecodedPng out;
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(png.size() > 8 && std::equal(signature, signature + 8, png.begin()));
  std::vector<std::uint8_t> z;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t len = ReadU32(png, at);
    const std::string type(png.begin() + static_cast<long>(at + 4), png.begin() + static_cast<long>(at + 8));
    out.chunkTypes.push_back(type);
    const std::uint32_t crc = ReadU32(png, at + 8 + len);
    EXPECT_EQ(crc, Crc32(std::span<const std::uint8_t>(png.data() + at + 4, len + 4))) << type;
    if (type == "IHDR") {
      out.width = ReadU32(png, at + 8);
      out.height = ReadU32(png, at + 12);
      EXPECT_EQ(png[at + 16], 8);
      EXPECT_EQ(png[at + 17], 6);
    }
    if (type == "IDAT") z.insert(z.end(), png.begin() + static_cast<long>(at + 8), png.begin() + static_cast<long>(at + 8 + len));
    at += 12 + len;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_GE(z.size(), 6u);
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);  // zlib header check bits
  std::vector<std::uint8_t> raw;
  std::size_t p = 2;
  bool last = false;
  while (!last) {
    last = z[p] & 1;
    EXPECT_EQ(z[p] >> 1, 0) << "stored block expected";
    const unsigned len = z[p + 1] | (z[p + 2] << 8);
    const unsigned nlen = z[p + 3] | (z[p + 4] << 8);
    EXPECT_EQ(len ^ 0xFFFF, nlen);
    raw.insert(raw.end(), z.begin() + static_cast<long>(p + 5), z.begin() + static_cast<long>(p + 5 + len));
    p += 5 + len;
  }
  EXPECT_EQ(ReadU32(z, p), Adler32(raw));
  const std::size_t row = out.width * 4 + 1;
  EXPECT_EQ(raw.size(), row * out.height);
  for (std::size_t y = 0; y < out.height; ++y) {
    EXPECT_EQ(raw[y * row], 0);
    out.pixels.insert(out.pixels.end(), raw.begin() + static_cast<long>(y * row + 1), raw.begin() + static_cast<long>((y + 1) * row));
  }
  return out;
}

TEST(PngTest, ChecksumsMatchTheirStandardCheckValues) {
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(Bytes("")), 0u);
  EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(Adler32(Bytes("")), 1u);
  // Split input continues the running value.
  EXPECT_EQ(Crc32(Bytes("6789"), Crc32(Bytes("12345"))), 0xCBF43926u);
  // A long run of 0xFF exercises the modulo reduction.
  const std::string ones(100000, '\xff');
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : ones) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Adler32(Bytes(ones)), (b << 16) | a);
}

TEST(PngTest, SmallImageDecodesToItsPixels) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 3 * 2; ++i) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i * 40), 10, 20, 255});
  DecodedPng png = Decode(EncodePng(3, 2, rgba));
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  EXPECT_EQ(png.chunkTypes, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(png.pixels, rgba);
}

TEST(PngTest, LargeImageSpansSeveralStoredBlocks) {
  const int w = 200, h = 150;  // 120,150 bytes of scanlines: two blocks
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
  DecodedPng png = Decode(EncodePng(w, h, rgba));
  EXPECT_EQ(png.width, 200u);
  EXPECT_EQ(png.height, 150u);
  EXPECT_EQ(png.pixels, rgba);
}

TEST(PngTest, BadSizesAreRejected) {
  std::vector<std::uint8_t> rgba(16);
  EXPECT_THROW(EncodePng(0, 4, rgba), classlib::ArgumentError);
  EXPECT_THROW(EncodePng(3, 2, rgba), classlib::ArgumentError);
}

TEST(PngTest, WritePngReplacesTheFileWhole) {
  std::string pattern = (std::filesystem::temp_directory_path() / "png_test_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir(pattern);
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
