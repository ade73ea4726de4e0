#!/usr/bin/env bash
# Scripts that go wrong on the real binary: a failing action stops the run at its line
# with exit code 2; a stop signal ends it with 128 + the signal and says the script did not
# finish; an empty or unreadable script path is an error; a message of invalid UTF-8 still
# dumps as JSON; wait-for gives up with its line when nothing of that name appears.
set -euo pipefail
BIN="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

expect_fail() {  # expect_fail CODE PATTERN ARGS...: the run exits CODE and stderr matches
  local want="$1" pattern="$2"
  shift 2
  set +e
  "$BIN" --headless --data-dir "$OUT/data" "$@" 2>"$OUT/err"
  local code=$?
  set -e
  [ "$code" -eq "$want" ] || { echo "$* exited $code, not $want: $(cat "$OUT/err")"; exit 1; }
  grep -q -- "$pattern" "$OUT/err" || { echo "$*: no \"$pattern\" in: $(cat "$OUT/err")"; exit 1; }
}

for bad in "call Game.AddCubeAt 1 2" "call Game.SetCurrentBlock no_such_block" "call Game.SetCurrentBlock 256" \
           "call Game.AddCubeAt 1 2 x"; do
  printf 'wait-for btn_new_world\ntap btn_new_world\n%s\ndump after.json\n' "$bad" > "$OUT/bad.script"
  expect_fail 2 '^script line 3: Game\.' --script "$OUT/bad.script" --shots-dir "$OUT"
  [ ! -e "$OUT/after.json" ] || { echo "the run went on after \"$bad\""; exit 1; }
done

printf 'frames 1\nwait-for no_such_panel 0.5\n' > "$OUT/waitfor.script"
expect_fail 2 '^script line 2: wait-for: nothing named "no_such_panel"' --script "$OUT/waitfor.script"
expect_fail 2 '^blockyard: --script needs a file, got an empty path' --script ""
expect_fail 2 '^cannot read script' --script "$OUT/missing.script"
expect_fail 2 '^cannot read script' --script "$OUT"

# A message that is not valid UTF-8 (a Latin-1 byte, a stray byte) in a dump that parses.
printf 'wait-for btn_new_world\ntap btn_new_world\ncall Game.ShowMessage caf\xe9 \xff!\ndump msg.json\n' > "$OUT/utf8.script"
"$BIN" --headless --script "$OUT/utf8.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/err"
python3 - "$OUT/msg.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert "caf\ufffd \ufffd!" in json.dumps(d, ensure_ascii=False), "the message is not in the dump"
PY

# A stop signal in the middle of a long wait. The first dump says the script is running.
for sig in TERM INT; do
  rm -f "$OUT/ready.json"
  printf 'dump ready.json\nwait 3600\n' > "$OUT/long.script"
  set +e
  "$BIN" --headless --script "$OUT/long.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/err" &
  pid=$!
  for _ in $(seq 1 600); do [ -e "$OUT/ready.json" ] && break; sleep 0.1; done
  kill -"$sig" "$pid"
  wait "$pid"
  code=$?
  set -e
  num=$(kill -l "$sig")
  [ "$code" -eq $((128 + num)) ] || { echo "SIG$sig run exited $code, not $((128 + num))"; exit 1; }
  grep -q "^script line 2: stopped by SIG$sig (signal $num); the script did not finish" "$OUT/err" ||
    { echo "SIG$sig: $(cat "$OUT/err")"; exit 1; }
done
echo "script faults ok"
