#pragma once
// The weekly featured card of the start-up routine: which pool entry is
// featured for a day of the year, and how long until the next notification.
#include <string>
#include <vector>

namespace app {

// The pool's names in their sorted order; `dayOfYear` from 1 to 366. The
// entry k = (floor(d / 7) + 1) mod n, counted from 1, the last one when k is
// 0. An empty pool features nothing (the empty text) rather than dividing by
// zero.
std::string FeaturedCardName(const std::vector<std::string>& sortedPool, int dayOfYear);

// Seconds from now (day of the year d, hour h) to the first hour of the next
// day whose day of the year is a multiple of 7:
// (6 - d mod 7) x 86400 + (24 - h) x 3600.
double FeaturedNotificationDelay(int dayOfYear, int hour);

}  // namespace app
