#!/usr/bin/env bash
# Builds the loaders' fuzz targets with clang (libFuzzer + AddressSanitizer + UBSan, in
# build/fuzz) and runs each for N seconds (default 30): scripts/fuzz.sh [SECONDS] [NAME...].
# New inputs go to build/fuzz/corpus/NAME (the seeds in fuzz/corpus stay as they are);
# a crash or broken invariant leaves its input in build/fuzz/artifacts/ and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev
SECONDS_EACH="${1:-30}"
shift || true
SRC="$PWD"
BUILD="$SRC/build/fuzz"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DBY_BUILD_FUZZ=ON -DBY_BUILD_TESTS=OFF -DBY_BUILD_BENCH=OFF >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$BUILD" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target "${names[@]/#/fuzz_}"
mkdir -p "$BUILD/artifacts"
status=0
for n in "${names[@]}"; do
  echo "== $n (${SECONDS_EACH}s)"
  mkdir -p "$BUILD/corpus/$n"
  if ! (cd "$BUILD" && "./fuzz/fuzz_$n" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$n-" \
        "$BUILD/corpus/$n" "$SRC/fuzz/corpus/$n"); then
    echo "fuzz: $n failed; see $BUILD/artifacts/"
    status=1
  fi
done
exit $status
