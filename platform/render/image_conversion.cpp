/*
 * Copies pixels between top-down RGBA bytes, the form the PNG codec works in, and the bottom-up
 * Color32 rows of a texture. Loading decodes into a local image first and touches the texture
 * last; encoding runs the same row reversal the other way, so a round trip restores the row order.
 */
#include "platform/render/image_conversion.h"

#include "platform/services/png.h"

namespace platform {

bool ImageConversion::LoadImage(const Ref<Texture2D>& texture, std::span<const std::uint8_t> data,
                                bool markNonReadable) {
  Texture2D* t = texture.get();
  return t != nullptr && LoadImage(*t, data, markNonReadable);
}

bool ImageConversion::LoadImage(Texture2D& texture, std::span<const std::uint8_t> data, bool) {
  DecodedImage image;
  if (!TryDecodePng(data, image)) return false;
  std::vector<Color32> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int row = 0; row < image.height; ++row) {
    // In a 2 by 2 image, texture row 0 starts at byte (2 - 1 - 0) * 2 * 4 = 8, the file's last
    // row.
    const std::uint8_t* src = &image.rgba[static_cast<std::size_t>(image.height - 1 - row) * image.width * 4];
    Color32* dst = &pixels[static_cast<std::size_t>(row) * image.width];
    for (int col = 0; col < image.width; ++col, src += 4) dst[col] = Color32{src[0], src[1], src[2], src[3]};
  }
  // Reached only after a successful decode, so a failed one changes nothing.
  texture.Resize(image.width, image.height);
  texture.SetPixels32(pixels);
  return true;
}

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
  const int w = texture.width(), h = texture.height();
  // Without pixels there is no row to point into below.
  if (w <= 0 || h <= 0) return {};
  const std::vector<Color32>& pixels = texture.GetPixels32();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int row = 0; row < h; ++row) {
    const Color32* src = &pixels[static_cast<std::size_t>(h - 1 - row) * w];
    std::uint8_t* dst = &rgba[static_cast<std::size_t>(row) * w * 4];
    for (int col = 0; col < w; ++col, dst += 4) {
      dst[0] = src[col].r;
      dst[1] = src[col].g;
      dst[2] = src[col].b;
      dst[3] = src[col].a;
    }
  }
  return EncodePng(w, h, rgba);
}

}  // namespace platform
