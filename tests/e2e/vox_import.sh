#!/usr/bin/env bash
# A player brings voxel-editor builds in from the title panel: the list shows the data
# folder's file and the shipped cottage with their sizes; a damaged file shows its reason and
# leaves the title's world alone; the cottage row starts a world with the build in front of
# the player, and a save and a load keep every cell of it.
set -euo pipefail
BIN="$1"
SRC="$2"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
mkdir -p "$OUT/data/structures"
cp "$SRC/tests/fixtures/vox/truncated.vox" "$OUT/data/structures/"
cat > "$OUT/run.script" <<'SCRIPT'
wait 2
frames 2
tap btn_imports
frames 2
dump list.json
tap row_import_0
frames 2
dump refused.json
tap btn_message_ok
frames 2
tap row_import_1
wait 2
screenshot cottage.png
dump imported.json
tap btn_save
frames 2
call Game.StartGameFromSave
frames 2
dump loaded.json
SCRIPT
"$BIN" --headless --size 800x450 --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log"
python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
load = lambda n: json.load(open(os.path.join(out, n)))
l = load("list.json")
assert l["panels"]["curr_pnl"] == "pnl_imports", l["panels"]
files = l["imports"]["files"]
assert [f["name"] for f in files] == ["truncated.vox", "cottage.vox"], files
assert files[0]["error"] and not files[0]["shipped"], files[0]
assert files[1]["size"] == [18, 11, 7] and files[1]["shipped"] and not files[1]["error"], files[1]
r = load("refused.json")
assert r["panels"]["curr_pnl"] == "pnl_message", r["panels"]
assert r["imports"]["last_error"].startswith("truncated.vox: "), r["imports"]
assert r["changes"] == [] and r["gamestate"] == 0, "a refused file changes nothing"
i = load("imported.json")
assert i["panels"]["curr_pnl"] == "pnl_running", i["panels"]
assert i["imports"]["last_import"] == "cottage.vox"
assert len(i["changes"]) == files[1]["cells"] == i["imports"]["last_cells"], (len(i["changes"]), files[1])
assert i["imports"]["last_origin"] == [-9, i["settings"]["flat_center_height"], 3], i["imports"]["last_origin"]
d = load("loaded.json")
assert sorted(map(tuple, d["changes"])) == sorted(map(tuple, i["changes"])), "the save keeps the import"
PY
echo "vox import ok"
