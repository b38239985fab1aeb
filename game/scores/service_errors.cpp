/*
 * Gives text forms of name-value pairs and service responses.
 */
#include "game/scores/service_errors.h"

#include <sstream>

namespace game::scores {

std::string NameValuePair::ToString() const {
  // An empty value still counts as present; an absent one selects the address form.
  if (name && value) return "name: " + *name + ", value: " + *value;
  std::ostringstream out;
  out << "game::scores::NameValuePair@" << static_cast<const void*>(this);
  return out.str();
}

std::string ResponseTextOf(const ServiceResponse& response) {
  if (!response.has_value()) return {};
  // A null record reads as empty text, like unlisted types below.
  if (const auto* r = std::any_cast<std::shared_ptr<ServiceResult>>(&response)) return *r ? (*r)->ToString() : "";
  if (const auto* t = std::any_cast<std::string>(&response)) return *t;
  return {};
}

}  // namespace game::scores
