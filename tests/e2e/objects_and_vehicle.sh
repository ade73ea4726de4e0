#!/usr/bin/env bash
# On the flat centre (walking surface y = 19) the player places a villager and talks to it,
# places a crate and pushes it, places the tractor, drives it a few metres and gets out.
# Every step is placed from the crosshair as a player would; each is dumped and shot.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
cat > "$OUT/run.script" <<'SCRIPT'
wait 2
frames 2
tap btn_structures
wait 2.5
# 32 degrees down from the camera: the ground cell 3 ahead
call Player.SetPose 0.5 19.92 0.5 0 32
call Game.AddItemNPC 10
# turn to the farmer at the corner of that cell and talk at once, before it walks off
call Player.SetPose 0.5 19.92 0.5 -11.3 0
call Game.Talk
frames 1
dump d1.json
screenshot s1_talk.png
call Player.SetPose 8.5 19.92 0.5 0 32
call Game.AddItem 1
call Player.SetPose 8.5 19.92 0.5 0 20
frames 2
dump d2.json
tap btn_push
wait 1
dump d3.json
screenshot s2_pushed.png
call Player.SetPose -8.5 19.92 0.5 0 32
call Game.AddItemNPC 13
call Player.SetPose -8.5 19.92 0.5 -11.3 10
frames 1
screenshot s3_tractor.png
dump d4.json
tap btn_get_in_car
frames 2
dump d5.json
hold w
wait 1.5
release w
frames 5
dump d6.json
screenshot s4_driving.png
tap btn_get_out_car
dump d7.json
wait 1.5
dump d8.json
screenshot s5_got_out.png
SCRIPT
"$BIN" --headless --random-seed 5 --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log"
python3 - "$OUT" <<'PY'
import json, math, os, sys
out = sys.argv[1]
d = {i: json.load(open(os.path.join(out, "d%d.json" % i))) for i in range(1, 9)}
def shown(i):
    return {c["name"] for c in d[i]["canvas"] if c["active"] and c["name"] in ("btn_push", "btn_talk", "btn_get_in_car", "btn_get_out_car")}
def obj(i, name):
    found = [o for o in d[i]["standalone"] if o["name"] == name]
    assert len(found) == 1, (name, d[i]["standalone"])
    return found[0]
farmer = obj(1, "farmer")
assert farmer["npc"] and farmer["block_index"] == 10 and farmer["tag"] == "NPC", farmer
assert abs(farmer["position"][1] - 19.1) < 0.15, farmer
assert any(m for m in d[1]["messages"] if m.endswith((".", "?", "!"))), d[1]["messages"]
assert shown(1) == {"btn_talk"}, shown(1)

crate = obj(2, "crate")
assert abs(crate["position"][0] - 8.5) < 1e-3 and abs(crate["position"][2] - 3.5) < 1e-3, crate
assert shown(2) == {"btn_push"}, shown(2)
pushed = obj(3, "crate")
assert pushed["position"][2] > crate["position"][2] + 0.2, ("pushed along the view", crate, pushed)

assert shown(4) == {"btn_get_in_car"}, shown(4)
assert d[5]["edits"]["in_car"] and d[5]["edits"]["current_car"] == "tractor", d[5]["edits"]
assert d[5]["player"]["controller_center"] == [0, -0.779999971, 0], d[5]["player"]
t5, t6 = obj(5, "tractor"), obj(6, "tractor")
assert t5["parent"] == "Player" and t5["mounted"] and not t5["controller_enabled"], t5
assert shown(5) == {"btn_get_out_car"}, shown(5)
drove = math.dist(t5["position"], t6["position"])
assert drove > 3, ("drove a few metres", t5["position"], t6["position"])

# The tap's release frame already took the hop: the player is in the air.
assert not d[7]["edits"]["in_car"] and not d[7]["player"]["grounded"], (d[7]["edits"], d[7]["player"])
assert d[7]["player"]["position"][1] > d[6]["player"]["position"][1], "hopped up off the seat"
assert d[7]["player"]["controller_center"] == [0, 0, 0], d[7]["player"]
t8 = obj(8, "tractor")
assert "parent" not in t8 and not t8["mounted"] and t8["controller_enabled"], t8
assert d[8]["player"]["grounded"], "landed after hopping off"
assert shown(8) <= {"btn_get_in_car", "btn_push", "btn_talk"}, shown(8)
for n in ["s1_talk", "s2_pushed", "s3_tractor", "s4_driving", "s5_got_out"]:
    assert open(os.path.join(out, n + ".png"), "rb").read(4) == b"\x89PNG", n
PY
echo "objects and vehicle ok"
