/*
 * Turns Base64 text into bytes and the bytes into a texture, which is kept in the asset for later
 * calls.
 */
#include "game/menu/map/image_bytes_asset.h"

#include "classlib/errors.h"
#include "platform/crypto/base64.h"
#include "platform/render/image_conversion.h"

namespace game {

platform::Ref<platform::Texture2D> ImageBytesAsset::GetTexture() {
  if (texture != nullptr) return texture;
  const std::optional<std::vector<std::uint8_t>> bytes = platform::Base64Decode(imageBase64);
  if (!bytes) throw classlib::FormatError("The image text is not valid Base64");
  platform::Ref<platform::Texture2D> decoded = platform::Texture2D::New(1, 1);
  if (!platform::ImageConversion::LoadImage(decoded, *bytes)) throw classlib::FormatError("The image bytes are no image");
  // Assigned only after both checks pass; set any earlier, a failed load would be handed out as a
  // good texture next time.
  texture = decoded;
  return texture;
}

}  // namespace game
