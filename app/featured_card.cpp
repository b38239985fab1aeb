/*
 * Picks the weekly entry and the notification delay by arithmetic on the caller's day and hour, so
 * neither function reads a clock.
 */
#include "app/featured_card.h"

namespace app {

std::string FeaturedCardName(const std::vector<std::string>& sortedPool, int dayOfYear) {
  const std::size_t n = sortedPool.size();
  if (n == 0) return {};
  const std::size_t k = (static_cast<std::size_t>(dayOfYear / 7) + 1) % n;
  return k == 0 ? sortedPool.back() : sortedPool[k - 1];
}

double FeaturedNotificationDelay(int dayOfYear, int hour) {
  return (6.0 - dayOfYear % 7) * 86400.0 + (24.0 - hour) * 3600.0;
}

}  // namespace app
