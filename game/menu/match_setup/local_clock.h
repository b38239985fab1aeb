#pragma once
// The local date and hour that the featured card of the week reads, with an
// override for tests and for a device whose clock is set by the caller.
#include <functional>

namespace game::match_setup {

struct LocalDate {
  int dayOfYear = 1;  // 1 to 366
  int hour = 0;       // 0 to 23
};

LocalDate CurrentLocalDate();
// Replaces the clock (an empty function restores the system's local time).
void SetLocalDateSource(std::function<LocalDate()> source);

}  // namespace game::match_setup
