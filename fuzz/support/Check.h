#pragma once

// A property a fuzz target asserts about the code under test: on failure it
// names the place and the condition, then aborts, which both fuzz engines
// report as a crash with the input that caused it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
   do {                                                                                                                \
      if (!(condition)) {                                                                                              \
         std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition);                       \
         std::abort();                                                                                                 \
      }                                                                                                                \
   } while (false)
