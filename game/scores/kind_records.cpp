// Text forms of the result records.
#include "game/scores/kind_records.h"

#include <initializer_list>
#include <utility>

#include "classlib/formats.h"

namespace game::scores {

namespace {

// An unset text prints as nothing, so its label stands with no value behind it; unset and empty
// look the same in the output.
std::string Text(const OptText& t) { return t.value_or(""); }
std::string Text(double v) { return classlib::FormatGeneral(v); }
// Callers pass exactly std::int64_t here. A std::int32_t would fit the double, integer and bool
// overloads equally well and not compile, so cast it first.
std::string Text(std::int64_t v) { return std::to_string(v); }
std::string Text(bool v) { return v ? "True" : "False"; }
std::string Text(const DateTime& v) { return classlib::FormatDateTime(v.ToTm(), classlib::kInvariantGeneralDateTime); }

// Labels and values alternating.
std::string Pairs(std::initializer_list<std::pair<const char*, std::string>> pairs) {
  std::string out;
  // Nothing is put between two pairs, so a label in the middle brings its own comma: slot "a" and
  // item "b" give "slot: a, item: b".
  for (const auto& [label, value] : pairs) out += std::string(label) + value;
  return out;
}

// Labels that more than one text form shows.
constexpr char kNameLabel[] = "name: ";
// Starts with the separator, so it can only follow another pair, while kNameLabel has none and
// must come first.
constexpr char kStateLabel[] = ", state: ";
constexpr char kValueLabel[] = ", value: ";

}  // namespace

// The order of the text is set here alone; Fields() lists acquired before source.
std::string Kind10Item::ToString() const {
  return Pairs({{"slot: ", Text(slot)}, {", item: ", Text(item)}, {", from: ", Text(source)},
                {", acquired: ", Text(acquired)}});
}

std::string Kind11Item::ToString() const {
  return Pairs({{"code: ", Text(code)}, {", name: ", Text(name)}, {", price: ", Text(price)},
                {", available: ", Text(available)}});
}

std::string Kind17Item::ToString() const {
  return Pairs({{"from: ", Text(sender)}, {", subject: ", Text(subject)}, {", text: ", Text(body)}});
}

std::string Kind19Item::ToString() const {
  return Pairs({{"offer: ", Text(code)}, {", title: ", Text(title)}, {", price: ", Text(price)}});
}

std::string Kind20Entry::ToString() const {
  return Pairs({{kNameLabel, Text(name)}, {", code: ", Text(code)}, {kValueLabel, Text(price)},
                {", quantity: ", Text(quantity)}});
}

// The sub-entries are left out; each has its own ToString.
std::string Kind21Entry::ToString() const { return Pairs({{kNameLabel, Text(name)}, {kStateLabel, Text(state)}}); }

std::string Kind21SubEntry::ToString() const {
  return Pairs({{"goal: ", Text(goal)}, {", step: ", Text(step)}, {kStateLabel, Text(state)}, {", note: ", Text(note)},
                {kValueLabel, Text(value)}});
}

std::string Kind23Entry::ToString() const {
  return Pairs({{"x: ", Text(x)}, {", y: ", Text(y)}, {", label: ", Text(label)}});
}

std::string Kind24Item::ToString() const {
  std::string list;
  for (const auto& t : texts) list += (list.empty() ? "" : ",") + t;
  // created and updated are texts in this record and print as stored. The texts a and b end the
  // line as [a,b], and an empty list as [].
  return Pairs({{"id: ", Text(id)}, {", name: ", Text(name)}, {", owner: ", Text(owner)}, {", color: ", Text(color)},
                {", created: ", Text(created)}, {", updated: ", Text(updated)}, {", aliases: ", "[" + list + "]"}});
}

}  // namespace game::scores
