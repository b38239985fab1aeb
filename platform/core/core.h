#pragma once
// Everything of the engine layer's core in one include.
#include "platform/core/camera.h"
#include "platform/core/coroutine.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/prefs.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
