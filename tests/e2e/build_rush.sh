#!/usr/bin/env bash
# Build rush on the real binary: from the title to the menu, level 1 played to its end
# (twenty blocks, three stars, thirty coins), the game-over screen, the Sunset sky bought
# with exactly those coins and the app killed at once; the next launch still owns it,
# selects it and plays free build under the new sky. The sound record and the shots are
# checked along the way.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
DATA="$OUT/data"

run() {  # run NAME: plays $OUT/NAME.script on the shared data folder
  "$BIN" --headless --size 640x360 --random-seed 7 --script "$OUT/$1.script" --data-dir "$DATA" \
    --shots-dir "$OUT" 2>"$OUT/$1.log" || { echo "$1 failed: $(cat "$OUT/$1.log")"; exit 1; }
}

{
  cat <<'SCRIPT'
wait-for btn_challenges
tap btn_challenges
wait-for btn_free_build
screenshot menu.png
dump menu.json
tap Level (1)
wait-for pnl_tap
tap pnl_tap
wait 1.5
call Game.SetCurrentBlock bricks
tap btn_add
SCRIPT
  # Twenty new cells in front of the player: 2 x target, three stars.
  for i in $(seq 0 19); do echo "call Game.AddCubeAt $((i % 5 - 2)) $((19 + i / 10)) $((5 + (i / 5) % 2))"; done
  cat <<'SCRIPT'
frames 2
screenshot challenge.png
dump challenge.json
# The rest of the minute, shortened: the clock runs out two seconds from now.
call Challenge.SetTimeLeft 2
wait 1
dump challenge_late.json
wait-for pnl_gameover
screenshot gameover_popup.png
wait-for txt_final_score
screenshot gameover.png
dump gameover.json
tap btn_menu
wait-for btn_free_build
dump menu_after.json
tap btn_buy_2
call Sim.Kill
SCRIPT
} > "$OUT/play.script"
run play

python3 - "$OUT" <<'PY'
import json, sys
d = sys.argv[1]
menu = json.load(open(d + "/menu.json"))
assert menu["scene"] == "menu", menu["scene"]
lv = {l["name"]: l for l in menu["meta"]["levels"]}
assert lv["Level (1)"]["open"] and not lv["Level (2)"]["open"], lv
ch = json.load(open(d + "/challenge.json"))
assert ch["meta"]["challenge"]["playing"] and ch["meta"]["score"] >= 20, ch["meta"]
late = json.load(open(d + "/challenge_late.json"))
assert 0 < late["meta"]["challenge"]["time_left"] < 2 and not late["meta"]["challenge"]["finished"], late["meta"]
over = json.load(open(d + "/gameover.json"))
assert over["scene"] == "gameover"
assert over["meta"]["score"] >= 20 and over["pref_values"]["hiscore"] == over["meta"]["score"], over["meta"]
assert over["pref_values"]["level1"] == 3 and over["pref_values"]["level2"] == 0, over["pref_values"]
assert over["pref_values"]["money"] == 30, over["pref_values"]
canvas = {c["name"]: c for c in over["canvas"]}
assert canvas["img_new_hiscore"]["active"], "the first game sets a high score"
after = json.load(open(d + "/menu_after.json"))
lv = {l["name"]: l for l in after["meta"]["levels"]}
assert lv["Level (1)"]["stars"] == 3 and lv["Level (2)"]["open"], lv
# The sounds in the order a player hears them.
heard = [s["source"] for s in over["sounds"]]
want = ["snd_click", "snd_music", "snd_click", "snd_music", "snd_add_block", "snd_hiscorepass", "snd_coin"]
i = 0
for s in heard:
    if i < len(want) and s == want[i]:
        i += 1
assert i == len(want), f"heard {heard}, wanted in order {want}"
assert heard.count("snd_hiscorepass") == 1 and heard.count("snd_coin") == 1, heard
PY

# The purchase was saved before the kill: the next launch owns Sunset and plays under it.
cat > "$OUT/next.script" <<'SCRIPT'
wait-for btn_challenges
tap btn_challenges
wait-for btn_free_build
dump owned.json
tap btn_select_2
wait-for btn_free_build
tap btn_free_build
wait 2.5
screenshot sunset.png
dump sunset.json
SCRIPT
run next
python3 - "$OUT" <<'PY'
import json, sys
d = sys.argv[1]
owned = json.load(open(d + "/owned.json"))
p = owned["pref_values"]
assert p.get("shop2") == 1 and p.get("money") == 0, p
names = {c["name"]: c for c in owned["canvas"]}
assert "btn_buy_2" not in names, "the bought item's buy control is gone"
assert names["btn_select_2"]["interactable"], names["btn_select_2"]
sunset = json.load(open(d + "/sunset.json"))
assert sunset["pref_values"]["selecteditem"] == 2, sunset["pref_values"]
assert sunset["scene"] == "game" and sunset["panels"]["curr_pnl"] == "pnl_running", sunset["panels"]
PY
# The new sky shows: the top of the screen is a warm dusk, where it was blue.
python3 - "$OUT/sunset.png" "$OUT/challenge.png" <<'PY'
import struct, sys, zlib
def top_pixel(path):
    data = open(path, "rb").read()
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, _, depth, ctype = struct.unpack(">IIBB", body[:10])
            bpp = 4 if ctype == 6 else 3
        if kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    row = raw[1:1 + w * bpp]  # first row, filter byte skipped (None or Sub: first pixel is raw)
    x = (w // 2) * bpp
    if raw[0] == 1:  # Sub filter: sum the deltas up to the middle
        acc = [0, 0, 0]
        for i in range(0, x + bpp, bpp):
            acc = [(acc[k] + row[i + k]) % 256 for k in range(3)]
        return acc
    return list(row[x:x + 3])
r, g, b = top_pixel(sys.argv[1])
assert r > g + 20, f"sunset sky is {r},{g},{b}"
r, g, b = top_pixel(sys.argv[2])
assert b > r + 40, f"blue sky is {r},{g},{b}"
PY
echo "build rush ok"
