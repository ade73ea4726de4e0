#!/usr/bin/env bash
# The harness's simulated phone on the real binary: going to the background pauses the
# sound and saves the preferences, coming back resumes; a kill ends the process with no
# quit hooks and no saves, so a preference changed after the last save is not on disk;
# the reported screen density follows Sim.Dpi.
set -euo pipefail
BIN="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

run() {  # run NAME: plays $OUT/NAME.script with its own data folder
  "$BIN" --headless --size 640x360 --script "$OUT/$1.script" --data-dir "$OUT/$1" --shots-dir "$OUT/$1" \
    2>"$OUT/$1.log" || { echo "$1 failed: $(cat "$OUT/$1.log")"; exit 1; }
}
has_side_pref() { grep -q 'side_steering' "$OUT/$1/prefs.txt" 2>/dev/null; }

# The side switch sets a preference in memory; only a save puts it on disk.
cat > "$OUT/killed.script" <<'SCRIPT'
wait-for btn_new_world
call Input.SwitchSteeringSides
call Sim.Kill
dump never.json
SCRIPT
run killed
grep -q '^Sim.Kill: ' "$OUT/killed.log" || { echo "no kill line: $(cat "$OUT/killed.log")"; exit 1; }
[ ! -e "$OUT/killed/never.json" ] || { echo "the script went on after Sim.Kill"; exit 1; }
! has_side_pref killed || { echo "Sim.Kill saved the preferences: $(cat "$OUT/killed/prefs.txt")"; exit 1; }

# The same change, then the background: saved at once, and the sound is paused.
cat > "$OUT/background.script" <<'SCRIPT'
wait-for btn_new_world
call Input.SwitchSteeringSides
call Sim.Dpi 440
call Sim.Background
dump background.json
call Sim.Foreground
frames 2
dump foreground.json
call Sim.Kill
SCRIPT
run background
has_side_pref background || { echo "going to the background did not save the preferences"; exit 1; }
python3 - "$OUT/background" <<'PY'
import json, sys
bg = json.load(open(sys.argv[1] + "/background.json"))
fg = json.load(open(sys.argv[1] + "/foreground.json"))
assert bg["audio"]["paused"] is True, bg["audio"]
assert fg["audio"]["paused"] is False, fg["audio"]
assert bg["screen"]["dpi"] == 440, bg["screen"]
assert bg["pref_values"].get("side_steering") == -1, bg["pref_values"]
assert {"Sim.Background", "Sim.Foreground", "Sim.Kill", "Sim.Dpi"} <= set(bg["actions"]), bg["actions"]
PY

# A Sim action that does not exist, or a bad density, is a failing line.
printf 'call Sim.Dpi -3\n' > "$OUT/bad.script"
set +e
"$BIN" --headless --script "$OUT/bad.script" --data-dir "$OUT/bad" 2>"$OUT/bad.log"
code=$?
set -e
[ "$code" -eq 2 ] || { echo "bad Sim.Dpi exited $code, not 2"; exit 1; }
grep -q '^script line 1: Sim.Dpi: -3 is not a screen.s density' "$OUT/bad.log" || { echo "bad message: $(cat "$OUT/bad.log")"; exit 1; }
echo "sim lifecycle ok"
