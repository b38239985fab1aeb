#pragma once
// What the shared test main (cmake/test_main.cpp) offers the tests.

namespace towers_tests {

// While an instance lives, a listen on every local address (still on port 0)
// does not fail the test: for a test that must be reached from this
// machine's own outside address as well as from loopback.
class EveryAddressAllowed {
 public:
  EveryAddressAllowed();
  ~EveryAddressAllowed();
  EveryAddressAllowed(const EveryAddressAllowed&) = delete;
  EveryAddressAllowed& operator=(const EveryAddressAllowed&) = delete;
};

}  // namespace towers_tests
