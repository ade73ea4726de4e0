#!/usr/bin/env bash
# Runs the JNI test program and fails on any warning -Xcheck:jni prints (a missing exception
# check prints one and the exit code stays 0). HotSpot prints its warnings on stdout, so both
# streams are searched.
#
#   run_jni_test.sh BIN CLASS_PATH APP_CLASS_DIR   the bridge and the ad adapter against the
#       Java fakes, after a run that plants a missing exception check and must be caught, so
#       the guard is known to see a real warning
#   run_jni_test.sh --app BIN CLASS_PATH           against the Android app's own classes
set -uo pipefail
app=0
if [ "${1:-}" = --app ]; then
  app=1
  shift
fi
BIN="$1"
CP="$2"
APP_DIR="${3:-}"
OUT="$(mktemp)"
trap 'rm -f "$OUT"' EXIT
# The JVM takes its own signals (safepoints, stack banging); the sanitizer must let it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"
WARNING="WARNING in native method"

run() {  # run GTEST-ARGS...: the program's output in $OUT and on stderr; its exit code
  "$BIN" "$CP" "$APP_DIR" "$@" >"$OUT" 2>&1
  local rc=$?
  cat "$OUT" >&2
  return $rc
}

if [ $app = 0 ]; then
  run --gtest_filter='JniWarningGuard.*' --gtest_also_run_disabled_tests
  if ! grep -q "$WARNING" "$OUT"; then
    echo "JNI warning guard: a planted missing exception check printed no \"$WARNING\" line;" \
      "the guard below would miss real ones" >&2
    exit 1
  fi
  echo "JNI warning guard: the planted missing exception check was seen" >&2
  filter='-AndroidApp.*'
else
  filter='AndroidApp.*'
fi
run --gtest_filter="$filter"
rc=$?
if grep -q "$WARNING" "$OUT"; then
  echo "JNI warnings:" >&2
  grep -A3 "$WARNING" "$OUT" >&2
  exit 1
fi
exit $rc
