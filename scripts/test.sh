#!/usr/bin/env bash
# Builds and runs every test — unit, headless scene and end-to-end runs of the real binary —
# twice: under AddressSanitizer + UndefinedBehaviorSanitizer (build/test), and as the optimised
# release build players get (build/release-test), since some faults show only at -O3.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
jobs="${BY_JOBS:-$(nproc)}"  # BY_JOBS caps the build and test jobs on a shared machine
status=0
run() {  # run NAME BUILD-DIR CMAKE-ARGS...
  local name="$1" dir="$2"
  shift 2
  echo "== $name"
  cmake -S . -B "$dir" -G Ninja -DBY_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 300 || status=1
}
run "sanitizers" build/test -DCMAKE_BUILD_TYPE=Debug -DBY_SANITIZE=ON
run "release" build/release-test -DCMAKE_BUILD_TYPE=Release
exit $status
