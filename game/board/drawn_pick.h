#pragma once
// Which worker a press on the board is for: the one a person sees there.
// The boxes that take presses (a worker's, a cell's column) are wider than
// the slim figures and the stepped towers they stand for, so a click where
// a worker behind shows beside a figure or a tower in front lands on the
// front box. The drawn shapes decide instead: the worker whose figure is
// the first thing drawn along the camera's ray takes the press.
//
// Main thread only.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

class Worker;

// The worker whose figure is the first shown shape the main camera's ray
// through the screen point meets, while its box takes presses (a selected
// worker's is switched off); none where the ray first meets anything else.
platform::Ref<Worker> DrawnWorkerAt(platform::Vector2 screenPoint);
// The worker a press at the screen point is a tap on: the drawn one, else
// the worker whose box is the nearest the ray meets; none for a press that
// reaches no worker.
platform::Ref<Worker> WorkerTappedAt(platform::Vector2 screenPoint);
// The drawn worker at the pointer that pressed: the first touch while there is one,
// else the mouse.
platform::Ref<Worker> DrawnWorkerAtPointer();

}  // namespace game
