#!/usr/bin/env bash
# The running world saves itself: going to the background writes it at once, and so does
# the timed autosave while playing; a kill right after either loses nothing that was saved,
# and the next start loads both cubes back.
set -euo pipefail
BIN="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

run() {  # run NAME: plays $OUT/NAME.script with the shared data folder
  "$BIN" --headless --size 640x360 --script "$OUT/$1.script" --data-dir "$OUT/data" --shots-dir "$OUT/$1" \
    2>"$OUT/$1.log" || { echo "$1 failed: $(cat "$OUT/$1.log")"; exit 1; }
}
logged() {  # logged BLOCK X Y Z: the world file holds world cell (X, Y, Z) with BLOCK (chunks of 25)
  python3 - "$OUT/data/obdata.txt" "$@" <<'PY'
import sys
path, block, x, y, z = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
for line in open(path).read().splitlines()[2:]:
    f = [float(v) for v in line.replace(",", " ").split()]
    if [int(f[0] + f[3]), int(f[1]), int(f[2] + f[4]), int(f[5])] == [x, y, z, block]:
        sys.exit(0)
sys.exit(1)
PY
}

cat > "$OUT/background.script" <<'SCRIPT'
wait-for btn_new_world
tap btn_structures
wait 2
call Game.SetCurrentBlock 7
call Game.AddCubeAt 2 25 2
call Sim.Background
call Sim.Kill
SCRIPT
run background
logged 7 2 25 2 || { echo "going to the background did not save the world"; exit 1; }

# The timed autosave: a second cube, a kill after the interval has passed.
cat > "$OUT/interval.script" <<'SCRIPT'
wait-for btn_load
tap btn_load
wait 1
call Game.SetAutosaveInterval 2
call Game.SetCurrentBlock 9
call Game.AddCubeAt 3 25 2
wait 2.5
dump interval.json
call Sim.Kill
SCRIPT
run interval
logged 7 2 25 2 || { echo "the first cube was lost"; exit 1; }
logged 9 3 25 2 || { echo "the timed autosave did not save the second cube"; exit 1; }
[ -e "$OUT/data/obdata.txt.bak" ] || { echo "the autosave kept no backup"; exit 1; }
python3 - "$OUT/interval/interval.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
assert d["saves"]["autosaves"] >= 1, d["saves"]
assert not any("world data saved" in m for m in map(str, d.get("messages", []))), "an autosave is quiet"
PY
echo "autosave: ok"
