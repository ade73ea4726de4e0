#!/usr/bin/env bash
# The settings panel and the help overlay on the real binary, on a phone (2400x1080, 400 dpi)
# and a tablet (1280x800): the panel opens from the title and from a running world and goes
# back there; a few settings change through its buttons and the rest by name; every one is
# in the dump and comes back in a second run over the same data folder; the help shows over
# the running game and a tap takes it away. BY_E2E_OUT=DIR keeps the screenshots
# (settings_title.png, settings_running.png, help.png, controls_large.png per size).
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT

cat > "$OUT/first.script" <<'SCRIPT'
wait-for btn_new_world
tap btn_settings
wait-for pnl_settings
screenshot settings_title.png
dump from_title.json
tap btn_settings_back
frames 2
dump back_to_title.json
tap btn_new_world
wait 2
tap btn_running_settings
wait-for pnl_settings
tap btn_look_faster
tap btn_invert_look
tap btn_show_fps
tap btn_size_larger
tap btn_opacity_less
tap btn_shadows
tap btn_switch_side
frames 2
screenshot settings_running.png
dump settings.json
call Settings.SetAutoJump on
call Options.SetViewDistance 4
call Settings.SetMusic off
tap btn_settings_back
frames 2
dump back_to_game.json
call Help.Show
frames 2
screenshot help.png
dump help.json
tap TouchArea
frames 2
dump dismissed.json
call Settings.SetControlSize 150
frames 2
screenshot controls_large.png
call Sim.Kill
SCRIPT

cat > "$OUT/second.script" <<'SCRIPT'
wait-for btn_new_world
tap btn_new_world
wait 1
dump second.json
quit
SCRIPT

for size in 2400x1080 1280x800; do
  dir="$OUT/$size"
  mkdir -p "$dir"
  dpi=400
  [ "$size" = 1280x800 ] && dpi=216
  for run in first second; do
    "$BIN" --headless --size "$size" --dpi "$dpi" --script "$OUT/$run.script" --data-dir "$dir/data" \
      --shots-dir "$dir" 2>"$dir/$run.log" || { echo "$run run at $size failed: $(cat "$dir/$run.log")"; exit 1; }
  done
  python3 - "$dir" "$size" <<'PY'
import json, sys
folder, size = sys.argv[1], sys.argv[2]
W, H = (int(v) for v in size.split("x"))
def load(n):
    return json.load(open(f"{folder}/{n}.json"))
def canvas(d):
    return {e["name"]: e for e in d["canvas"]}

t = load("from_title")
assert t["panels"]["curr_pnl"] == "pnl_settings", t["panels"]
c = canvas(t)
names = ["btn_settings_back", "btn_look_slower", "btn_look_faster", "btn_invert_look", "btn_view_distance",
         "btn_shadows", "btn_size_smaller", "btn_size_larger", "btn_opacity_less", "btn_opacity_more",
         "btn_auto_jump", "btn_switch_side", "btn_sound", "btn_music", "btn_show_fps", "btn_help", "btn_reset_prefs"]
for n in names:
    assert n in c and c[n]["active"], f"{size}: {n} not on the settings panel"
    x, y, w, h = c[n]["rect"]
    assert x >= 0 and y >= 0 and x + w <= W and y + h <= H, f"{size}: {n} off screen at {x, y, w, h}"
for i, a in enumerate(names):
    for b in names[i + 1:]:
        ax, ay, aw, ah = c[a]["rect"]; bx, by, bw, bh = c[b]["rect"]
        assert ax + aw <= bx + 0.5 or bx + bw <= ax + 0.5 or ay + ah <= by + 0.5 or by + bh <= ay + 0.5, \
            f"{size}: {a} overlaps {b}"
assert load("back_to_title")["panels"]["curr_pnl"] == "pnl_title"

s = load("settings")["options"]
want = {"look_sensitivity": 110, "invert_look": True, "show_fps": True, "control_size": 110,
        "control_opacity": 90, "shadows": True, "left_handed": True, "return_panel": "pnl_running"}
for k, v in want.items():
    assert s[k] == v, f"{size}: options.{k} is {s[k]}, not {v}"
g = load("back_to_game")
assert g["panels"]["curr_pnl"] == "pnl_running", g["panels"]
assert g["gamestate"] == 1, "the world still runs"
assert canvas(g)["txt_fps"]["active"], "the frame counter shows"

h = load("help")
assert h["options"]["help_visible"] is True
hc = canvas(h)
for n in ["help_walk", "help_actions", "help_build", "help_bar", "help_top", "help_look"]:
    assert hc[n]["active"], f"{size}: {n} not shown"
d = load("dismissed")
assert d["options"]["help_visible"] is False and d["options"]["help_shown"] is True, d["options"]

# The second run over the same data folder: the settings were saved when the panel closed.
o = load("second")["options"]
want.update({"auto_jump": True, "view_distance": "4", "music": False, "control_size": 110})
want.pop("return_panel")
for k, v in want.items():
    assert o[k] == v, f"{size}: after a restart options.{k} is {o[k]}, not {v}"
assert o["help_visible"] is False, "the help shows only once, and scripted runs never by themselves"
PY
done
echo "settings and help ok"
