#!/usr/bin/env bash
# A player opens the inventory, scrolls the block grid, drags two blocks and an object into
# the bar, marks a 10 x 3 x 10 box with the on-screen builder controls, fills it by tapping a
# bar slot (the fill spreads over frames with its progress shown) and places the object.
# The drags are measured from a first run's dump, so they follow the layout.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
HEAD='wait 2
frames 2
# the flat centre
tap btn_structures
wait 2.5
# look down at the ground ahead
drag TouchArea 0 -300 5
frames 2
tap btn_inventory
frames 2
# two rows on: bricks and glass come into view
drag inv_scroll 0 200 4
frames 2'
run() {  # run SCRIPT-FILE
  "$BIN" --headless --random-seed 3 --script "$1" --data-dir "$OUT/data" --shots-dir "$OUT" 2>>"$OUT/log"
}
printf '%s\ndump layout.json\n' "$HEAD" > "$OUT/layout.script"
run "$OUT/layout.script"
DRAGS=$(python3 - "$OUT" <<'PY'
import json, os, sys
d = json.load(open(os.path.join(sys.argv[1], "layout.json")))
rects = {}
for e in d["canvas"]:
    if e["active"] and e["name"] not in rects:
        rects[e["name"]] = e["rect"]
centre = lambda n: (rects[n][0] + rects[n][2] / 2, rects[n][1] + rects[n][3] / 2)
# bricks (row 5, slot 4), glass (row 6, slot 4), the crate (object 1)
for src, dst in [("inv_item_5_4", "bar_slot3"), ("inv_item_6_4", "bar_slot4"), ("inv_obj_item_1", "bar_slot5")]:
    (sx, sy), (tx, ty) = centre(src), centre(dst)
    print("drag %s %g %g 10" % (src, tx - sx, ty - sy))
PY
)
cat > "$OUT/run.script" <<SCRIPT
$HEAD
$DRAGS
frames 2
dump d0.json
screenshot s0_bar.png
tap btn_inventory_back
frames 2
# a small frame budget, so this fill of 300 cells spreads over five frames
call Builder.SetFillBudget 60
tap btn_marker
tap btn_marker
$(for i in 1 2 3 4 5 6 7 8 9; do echo "tap btn_nudge_x_plus"; echo "tap btn_nudge_z_plus"; done)
tap btn_nudge_y_plus
tap btn_nudge_y_plus
dump d1.json
screenshot s1_outline.png
tap bar_slot3
dump d2.json
screenshot s2_progress.png
frames 6
dump d3.json
screenshot s3_filled.png
# turn left, to the open ground beside the box
drag TouchArea -500 0 5
frames 2
tap bar_slot5
frames 3
dump d4.json
screenshot s4_object.png
SCRIPT
run "$OUT/run.script"
python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
d = [json.load(open(os.path.join(out, "d%d.json" % i))) for i in range(5)]
bar = d[0]["inventory"]["bar"]
nums = [(b["num"], b["standalone"]) if b else None for b in bar]
assert nums[3:] == [(24, False), (29, False), (1, True)], ("two blocks and an object in the bar", nums)
grid = {(s["parent"], s["name"]): s["item"] for s in d[0]["inventory"]["slots"]}
assert grid[("inv_row5", "inv_slot4")]["num"] == 24, "the grid refilled its slot"
b1 = d[1]["builder"]
assert b1["aim_stage"] == 2 and b1["outline"], b1
size = [abs(b1["aim2"][i] - b1["aim1"][i]) + 1 for i in range(3)]
assert size == [10, 3, 10], ("a 10 x 3 x 10 box", b1["aim1"], b1["aim2"])
texts = {e["name"]: e.get("text") for e in d[1]["canvas"] if e["active"]}
assert texts.get("txt_box_size") == "Box 10 x 3 x 10", texts.get("txt_box_size")
b2 = d[2]["builder"]
assert b2["fill"]["running"] and 0 < b2["fill"]["done"] < 300 and b2["fill"]["total"] == 300, b2["fill"]
assert b2["aim_stage"] == 0 and b2["markers"] == [] and not b2["outline"], "markers gone at once"
texts = {e["name"]: e.get("text") for e in d[2]["canvas"] if e["active"]}
assert texts.get("txt_fill_progress", "").startswith("Filling the box: "), texts.get("txt_fill_progress")
b3 = d[3]["builder"]
assert not b3["fill"]["running"] and b3["fill"]["done"] == 300, b3["fill"]
lo = [min(b1["aim1"][i], b1["aim2"][i]) for i in range(3)]
block_at = {(c[0] + c[3], c[1], c[2] + c[4]): c[5] for c in d[3]["changes"]}
want = {(x, y, z) for x in range(int(lo[0]), int(lo[0]) + 10) for y in range(int(lo[1]), int(lo[1]) + 3)
        for z in range(int(lo[2]), int(lo[2]) + 10)}
assert all(block_at.get(c) == 24 for c in want), "every cell of the box is bricks"
grew = len(d[3]["changes"]) - len(d[1]["changes"])
assert 0 < grew <= 300, ("one entry per cell of the box", grew)
assert d[3]["current_block"] == 24
assert len(d[4]["standalone"]) == len(d[3]["standalone"]) + 1 and d[4]["standalone"][-1]["block_index"] == 1, \
    ("the crate stands in the world", d[4]["standalone"])
assert d[4]["changes"] == d[3]["changes"], "placing the object changed no block"
for n in ["s0_bar", "s1_outline", "s2_progress", "s3_filled", "s4_object"]:
    assert open(os.path.join(out, n + ".png"), "rb").read(4) == b"\x89PNG"
PY
echo "build a box ok"
