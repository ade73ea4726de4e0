// Invariant checks for the fuzz targets: a broken invariant prints what broke and aborts, so
// libFuzzer keeps the input as a crash. Used only by the fuzz/ targets; single thread.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                              \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)
