#pragma once
// Frame-rate independent smoothing: the share of the remaining distance to
// cover after `elapsed` seconds when approaching at `rate` per second.
namespace app {

struct Smoothing {
  // 1 when the rate is negative (jump straight to the target), else
  // 1 - e^(-rate * elapsed).
  static float Factor(float rate, float elapsed);
};

}  // namespace app
