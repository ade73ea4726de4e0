#!/usr/bin/env bash
# A player on the flat centre marks a 5 x 3 x 5 box with the builder, fills it with bricks
# and takes the fill back with one undo: shot before the fill, with the box marked, filled
# and undone. The undone frame is the very picture of the frame before the fill, the box's
# cells are what they were, and the redo is there to take.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
cat > "$OUT/run.script" <<'SCRIPT'
wait-for btn_new_world
tap btn_structures
wait 2.5
# over the paving of the flat centre, looking down at the ground ahead
call Player.SetPose 0.5 21 0.5 30 40
wait 1
dump u0.json
screenshot u0_before.png
call Builder.PlaceMarker
call Builder.PlaceMarker
call Builder.NudgeMarker 4 2 4
frames 2
dump u1.json
screenshot u1_marked.png
call Game.SetCurrentBlock bricks
call Builder.FillBox
frames 5
dump u2.json
screenshot u2_filled.png
call Game.Undo
frames 3
dump u3.json
screenshot u3_undone.png
SCRIPT
"$BIN" --headless --random-seed 3 --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log"
python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
d = [json.load(open(os.path.join(out, "u%d.json" % i))) for i in range(4)]
b1 = d[1]["builder"]
lo = [min(b1["aim1"][i], b1["aim2"][i]) for i in range(3)]
hi = [max(b1["aim1"][i], b1["aim2"][i]) for i in range(3)]
assert [hi[i] - lo[i] + 1 for i in range(3)] == [5, 3, 5], ("a 5 x 3 x 5 box", b1["aim1"], b1["aim2"])
box = {(x, y, z) for x in range(int(lo[0]), int(hi[0]) + 1) for y in range(int(lo[1]), int(hi[1]) + 1)
       for z in range(int(lo[2]), int(hi[2]) + 1)}
def cells(dump):  # the change log's last word on each cell
    return {(c[0] + c[3], c[1], c[2] + c[4]): c[5] for c in dump["changes"]}
bricks = 24
before, filled, undone = cells(d[0]), cells(d[2]), cells(d[3])
assert all(filled.get(c) == bricks for c in box), "every cell of the box is bricks"
assert all(undone.get(c, 0) == before.get(c, 0) for c in box), "the undo gave every cell back"
assert len(d[3]["changes"]) >= len(d[2]["changes"]), "the undo is recorded in the change log, not erased from it"
assert (d[2]["edits"]["undo_steps"], d[2]["edits"]["redo_steps"]) == (d[0]["edits"]["undo_steps"] + 1, 0), d[2]["edits"]
assert (d[3]["edits"]["undo_steps"], d[3]["edits"]["redo_steps"]) == (d[0]["edits"]["undo_steps"], 1), d[3]["edits"]
shot = lambda n: open(os.path.join(out, n + ".png"), "rb").read()
for n in ["u0_before", "u1_marked", "u2_filled", "u3_undone"]:
    assert shot(n)[:4] == b"\x89PNG", n
assert shot("u1_marked") != shot("u0_before") and shot("u2_filled") != shot("u0_before")
assert shot("u3_undone") == shot("u0_before"), "the undone frame is the frame before the fill"
PY
echo "undo box fill ok"
