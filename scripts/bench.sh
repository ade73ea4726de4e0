#!/usr/bin/env bash
# Builds the release benchmarks and runs every one; each ends with its budget lines.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD="$PWD/build/release"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBY_BUILD_TESTS=OFF -DBY_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
for b in "$BUILD"/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  (cd "$BUILD" && "$b" --benchmark_min_time=0.2 "$@")
done
