/*
 * Computes an exponential smoothing factor; rate 2 over 0.5 seconds gives about 0.63.
 */
#include "app/localization/smoothing.h"

#include <cmath>

namespace app {

float Smoothing::Factor(float rate, float elapsed) {
  if (rate < 0.0f) return 1.0f;
  return 1.0f - std::exp(-rate * elapsed);
}

}  // namespace app
