#pragma once
// Image files into textures and back: PNG through libpng. Texture rows run
// bottom to top, image files top to bottom; the conversion flips them.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene.h"

namespace platform {

class ImageConversion {
 public:
  // Decodes a PNG image into the texture: the texture takes the image's size
  // and pixels. Returns false, and leaves the texture as it was, when the
  // bytes are not a readable PNG (other image formats are not decoded) or
  // the texture is null. `markNonReadable` is accepted and has no effect
  // (pixels stay readable).
  static bool LoadImage(const Ref<Texture2D>& texture, std::span<const std::uint8_t> data,
                        bool markNonReadable = false);
  static bool LoadImage(Texture2D& texture, std::span<const std::uint8_t> data, bool markNonReadable = false);
  // The texture as a PNG file's bytes; empty for an empty texture.
  static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
};

}  // namespace platform
