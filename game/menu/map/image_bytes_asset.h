#pragma once
// An image carried as Base64 text, decoded into a texture on first request.
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

class ImageBytesAsset : public platform::Asset {
 public:
  std::string imageBase64;
  platform::Ref<platform::Texture2D> texture;

  // The decoded texture, the same one on every later call. Text that is not
  // Base64, or bytes that are no image, raise classlib::FormatError and keep
  // nothing, so that a later call reports the failure again.
  platform::Ref<platform::Texture2D> GetTexture();
};

}  // namespace game
