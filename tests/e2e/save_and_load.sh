#!/usr/bin/env bash
# A player builds, saves and quits; the game starts again on the same data folder and the
# saved world loads exactly as it was: the same change log, objects, seed and view, and the
# player 2 units above where it stood. The load button is enabled from the start.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
rm -rf "$OUT/data"
cat > "$OUT/build.script" <<'SCRIPT'
wait 2
frames 2
dump title1.json
tap btn_new_world
wait 2
call Game.BoxOfCubes 2 26 3 4 27 5 bricks
call Game.BoxOfCubes 3 26 4 3 27 4 glass
call Game.AddCubeAt -3 33 -2
call Game.RotateCubeAt 2 26 3
# a crate and a baker, left to land
call Objects.Spawn 1 1.5 32 -1.5 0 0 0 1
call Objects.Spawn 12 -2 32 2 0 0 0 1
wait 2
drag TouchArea 200 -60 5
frames 5
dump before.json
call Game.SaveToPersistent
dump saved.json
quit
SCRIPT
cat > "$OUT/load.script" <<'SCRIPT'
wait 2
frames 2
dump title2.json
call Game.StartGameFromSave
dump loaded.json
call Canvas.SetPanel pnl_running
wait 2
screenshot loaded.png
SCRIPT
"$BIN" --headless --random-seed 3 --script "$OUT/build.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log1"
"$BIN" --headless --random-seed 4 --script "$OUT/load.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log2"
python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
load = lambda n: json.load(open(os.path.join(out, n)))
t1, b, s, t2, l = (load(n) for n in ("title1.json", "before.json", "saved.json", "title2.json", "loaded.json"))
btn = lambda d: d["saves"]["load_buttons"][0]
assert btn(t1) == {"name": "btn_load", "interactable": False}, btn(t1)
assert "world data saved" in s["messages"] and btn(s)["interactable"], s["messages"]
assert s["saves"]["files"]["obdata.txt"] and s["saves"]["files"]["npcdata.txt"], s["saves"]["files"]
assert btn(t2)["interactable"], "a saved world enables the load button at start"
assert len(b["changes"]) == 19 and l["changes"] == b["changes"], (len(b["changes"]), len(l["changes"]))
# The same objects where they stood; a walker picks a new heading when it comes back.
# Seven significant digits in the file: the same place to a ten-thousandth.
keep = lambda o: (o["name"], o["block_index"], o["npc"])
near = lambda p, q: all(abs(x - y) < 1e-4 for x, y in zip(p, q))
assert len(b["standalone"]) == 2, b["standalone"]
assert [keep(o) for o in l["standalone"]] == [keep(o) for o in b["standalone"]], (b["standalone"], l["standalone"])
for o, p in zip(b["standalone"], l["standalone"]):
    assert near(o["position"], p["position"]) and (o["npc"] or near(o["euler"], p["euler"])), (o, p)
assert l["seed"] == b["seed"], (b["seed"], l["seed"])
bp, lp = b["player"], l["player"]
assert abs(lp["position"][0] - bp["position"][0]) < 1e-4 and abs(lp["position"][2] - bp["position"][2]) < 1e-4, (bp, lp)
assert abs(lp["position"][1] - (bp["position"][1] + 2)) < 1e-4, ("2 units higher", bp["position"], lp["position"])
# The same rotations (the camera's target is kept unnormalised between look steps).
unit = lambda q: [x / sum(y * y for y in q) ** 0.5 for x in q]
for k in ("m_CharacterTargetRot", "m_CameraTargetRot"):
    assert all(abs(x - y) < 1e-6 for x, y in zip(unit(lp[k]), unit(bp[k]))), (k, bp[k], lp[k])
assert "Data read: 20" in l["log"] and "Objects read: %d" % len(b["standalone"]) in l["log"], l["log"]
assert "load error" not in l["log"] and "objects load error" not in l["log"]
assert open(os.path.join(out, "loaded.png"), "rb").read(4) == b"\x89PNG"
PY
echo "save and load ok"
