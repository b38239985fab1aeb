# Whether the compiler takes -mpopcnt and this machine runs the instruction:
# the position evaluator (match) and the bitboard loop of rules_bench count
# bits with it then, else through a few shifts and adds as on any machine.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceRuns)
check_cxx_compiler_flag(-mpopcnt TOWERS_COMPILER_TAKES_POPCNT)
if(TOWERS_COMPILER_TAKES_POPCNT AND NOT CMAKE_CROSSCOMPILING)
  set(CMAKE_REQUIRED_FLAGS -mpopcnt)
  check_cxx_source_runs([[
    int main(int argc, char**) {
      __builtin_cpu_init();
      if (!__builtin_cpu_supports("popcnt")) return 1;
      return __builtin_popcount(static_cast<unsigned>(argc) | 6u) == 2 + (argc & 1) ? 0 : 1;
    }]] TOWERS_MACHINE_RUNS_POPCNT)
  unset(CMAKE_REQUIRED_FLAGS)
endif()
