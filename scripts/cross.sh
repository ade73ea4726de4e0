#!/usr/bin/env bash
# Builds Blockyard for the phones' processors and runs its unit and scene tests there, under
# qemu-user emulation:
#
#   scripts/cross.sh [--bench] [--e2e] ARCH...     ARCH: arm64 (aarch64) or armhf (32-bit ARMv7)
#
# For each ARCH: installs the cross compiler, that architecture's libraries (Debian multiarch)
# and qemu-user-static when any is missing, configures build/cross-ARCH with cmake/toolchains/,
# builds the tests and runs them through the emulator (GL through Mesa's software renderer of
# that architecture). --e2e also runs the end-to-end runs of the real binary (slow under
# emulation: minutes each). --bench also builds the chunk benchmark as a release build for
# ARCH (build/cross-ARCH-bench) and for x86 (build/release) and prints one line of their
# ratio (emulation makes the ARM figure meaningful only as such).
#
# Exit status: 0 all passed, 1 a build or a test failed, 3 the cross tools could not be
# installed here (nothing was built).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${BY_JOBS:-$(nproc)}"
bench=0
e2e=0
arches=()
for a in "$@"; do
  case "$a" in
    --bench) bench=1 ;;
    --e2e) e2e=1 ;;
    arm64 | armhf) arches+=("$a") ;;
    *) echo "usage: scripts/cross.sh [--bench] [--e2e] arm64|armhf..." >&2; exit 2 ;;
  esac
done
[ ${#arches[@]} -gt 0 ] || { echo "usage: scripts/cross.sh [--bench] [--e2e] arm64|armhf..." >&2; exit 2; }

triple() { case "$1" in arm64) echo aarch64-linux-gnu ;; armhf) echo arm-linux-gnueabihf ;; esac; }
qemu() { case "$1" in arm64) echo qemu-aarch64-static ;; armhf) echo qemu-arm-static ;; esac; }

# The packages a cross build of ARCH needs. jackd2 is named because SDL2_mixer's -dev package
# accepts either JACK, and only jackd2 installs beside the host's for several architectures.
cross_packages() {
  local a="$1"
  echo "g++-$(triple "$a") qemu-user-static"
  for p in libsdl2-dev libsdl2-mixer-dev libbullet-dev libstb-dev libgles-dev libegl-dev libegl-mesa0 \
           libgl1-mesa-dri libgtest-dev libbenchmark-dev libjack-jackd2-dev; do
    echo "$p:$a"
  done
}

install_cross() {  # install_cross ARCH: 0 when everything is there, 3 when it cannot be had
  local a="$1" pkgs missing=() sudo=""
  read -r -a pkgs <<<"$(cross_packages "$a" | tr '\n' ' ')"
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "cross $a: need root or sudo to install ${missing[*]}" >&2; return 3; }
    sudo=sudo
  fi
  echo "cross $a: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx "$a"; then
    $sudo dpkg --add-architecture "$a" || return 3
  fi
  $sudo apt-get update -qq || return 3
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    || { echo "cross $a: apt-get could not install ${missing[*]}" >&2; return 3; }
}

scripts/deps.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
status=0
for a in "${arches[@]}"; do
  if ! install_cross "$a"; then
    echo "cross $a: NOT RUN: the cross compiler, the $a libraries or qemu-user-static could not be installed"
    exit 3
  fi
  dir="build/cross-$a"
  echo "== cross $a ($dir, under $(triple "$a") qemu-user)"
  toolchain="$PWD/cmake/toolchains/$(triple "$a").cmake"
  # The tests are built at -O1: what they are here for (ARM's char, 32-bit sizes, NEON and
  # the portable paths) shows at any level, the -O3 faults show in the x86 release leg, and
  # the build takes 40 % less time. The benchmark is built as players get it, in its own folder.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DBY_BUILD_BENCH=OFF -DBY_UNITY_BUILD=ON -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
  targets=(--target engine_tests blockyard_tests)
  [ $e2e = 1 ] && targets+=(blockyard)
  if ! cmake --build "$dir" -j"$jobs" "${targets[@]}"; then
    status=1
    continue
  fi
  skip=()
  [ $e2e = 1 ] || skip+=('^e2e\.')
  timeout=300
  [ $e2e = 1 ] && timeout=1800
  driver=()
  if [ "$a" = armhf ]; then
    # Mesa's llvmpipe draws no scene geometry under qemu-arm (its ARMv7 JIT code); softpipe
    # draws what it draws on x86. Left out: one test that fails on softpipe on every
    # processor, x86 too (the first frame of a moved-caster scene shows no shadow there), and
    # the whole game scene drawn through softpipe, which runs for over ten minutes here.
    echo "cross armhf: GL through Mesa's softpipe; left out: RenderGles3Test.ShadowFollowsAMovedCaster, LitBlocksSceneTest"
    driver=(env GALLIUM_DRIVER=softpipe)
    skip+=('RenderGles3Test\.ShadowFollowsAMovedCaster' '^LitBlocksSceneTest\.')
  fi
  exclude=()
  [ ${#skip[@]} -gt 0 ] && exclude=(-E "$(IFS='|'; echo "${skip[*]}")")
  "${driver[@]}" ctest --test-dir "$dir" -j"$jobs" --output-on-failure \
    --timeout "$timeout" "${exclude[@]}" || status=1
  if [ $bench = 1 ]; then
    host=build/release
    armb="$dir-bench"
    cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBY_BUILD_TESTS=OFF -DBY_BUILD_BENCH=ON >/dev/null
    cmake -S . -B "$armb" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBY_BUILD_TESTS=OFF -DBY_BUILD_BENCH=ON \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
    cmake --build "$host" -j"$jobs" --target world_bench
    cmake --build "$armb" -j"$jobs" --target world_bench
    filter='--benchmark_filter=^BM_(TerrainChunk|MeshChunk)/'
    out="$PWD/$armb"
    (cd "$host" && bench/world_bench "$filter" --benchmark_out="$out/x86.json" --benchmark_out_format=json >/dev/null)
    (cd "$armb" && "$(qemu "$a")" bench/world_bench "$filter" --benchmark_out="$out/arm.json" --benchmark_out_format=json >/dev/null)
    python3 - "$a" "$armb/arm.json" "$armb/x86.json" <<'PY'
import json, sys
arch, arm, x86 = sys.argv[1], *(json.load(open(p)) for p in sys.argv[2:])
def medians(d):
    return {b["run_name"].split("/")[0]: b["real_time"] for b in d["benchmarks"] if b.get("aggregate_name") == "median"}
a, x = medians(arm), medians(x86)
parts = []
for name, label in (("BM_TerrainChunk", "terrain_chunk"), ("BM_MeshChunk", "mesh_chunk_three_passes")):
    if name in a and name in x:
        parts.append(f"{label} {a[name] / x[name]:.1f}x ({a[name]:.1f} us vs {x[name]:.1f} us)")
print(f"ratio: {arch} under qemu-user / x86, one chunk: " + ", ".join(parts))
PY
  fi
done
exit $status
