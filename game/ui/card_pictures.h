#pragma once
// The cards' pictures. The game ships no artwork, so each card's picture is
// drawn here from plain shapes: a frame in the card's own colour, a small
// tower of blocks whose height and roof follow the card's number, and a row
// of marks that spell the number, so that no two cards look alike.
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game::scenes {

// The picture of the card with this catalogue number, at that size in pixels.
platform::Ref<platform::Texture2D> CardPicture(int number, int width, int height);
// A picture for a whole card group (the same look without the number marks).
platform::Ref<platform::Texture2D> GroupPicture(int group, int width, int height);

}  // namespace game::scenes
