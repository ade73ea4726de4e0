#!/usr/bin/env bash
# The ad service on a simulated Android phone: the consent form is answered, the banner
# shows with no control under it (title, menu), a level is played to its end and an
# interstitial shows on the way back to the menu, a rewarded video is watched in the menu
# and its coins are on disk even when the process is killed right after; Java messages
# that are not consent callbacks are dropped. Keeps its screenshots in BY_E2E_OUT when set.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
{
  cat <<'SCRIPT'
# the plug-in asks for the form; the player chooses non-personalised ads
call Sim.ConsentAuto UNKNOWN NON_PERSONALIZED
wait-for btn_challenges
frames 20
screenshot s1_banner_title.png
dump d1.json
call Sim.JavaMessage AdService Game.DelPrefs x
call Sim.JavaMessage Game DelPrefs x
tap btn_challenges
wait-for btn_free_build
frames 10
screenshot s2_banner_menu.png
dump d2.json
tap Level (1)
wait-for pnl_tap
tap pnl_tap
wait 1
SCRIPT
  for i in $(seq 0 9); do echo "call Game.AddCubeAt $((i % 5 - 2)) 19 $((5 + i / 5))"; done
  cat <<'SCRIPT'
frames 2
call Challenge.SetTimeLeft 1
wait-for txt_final_score
frames 10
screenshot s3_gameover.png
call Sim.AdShow manual
tap btn_menu
wait 0.5
screenshot s4_interstitial.png
dump d3.json
call Sim.AdClose
wait-for btn_free_build
frames 10
dump d4.json
call Sim.AdShow auto
call AdCalls.ShowRewardedVideo
wait 2
screenshot s5_menu_after_video.png
dump d5.json
call Sim.Kill
SCRIPT
} > "$OUT/run.script"
"$BIN" --headless --simulate-android --random-seed 7 --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT" \
  2>"$OUT/run.log" || { echo "run failed: $(tail -20 "$OUT/run.log")"; exit 1; }
python3 - "$OUT" <<'PY'
import json, sys
out = sys.argv[1]
d = [json.load(open(f"{out}/d{i}.json")) for i in range(1, 6)]
def fail(msg):
    print(msg); sys.exit(1)
a1 = d[0]["ads"]
if not (a1["configured"] and a1["npa"] and a1["banner"]): fail(f"not configured by the form: {a1}")
calls = [c[0] for c in d[0]["sim"]["consent"]["calls"]]
if calls[:5] != ["SetPluginObjectName", "SetTestDeviceId", "RequestConsentInformation", "LoadForm", "ShowForm"]:
    fail(f"consent calls: {calls}")
for dump in (d[0], d[1], d[3]):
    strip = dump["sim"]["ads"]["banner_strip"]
    h = dump["screen"]["height"]
    if strip <= 0: fail(f"no banner strip in {dump['scene']}")
    for e in dump["canvas"]:
        if e["active"] and "interactable" in e and e["rect"][1] + e["rect"][3] > h - strip + 0.5:
            fail(f"{dump['scene']}: {e['name']} sits under the banner: {e['rect']}")
if d[1]["scene"] != "menu": fail(f"not in the menu: {d[1]['scene']}")
if d[1]["sim"]["bridge"]["dropped"] != ["AdService.Game.DelPrefs", "Game.DelPrefs"]:
    fail(f"dropped: {d[1]['sim']['bridge']['dropped']}")
if "HandleInterstitialOpened event received" not in d[2]["log"]: fail("no interstitial after the level")
if d[2]["sim"]["ads"]["shows"].count("interstitial") != 1: fail(f"shows: {d[2]['sim']['ads']['shows']}")
if d[3]["scene"] != "menu" or d[3]["ads"]["wait_panel"]: fail("not back in the menu without a wait panel")
before, after = d[3]["meta"]["money"], d[4]["meta"]["money"]
if "HandleRewardBasedVideoRewarded event received for 10 coins" not in d[4]["log"]: fail("no reward")
if after != before + 10: fail(f"coins {before} -> {after}")
open(f"{out}/money", "w").write(str(after))
PY
grep -q "money	$(cat "$OUT/money")" "$OUT/data/prefs.txt" || { echo "the coins were not on disk at the kill: $(cat "$OUT/data/prefs.txt")"; exit 1; }
echo "ads on android: ok"
