#include "platform/core/world.h"
namespace platform::detail {
void InputBeginFrame() {}
void ResetInput() {}
void ProcessSceneSwitch() {}
void ResetScenes() {}
Scene SceneByHandle(int handle) { Scene s; s.handle = handle; return s; }
}
