/*
 * Gives the two input hooks empty bodies, so calling either changes nothing.
 */
#include "platform/core/world.h"
namespace platform::detail {
void InputBeginFrame() {}
void ResetInput() {}
}
