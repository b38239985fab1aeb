// Named values describe themselves by their own type and order by name.
#include "game/names/text_holder.h"

#include <gtest/gtest.h>

#include "classlib/errors.h"

namespace game {
namespace {

// Carries a value that neither ToString nor CompareTo looks at.
class NamedNumber : public TextHolder {
 public:
  NamedNumber(std::string name, int value) : TextHolder(std::move(name)), value(value) {}
  int value;
};

TEST(TextHolderTest, DescribesItselfByItsRuntimeTypeAndItsUpperCasedName) {
  EXPECT_EQ(TextHolder("beacon").ToString(), "game::TextHolder: BEACON");
  NamedNumber derived("tide mark", 3);
  // typeid finds the derived type through a base reference because TextHolder has a virtual
  // destructor.
  const TextHolder& asBase = derived;
  EXPECT_EQ(asBase.ToString(), "game::(anonymous namespace)::NamedNumber: TIDE MARK");
}

TEST(TextHolderTest, OrdersByNameAndRefusesWhatIsNoNamedValue) {
  const TextHolder a("alder"), b("birch");
  const NamedNumber b2("birch", 7);
  EXPECT_LT(a.CompareTo(&b), 0);
  EXPECT_GT(b.CompareTo(&a), 0);
  // Equal names compare as 0 although the types differ and only one side carries a 7.
  EXPECT_EQ(b.CompareTo(&b2), 0);
  EXPECT_GT(b.CompareTo(std::any(static_cast<const TextHolder*>(&a))), 0);
  EXPECT_THROW(a.CompareTo(static_cast<const TextHolder*>(nullptr)), classlib::ArgumentError);
  // The text equals the holder's own name and is still refused, since a plain string is not
  // unwrapped.
  EXPECT_THROW(a.CompareTo(std::any(std::string("alder"))), classlib::ArgumentError);
  EXPECT_THROW(a.CompareTo(std::any()), classlib::ArgumentError);
}

}  // namespace
}  // namespace game
