#!/usr/bin/env bash
# A player starts a new world from the title panel: the running panel shows, the seed is
# logged, the 13 chunks of the default draw radius stream in around the player, and the
# back key opens the exit question.
set -euo pipefail
BIN="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
cat > "$OUT/run.script" <<'SCRIPT'
wait-for btn_new_world
dump title.json
tap btn_new_world
wait 2
screenshot world.png
dump world.json
press escape
frames 1
dump exit.json
tap btn_exit_no
frames 1
dump back.json
SCRIPT
"$BIN" --headless --size 800x450 --random-seed 5 --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT" 2>"$OUT/log"
python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
load = lambda n: json.load(open(os.path.join(out, n)))
t = load("title.json")
assert t["scene"] == "game" and t["gamestate"] == 0, (t["scene"], t["gamestate"])
assert t["panels"]["curr_pnl"] == "pnl_title", t["panels"]
w = load("world.json")
assert w["gamestate"] == 1
assert w["panels"]["curr_pnl"] == "pnl_running", w["panels"]
assert "seed: %d" % w["seed"] in w["log"], "no seed line"
assert 0 <= w["seed"] <= 99999
assert len(w["chunks"]) == 13, w["chunks"]
assert w["chunks"][0] == "0 0", "the player's own chunk comes first"
assert w["settings"]["chunks_by_chunks"] == 5
p = w["player"]["position"]
assert abs(p[0]) < 1e-3 and abs(p[2]) < 1e-3 and 0 < p[1] <= 40, p
assert load("exit.json")["panels"]["curr_pnl"] == "pnl_exit"
assert load("back.json")["panels"]["curr_pnl"] == "pnl_running"
PY
echo "new world ok"
