#!/usr/bin/env bash
# Builds the release game and plays it. In a desktop session it opens a window; with no
# display it plays a short scripted demo offscreen and says where the screenshots are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBY_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target blockyard
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD/blockyard" "$@"
fi
OUT="$PWD/build/demo"
mkdir -p "$OUT"
echo "blockyard: no display found; playing the scripted demo offscreen"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$BUILD/blockyard" --headless \
  --script assets/demo/demo.script --data-dir "$OUT/data" --shots-dir "$OUT" "$@"
echo "blockyard: demo finished; screenshots are in $OUT"
