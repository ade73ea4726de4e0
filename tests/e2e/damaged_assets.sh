#!/usr/bin/env bash
# The real binary with damaged shipped assets: a font cut short, a broken texture, sprite or
# sound, an empty model, a block table with CRLF line ends each still give a running game (a
# clear log line or a fallback, never a crash); a block table that is missing, a folder or
# names no block stops the start with a reason.
set -euo pipefail
BIN="$1"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
ASSETS="$(dirname "$BIN")/assets"
[ -d "$ASSETS" ] || { echo "no assets beside $BIN"; exit 1; }

printf 'wait 2\nframes 3\ncall Game.StartEmpty\nframes 10\nscreenshot shot.png\ndump state.json\nquit\n' > "$OUT/run.script"

# play NAME DAMAGE...: a fresh install with the damage applied (commands run in its assets
# folder), played through the script; leaves the exit code in $code and stderr in NAME.err.
play() {
  local name="$1"
  shift
  local dir="$OUT/$name"
  mkdir -p "$dir"
  # The game finds its assets beside the binary: a link (or a copy) of it sits in each install.
  ln "$BIN" "$dir/blockyard" 2>/dev/null || cp "$BIN" "$dir/blockyard"
  cp -r "$ASSETS" "$dir/assets"
  (cd "$dir/assets" && eval "$*")
  set +e
  (cd "$dir" && ./blockyard --headless --size 320x240 --script "$OUT/run.script" --data-dir "$dir/data" \
    --shots-dir "$dir" >/dev/null 2>"$OUT/$name.err")
  code=$?
  set -e
}

runs_with() {  # runs_with NAME PATTERN DAMAGE...: the game plays on and the log says PATTERN
  local name="$1" pattern="$2"
  shift 2
  play "$name" "$@"
  [ "$code" -eq 0 ] || { echo "$name: exited $code: $(tail -5 "$OUT/$name.err")"; exit 1; }
  [ -s "$OUT/$name/shot.png" ] || { echo "$name: no screenshot"; exit 1; }
  if [ -n "$pattern" ]; then
    grep -q -- "$pattern" "$OUT/$name/state.json" "$OUT/$name.err" ||
      { echo "$name: no \"$pattern\" in the log"; exit 1; }
  fi
}

stops_with() {  # stops_with NAME PATTERN DAMAGE...: the start fails, saying PATTERN
  local name="$1" pattern="$2"
  shift 2
  play "$name" "$@"
  [ "$code" -ne 0 ] || { echo "$name: started on a broken block table"; exit 1; }
  grep -q -- "$pattern" "$OUT/$name.err" || { echo "$name: no \"$pattern\" in: $(tail -3 "$OUT/$name.err")"; exit 1; }
}

runs_with intact "read blocks: " true
blocks="$(grep -o 'read blocks: [0-9]*' "$OUT/intact/state.json" | head -1)"
[ "$blocks" != "read blocks: 0" ] || { echo "the shipped table names no block"; exit 1; }

runs_with font_cut "not a usable TrueType font" 'head -c 20000 fonts/DejaVuSans.ttf > f && mv f fonts/DejaVuSans.ttf'
runs_with atlas_cut "cannot read image" 'head -c 900 textures/atlas.png > a && mv a textures/atlas.png'
runs_with atlas_huge "larger than" \
  'printf "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x27\x10\0\0\x27\x10\x08\x06\0\0\0" > textures/atlas.png'
runs_with sprite_garbage "cannot read image" 'for f in sprites/*.png; do head -c 300 /dev/urandom > "$f"; done'
runs_with sounds_cut "" 'for f in sounds/*.wav; do head -c 60 "$f" > s && mv s "$f"; done'
runs_with model_empty "empty model file" ': > models/chair.txt'
runs_with model_cut "cut short" 'head -n 20 models/table.txt > m && mv m models/table.txt'
runs_with table_crlf "$blocks" "sed -i 's/\$/\r/' blocks/uvtable.txt"

stops_with table_missing "block table: .*no such file" 'rm blocks/uvtable.txt'
stops_with table_folder "block table: .*no such file" 'rm blocks/uvtable.txt && mkdir blocks/uvtable.txt'
stops_with table_empty "block table: .*names no block" ': > blocks/uvtable.txt'
echo "damaged assets ok"
