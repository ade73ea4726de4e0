#!/usr/bin/env bash
# The drags are sized for the default 1280 x 720 screen.
# A player on flat ground walks forward, places a block at the crosshair, jumps onto it,
# deletes it from above (and drops back), then flies up. Each step is dumped and shot.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
cat > "$OUT/run.script" <<'SCRIPT'
wait-for btn_load
# a saved flat world: the flat centre, the player above its middle facing north
tap btn_load
wait 2.5
dump d0.json
hold w
wait 0.5
release w
frames 10
dump d1.json
screenshot s1_walked.png
drag TouchArea 0 -330 5
frames 2
call Game.SetCurrentBlock bricks
tap btn_add
frames 2
screenshot s2_placed.png
dump d2.json
drag TouchArea 0 330 5
# jump is a held control, read by the physics step
hold space
hold w
frames 3
release space
wait 0.3
release w
wait 1
screenshot s3_on_block.png
dump d3.json
drag TouchArea 0 -560 5
frames 2
tap btn_delete
wait 1
screenshot s4_deleted.png
dump d4.json
drag TouchArea 0 460 5
tap btn_fly
hold r
wait 1.5
release r
frames 5
screenshot s5_flying.png
dump d5.json
SCRIPT
mkdir -p "$OUT/data"
printf '1 1 18 2\n0.5 19 0.5 0 0 0 1 0 0 0 1\n' > "$OUT/data/obdata.txt"
: > "$OUT/data/npcdata.txt"
"$BIN" --headless --random-seed 2 --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log"
python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
d = [json.load(open(os.path.join(out, "d%d.json" % i))) for i in range(6)]
pos = lambda i: d[i]["player"]["position"]
assert d[0]["changes"] == [] and d[0]["settings"]["flat_center"], "the flat world loaded"
assert d[0]["player"]["grounded"], "standing after the drop"
assert pos(1)[2] - pos(0)[2] > 1.0, ("walked forward", pos(0), pos(1))
ch = d[2]["changes"]
assert len(ch) == 1 and ch[0][5] == d[2]["current_block"] != 0, ch
cell = ch[0][:5]
assert abs(pos(3)[1] - (pos(2)[1] + 1)) < 0.15 and d[3]["player"]["grounded"], ("on the block", pos(2), pos(3))
ch = d[4]["changes"]
assert len(ch) == 1 and ch[0][:5] == cell and ch[0][5] == 0, ("one entry, now empty", ch)
assert abs(pos(4)[1] - pos(2)[1]) < 0.15, ("dropped back", pos(4))
assert d[5]["player"]["fly_mode"] and pos(5)[1] > pos(4)[1] + 3, ("flying up", pos(5))
for i in range(1, 6):
    n = ["s1_walked", "s2_placed", "s3_on_block", "s4_deleted", "s5_flying"][i - 1]
    assert open(os.path.join(out, n + ".png"), "rb").read(4) == b"\x89PNG"
PY
echo "walk and build ok"
