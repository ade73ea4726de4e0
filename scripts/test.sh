#!/usr/bin/env bash
# Builds and runs every test — unit, headless scene and end-to-end runs of the real binary —
# twice: under AddressSanitizer + UndefinedBehaviorSanitizer (build/test), and as the optimised
# release build players get (build/release-test), since some faults show only at -O3. Then
# the phones' processors: the arm64 build's unit and scene tests under qemu-user
# (build/cross-arm64, scripts/cross.sh), and every source through clang for 32-bit ARM
# Android (scripts/android-check.sh). Where their tools cannot be installed those two legs
# say so and are left out; the 32-bit ARM build is scripts/cross.sh armhf, run by hand.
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
  cmake -S . -B "$dir" -G Ninja -DBY_BUILD_BENCH=OFF -DBY_UNITY_BUILD=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 300 || status=1
}
run "sanitizers" build/test -DCMAKE_BUILD_TYPE=Debug -DBY_SANITIZE=ON
run "release" build/release-test -DCMAKE_BUILD_TYPE=Release
leg() {  # leg NAME COMMAND...: exit 3 of the command means its tools could not be installed
  echo "== $1"
  shift
  local rc=0 start=$SECONDS
  "$@" || rc=$?
  case $rc in
    0) ;;
    3) echo "(left out: its tools could not be installed on this machine)" ;;
    *) status=1 ;;
  esac
  echo "(leg took $((SECONDS - start)) s)"
}
# The arm64 leg costs about a third of the suite's processor time; on a machine with fewer
# than four cores it would stretch the run past its time, so it is left out there (and says
# so) unless BY_CROSS=1 asks for it.
if [ "$(nproc)" -ge 4 ] || [ "${BY_CROSS:-}" = 1 ]; then
  leg "arm64 under qemu-user" scripts/cross.sh arm64
else
  echo "== arm64 under qemu-user"
  echo "(NOT RUN: $(nproc) cores; run scripts/cross.sh arm64, or BY_CROSS=1 scripts/test.sh)"
fi
leg "armv7a Android syntax" scripts/android-check.sh
exit $status
