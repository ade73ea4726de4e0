#!/usr/bin/env bash
# Runs the JNI bridge test and fails on any warning -Xcheck:jni prints (a missing exception
# check prints one and still exits 0).
set -uo pipefail
BIN="$1"
CP="$2"
ERR="$(mktemp)"
trap 'rm -f "$ERR"' EXIT
# The JVM takes its own signals (safepoints, stack banging); the sanitizer must let it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"
"$BIN" "$CP" 2>"$ERR"
rc=$?
cat "$ERR" >&2
if grep -q "WARNING in native method" "$ERR"; then
  echo "JNI warnings:" >&2
  grep -A3 "WARNING in native method" "$ERR" >&2
  exit 1
fi
exit $rc
