#!/usr/bin/env bash
# The running panel's thumb controls on the real binary: all on screen and apart in the
# normal layout, after the side switch (mirrored: the pad on the right, jump on the left)
# and after switching back; on a phone-shaped and a tablet-shaped screen.
set -euo pipefail
BIN="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

cat > "$OUT/run.script" <<'SCRIPT'
wait-for btn_new_world
tap btn_new_world
frames 3
dump normal.json
# The side switch is "Left-handed" on the settings panel.
tap btn_running_settings
tap btn_switch_side
tap btn_settings_back
frames 2
dump mirrored.json
tap btn_running_settings
tap btn_switch_side
tap btn_settings_back
frames 2
dump back.json
quit
SCRIPT
for size in 1280x720 2400x1080 2048x1536; do
  mkdir -p "$OUT/$size"
  "$BIN" --headless --size "$size" --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT/$size" \
    2>"$OUT/$size/log" || { echo "run at $size failed: $(cat "$OUT/$size/log")"; exit 1; }
  python3 - "$OUT/$size" "$size" <<'PY'
import json, sys
folder, size = sys.argv[1], sys.argv[2]
W, H = (int(v) for v in size.split("x"))
CONTROLS = ["btn_forward", "btn_backward", "btn_left", "btn_right", "btn_jump", "btn_up", "btn_down",
            "btn_run", "btn_fly", "btn_add", "btn_delete", "btn_rotate", "btn_running_settings"]

def rects(name):
    d = json.load(open(f"{folder}/{name}.json"))
    out = {}
    for e in d["canvas"]:
        if e["name"] in CONTROLS and e["active"]:
            out[e["name"]] = e["rect"]  # x, y, w, h in screen pixels, origin bottom-left
    return out

def check(name, mirrored):
    r = rects(name)
    for must in ("btn_forward", "btn_backward", "btn_left", "btn_right", "btn_jump", "btn_run", "btn_fly"):
        assert must in r, f"{size} {name}: {must} not shown"
    for n, (x, y, w, h) in r.items():
        assert x >= 0 and y >= 0 and x + w <= W and y + h <= H, f"{size} {name}: {n} off screen at {x, y, w, h}"
    items = list(r.items())
    for i, (a, (ax, ay, aw, ah)) in enumerate(items):
        for b, (bx, by, bw, bh) in items[i + 1:]:
            apart = ax + aw <= bx or bx + bw <= ax or ay + ah <= by or by + bh <= ay
            assert apart, f"{size} {name}: {a} and {b} overlap"
    pad_x = r["btn_left"][0] + r["btn_left"][2] / 2
    jump_x = r["btn_jump"][0] + r["btn_jump"][2] / 2
    if mirrored:
        assert pad_x > W / 2 and jump_x < W / 2, f"{size} {name}: sides not swapped"
    else:
        assert pad_x < W / 2 and jump_x > W / 2, f"{size} {name}: pad not on the left"

check("normal", False)
check("mirrored", True)
check("back", False)
PY
done
echo "steering sides ok"
