#!/usr/bin/env bash
# The ad service on a simulated Android phone: the consent form is answered, the banner
# shows with no control under it, an interstitial is shown, a rewarded video is watched and
# its coins are on disk even when the process is killed right after; a Java message that is
# not a consent callback is dropped. Keeps its screenshots in BY_E2E_OUT when set.
set -euo pipefail
BIN="$1"
OUT="${BY_E2E_OUT:-$(mktemp -d)}"
[ -n "${BY_E2E_OUT:-}" ] || trap 'rm -rf "$OUT"' EXIT
cat > "$OUT/run.script" <<'SCRIPT'
# the plug-in asks for the form; the player chooses non-personalised ads
call Sim.ConsentAuto UNKNOWN NON_PERSONALIZED
wait-for btn_new_world
frames 20
screenshot s1_banner_title.png
dump d1.json
call Sim.JavaMessage AdService Game.DelPrefs x
call Sim.JavaMessage Game DelPrefs x
tap btn_new_world
wait 3
screenshot s2_banner_running.png
dump d2.json
call Sim.AdShow manual
call AdCalls.LoadAndShowInterstitial
wait 0.5
screenshot s3_interstitial.png
dump d3.json
call Sim.AdClose
wait 0.5
call Sim.AdShow auto
call AdCalls.ShowRewardedVideo
wait 2
dump d4.json
call Sim.Kill
SCRIPT
"$BIN" --headless --simulate-android --script "$OUT/run.script" --data-dir "$OUT/data" --shots-dir "$OUT" \
  2>"$OUT/run.log" || { echo "run failed: $(tail -20 "$OUT/run.log")"; exit 1; }
python3 - "$OUT" <<'PY'
import json, sys
out = sys.argv[1]
d = [json.load(open(f"{out}/d{i}.json")) for i in range(1, 5)]
def fail(msg):
    print(msg); sys.exit(1)
a1 = d[0]["ads"]
if not (a1["configured"] and a1["npa"] and a1["banner"]): fail(f"not configured by the form: {a1}")
calls = [c[0] for c in d[0]["sim"]["consent"]["calls"]]
if calls[:5] != ["SetPluginObjectName", "SetTestDeviceId", "RequestConsentInformation", "LoadForm", "ShowForm"]:
    fail(f"consent calls: {calls}")
for dump in d[:2]:
    strip = dump["sim"]["ads"]["banner_strip"]
    h = dump["screen"]["height"]
    if strip <= 0: fail("no banner strip")
    for e in dump["canvas"]:
        if e["active"] and "interactable" in e and e["rect"][1] + e["rect"][3] > h - strip + 0.5:
            fail(f"{e['name']} sits under the banner: {e['rect']}")
if d[1]["sim"]["bridge"]["dropped"] != ["AdService.Game.DelPrefs", "Game.DelPrefs"]:
    fail(f"dropped: {d[1]['sim']['bridge']['dropped']}")
if "HandleInterstitialOpened event received" not in d[2]["log"]: fail("no interstitial opened")
if d[2]["ads"]["wait_panel"]: fail("the wait panel stayed over the interstitial")
if "HandleRewardBasedVideoRewarded event received for 10 coins" not in d[3]["log"]: fail("no reward")
if d[3]["pref_values"].get("money") != 10: fail(f"coins: {d[3]['pref_values']}")
PY
grep -q $'money\t10' "$OUT/data/prefs.txt" || { echo "the coins were not on disk at the kill: $(cat "$OUT/data/prefs.txt")"; exit 1; }
echo "ads on android: ok"
