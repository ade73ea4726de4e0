#!/usr/bin/env bash
# The real binary plays a script headless: screenshots are PNGs, the dump is JSON, a bad
# line stops the run with its number and exit code 2.
set -euo pipefail
BIN="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

cat > "$OUT/run.script" <<'SCRIPT'
# splash, then the game scene
frames 3
screenshot splash.png
wait-for btn_new_world
screenshot game.png
tap btn_new_world
# the chunk under the start corner first: how many chunks a frame makes follows the machine
wait-for "0 0"
frames 5
dump state.json
quit
SCRIPT
"$BIN" --headless --size 640x360 --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log"
for f in splash.png game.png; do
  head -c 8 "$OUT/$f" | od -An -tx1 | grep -q "89 50 4e 47" || { echo "$f is not a PNG"; exit 1; }
done
python3 - "$OUT/state.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
for k in ("scene", "frame", "time", "screen", "objects", "canvas", "prefs", "pref_values", "actions",
          "audio", "sounds", "urls", "render", "log"):
    assert k in d, "dump lacks " + k
assert d["scene"] == "game", d["scene"]
# The last frame drew the terrain in view, and some of it lies outside the view.
r = d["render"]
assert r["draw_calls"] > 0 and r["triangles"] > 0, r
assert r["tags"]["Chunk"]["drawn"] > 0, r
assert "Game.StartEmpty" in d["actions"], d["actions"]
PY

printf 'frames 1\nframes two\n' > "$OUT/bad.script"
set +e
"$BIN" --headless --script "$OUT/bad.script" --data-dir "$OUT/data" 2>"$OUT/err"
code=$?
set -e
[ "$code" -eq 2 ] || { echo "bad script exited $code, not 2"; exit 1; }
grep -q '^script line 2: ' "$OUT/err" || { echo "no line number in: $(cat "$OUT/err")"; exit 1; }
echo "scripted run ok"
