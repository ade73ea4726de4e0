#!/usr/bin/env bash
# Under water and auto-jump in the real binary. A new world from --random-seed 1 (seed
# 45796) starts beside a lake: the player stands on dry land, is put on the lake bed (the
# view turns to blue-green murk, looking up at the surface) and back on land (the view is as
# before). Auto-jump is off by default at a desktop and on for a phone (--simulate-android);
# Options.SetAutoJump takes on or off, and a row of blocks one high walked into is climbed.
# A bad argument fails the script line.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
run() {  # run NAME [FLAGS...]: runs NAME.script with its own data folder
  local name="$1"
  shift
  "$BIN" --headless --random-seed 1 "$@" --script "$OUT/$name.script" --data-dir "$OUT/data_$name" \
    --shots-dir "$OUT" 2>>"$OUT/log"
}
cat > "$OUT/water.script" <<'SCRIPT'
wait-for btn_new_world
tap btn_new_world
wait 3
dump w0.json
screenshot w0_dry.png
# the lake bed at the start corner, looking up across the lake at its surface
call Player.SetPose 0.5 18 0.5 200 -35
wait 2
dump w1.json
screenshot w1_underwater.png
# back where the world dropped the player
call Player.SetPose -7.5 17.91 -3.5 0 0
wait 1
dump w2.json
screenshot w2_out.png
SCRIPT
run water
cat > "$OUT/defaults.script" <<'SCRIPT'
wait-for btn_new_world
dump a0.json
SCRIPT
run defaults
mv "$OUT/a0.json" "$OUT/a0_desktop.json"
run defaults --simulate-android
mv "$OUT/a0.json" "$OUT/a0_phone.json"
cat > "$OUT/jump.script" <<'SCRIPT'
wait-for btn_new_world
tap btn_structures
wait 2.5
call Options.SetAutoJump on
# on the paving of the flat centre, facing +z, with a row of stone one high ahead
call Player.SetPose 0.5 21 -6.5 0 0
wait 1
dump j0.json
call Game.BoxOfCubes -3 19 -4 3 19 4 stone
hold w
wait 1.5
release w
wait 1
dump j1.json
screenshot j1_climbed.png
SCRIPT
run jump
printf 'wait-for btn_new_world\ncall Options.SetAutoJump maybe\n' > "$OUT/bad.script"
rc=0
run bad || rc=$?
[ "$rc" = 2 ] || { echo "a bad auto-jump argument exits $rc, not 2"; exit 1; }
grep -q "Options.SetAutoJump: " "$OUT/log" || { echo "no reason for the bad argument"; cat "$OUT/log"; exit 1; }
python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
load = lambda n: json.load(open(os.path.join(out, n + ".json")))
w = [load("w%d" % i)["player"] for i in range(3)]
assert not w[0]["camera_in_water"], "the world starts on dry land"
assert w[1]["camera_in_water"] and w[1]["grounded"] and w[1]["position"][1] < 16, ("on the lake bed", w[1])
assert not w[2]["camera_in_water"], ("out of the water", w[2])
shot = lambda n: open(os.path.join(out, n + ".png"), "rb").read()
assert shot("w1_underwater") != shot("w0_dry")
assert load("a0_desktop")["player"]["auto_jump"] is False, "off at a desktop"
assert load("a0_phone")["player"]["auto_jump"] is True, "on for a phone"
j0, j1 = load("j0"), load("j1")
assert j1["pref_values"]["auto_jump"] == 1, j1["pref_values"]
p0, p1 = j0["player"], j1["player"]
assert p1["auto_jump"] and p1["auto_jumps"] > p0["auto_jumps"], (p0, p1)
assert p1["grounded"] and abs(p1["position"][1] - (p0["position"][1] + 1)) < 0.05, ("on the row", p0, p1)
PY
echo "underwater and auto-jump ok"
