/*
 * Checks that a RulesError seen through a std::exception reference keeps its own kind, and that a
 * standard library error is named without its namespace.
 */
#include "classlib/error_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "classlib/errors.h"

namespace classlib {
namespace {

TEST(ErrorTextTest, NamesTheRuntimeKindAndTheMessage) {
  const RulesError rules("no legal move");
  const std::exception& caught = rules;
  EXPECT_EQ(ErrorKind(caught), "RulesError");
  EXPECT_EQ(ErrorText(caught), "RulesError: no legal move");
  EXPECT_EQ(ErrorText(std::invalid_argument("stoi")), "invalid_argument: stoi");
}

}  // namespace
}  // namespace classlib
