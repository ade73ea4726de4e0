#!/usr/bin/env bash
# Storage that fails under the real binary: a screenshot on a full disk fails its script line
# (exit 2) and leaves no cut PNG; a dump never replaces a device; a data folder that is empty,
# cannot be made or cannot be written stops the start with a reason.
set -euo pipefail
BIN="$1"
OUT="$(mktemp -d)"
MNT="$OUT/mnt"
cleanup() {
  mountpoint -q "$MNT" 2>/dev/null && umount "$MNT"
  rm -rf "$OUT"
}
trap cleanup EXIT

expect_fail() {  # expect_fail CODE PATTERN ARGS...: the run exits CODE and stderr matches PATTERN
  local want="$1" pattern="$2"
  shift 2
  set +e
  "$BIN" --headless --size 320x240 "$@" 2>"$OUT/err" >/dev/null
  local code=$?
  set -e
  [ "$code" -eq "$want" ] || { echo "$* exited $code, not $want: $(tail -3 "$OUT/err")"; exit 1; }
  grep -q -- "$pattern" "$OUT/err" || { echo "$*: no \"$pattern\" in: $(tail -3 "$OUT/err")"; exit 1; }
}

printf 'frames 2\ndump /dev/null\n' > "$OUT/null.script"
expect_fail 2 'script line 2: .*not a regular file' --script "$OUT/null.script" --data-dir "$OUT/data"
[ -c /dev/null ] || { echo "/dev/null is no longer a device"; exit 1; }

expect_fail 2 'data-dir' --script "$OUT/null.script" --data-dir ""
touch "$OUT/file"
expect_fail 1 'data folder: ' --script "$OUT/null.script" --data-dir "$OUT/file/sub"
expect_fail 1 'shots folder: ' --script "$OUT/null.script" --data-dir "$OUT/data" --shots-dir "$OUT/file/shots"

# A tiny file system stands in for a full disk and a read-only one, where mounting is allowed.
mkdir -p "$MNT"
if mount -t tmpfs -o size=4k tmpfs "$MNT" 2>/dev/null; then
  mkdir -p "$MNT/data"
  printf 'frames 2\nscreenshot full.png\nquit\n' > "$OUT/shot.script"
  # The data folder is on the big disk, the shots on the tiny one.
  expect_fail 2 "script line 2: " --size 1280x720 --script "$OUT/shot.script" --data-dir "$OUT/data" --shots-dir "$MNT"
  left="$(ls -A "$MNT" | grep -v '^data$' || true)"
  [ -z "$left" ] || { echo "a full disk left: $left"; exit 1; }
  mount -o remount,ro "$MNT"
  expect_fail 1 'data folder: .*cannot write' --script "$OUT/null.script" --data-dir "$MNT/data"
  # The system's folder (under XDG_DATA_HOME on Linux) is held to the same rule.
  XDG_DATA_HOME="$MNT/data" expect_fail 1 'data folder: ' --script "$OUT/null.script"
  umount "$MNT"
else
  echo "no tmpfs mount here: full-disk and read-only cases left to the unit tests"
fi
echo "failing storage ok"
