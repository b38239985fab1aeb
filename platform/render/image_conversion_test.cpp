/*
 * Builds small PNGs in memory with the encoder and loads them into textures of another size,
 * checking the size, row order and channel values that result. The last test feeds in bytes that
 * cannot be decoded and expects the earlier size and pixels to survive.
 */
#include "platform/render/image_conversion.h"

#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "platform/crypto/base64.h"
#include "platform/services/png.h"

namespace platform {
namespace {

TEST(ImageConversionTest, APngFillsTheTextureBottomRowFirst) {
  testing::ScopedEngine engine;
  // 2 x 2 file: top row red, green; bottom row blue, half-transparent white.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  // All four pixels differ, so a swapped row, column or channel shows up; the 128 alpha shows that
  // transparency is kept.
  const std::vector<std::uint8_t> png = EncodePng(2, 2, rgba);
  auto texture = Texture2D::New(1, 1);
  ASSERT_TRUE(ImageConversion::LoadImage(texture, png));
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 2);
  const std::vector<Color32>& px = texture->GetPixels32();
  EXPECT_EQ(px[0], Color32(0, 0, 255, 255));      // (0, 0): bottom left
  EXPECT_EQ(px[1], Color32(255, 255, 255, 128));
  EXPECT_EQ(px[2], Color32(255, 0, 0, 255));      // (0, 1): top left
  EXPECT_EQ(px[3], Color32(0, 255, 0, 255));
  // And back: the same file content.
  EXPECT_EQ(DecodePng(ImageConversion::EncodeToPNG(*texture)).rgba, rgba);
}

TEST(ImageConversionTest, ImageBytesKeptAsBase64DecodeToo) {
  testing::ScopedEngine engine;
  const std::vector<std::uint8_t> rgba(3 * 1 * 4, 200);
  const std::vector<std::uint8_t> png = EncodePng(3, 1, rgba);
  const auto back = Base64Decode(Base64Encode(png));
  ASSERT_TRUE(back.has_value());
  auto texture = Texture2D::New(1, 1);
  ASSERT_TRUE(ImageConversion::LoadImage(texture, *back));
  EXPECT_EQ(texture->width(), 3);
  // Column 2 is the last of three; GetPixel gives channels as fractions of 1, so the byte 200
  // reads as 200 / 255.
  EXPECT_EQ(texture->GetPixel(2, 0).r, 200.0f / 255.0f);
}

TEST(ImageConversionTest, BytesThatAreNotAPngLeaveTheTextureAsItWas) {
  testing::ScopedEngine engine;
  auto texture = Texture2D::New(2, 1);
  texture->SetPixel(0, 0, Color::red());
  const std::vector<std::uint8_t> jpegStart = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'};
  EXPECT_FALSE(ImageConversion::LoadImage(texture, jpegStart));
  // 4 * 4 pixels of 4 bytes make 64; half of the encoded file keeps a valid start but loses its
  // end.
  std::vector<std::uint8_t> cut = EncodePng(4, 4, std::vector<std::uint8_t>(64, 1));
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(ImageConversion::LoadImage(texture, cut));
  // Still 2 wide, not the 4 of the cut image.
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->GetPixels32()[0], Color32(255, 0, 0, 255));
  // The null check comes first, so the bytes are not looked at here.
  EXPECT_FALSE(ImageConversion::LoadImage(Ref<Texture2D>(), cut));
}

}  // namespace
}  // namespace platform
