#include <cstdio>
int main() {
  std::puts("towers: the rules engine is being built.");
  return 0;
}
