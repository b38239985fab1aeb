// The command-line game: a person against the computer, JSON commands, or
// computer against computer (see towers --help).
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli/towers_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return match::RunTowersCli(args, std::cin, std::cout, std::cerr);
}
