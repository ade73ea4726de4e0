#!/usr/bin/env bash
# A save onto a full disk: the data folder is a 256 KiB RAM disk holding a small saved world;
# a much larger world does not fit, the save says the world was not saved, and the old pair
# is still there byte for byte. Needs a private mount namespace (unshare); without one the
# run says so and passes, and the scene tests' injected disk-full failure stands in for it.
set -euo pipefail
BIN="$(realpath "$1")"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
mkdir -p "$OUT/data"
if ! unshare -rm true 2>/dev/null; then
  echo "save to a full disk: skipped (no private mount namespace here)"
  exit 0
fi
cat > "$OUT/small.script" <<'SCRIPT'
wait 2
frames 2
tap btn_new_world
wait 1
call Game.BoxOfCubes 0 30 0 2 30 2 bricks
call Game.SaveToPersistent
dump small.json
quit
SCRIPT
cat > "$OUT/large.script" <<'SCRIPT'
wait 2
frames 2
tap btn_new_world
wait 2
# tens of thousands of changes: megabytes of world file
call Game.BoxOfCubes -20 20 -20 30 45 30 stone
call Game.SaveToPersistent
dump large.json
quit
SCRIPT
unshare -rm bash -s "$BIN" "$OUT" <<'INNER'
set -euo pipefail
BIN="$1"; OUT="$2"
mount -t tmpfs -o size=256k blockyard-full "$OUT/data"
"$BIN" --headless --random-seed 6 --script "$OUT/small.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log1"
cp "$OUT/data/obdata.txt" "$OUT/old_obdata.txt"
cp "$OUT/data/npcdata.txt" "$OUT/old_npcdata.txt"
"$BIN" --headless --random-seed 7 --script "$OUT/large.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log2"
cmp "$OUT/data/obdata.txt" "$OUT/old_obdata.txt"
cmp "$OUT/data/npcdata.txt" "$OUT/old_npcdata.txt"
ls -a "$OUT/data" > "$OUT/names.txt"
INNER
python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
small = json.load(open(os.path.join(out, "small.json")))
large = json.load(open(os.path.join(out, "large.json")))
assert "world data saved" in small["messages"], small["messages"]
assert len(large["changes"]) > 20000, len(large["changes"])
assert "write data error" in large["log"] and "write data error" in large["messages"], large["messages"]
assert "the world was not saved; the last save is kept" in large["messages"], large["messages"]
assert any("No space left on device" in l for l in large["log"]), large["log"]
assert "world data saved" not in large["messages"]
names = open(os.path.join(out, "names.txt")).read().split()
assert not [n for n in names if ".tmp" in n], ("no temporary file is left", names)
PY
echo "save to a full disk ok"
