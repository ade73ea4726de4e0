#!/usr/bin/env bash
# A cheap check that every source of the game and the engine compiles for a 32-bit ARM
# Android phone: clang --target=armv7a-linux-androideabi24 -fsyntax-only, with the warnings
# of the real build. Code behind __ANDROID__ and anything x86-only or 64-bit-only (SSE,
# 128-bit integers) shows here. There is no Android NDK on our machines, so the C and C++
# library headers are those of Debian's 32-bit ARM cross compiler, and SDL's configuration
# header that of an ARM multiarch SDL (arm64's and armhf's are the same file).
#
#   scripts/android-check.sh        exit 0 clean, 1 a source does not compile, 3 not run
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${BY_JOBS:-$(nproc)}"
if ! scripts/deps.sh clang g++-arm-linux-gnueabihf >/dev/null; then
  echo "android check: NOT RUN: clang or the armhf cross compiler could not be installed"
  exit 3
fi
sdl_config=""
for t in arm-linux-gnueabihf aarch64-linux-gnu; do
  f="/usr/include/$t/SDL2/_real_SDL_config.h"
  [ -f "$f" ] && { sdl_config="$f"; break; }
done
if [ -z "$sdl_config" ]; then
  echo "android check: NOT RUN: no ARM SDL headers (scripts/cross.sh arm64 installs them)"
  exit 3
fi
inc="$PWD/build/android-check/include"
mkdir -p "$inc/SDL2"
ln -sf "$sdl_config" "$inc/SDL2/_real_SDL_config.h"

cxx=/usr/arm-linux-gnueabihf/include/c++/12
flags=(--target=armv7a-linux-androideabi24 -mfpu=neon -fsyntax-only -std=c++20
  # glibc's ARM headers know only the hard-float ABI; Android's armeabi-v7a passes floats in
  # core registers, which changes nothing a syntax check sees.
  -D__ARM_PCS_VFP=1
  -nostdinc++ -isystem "$cxx" -isystem "$cxx/arm-linux-gnueabihf" -isystem /usr/arm-linux-gnueabihf/include
  -isystem "$inc" -isystem /usr/include -isystem /usr/include/SDL2 -isystem /usr/include/bullet
  -isystem /usr/include/stb -I. -D_REENTRANT
  -DBY_SOURCE_DIR='"."' -Wall -Wextra -Werror)
# The build settings (package id, plug-in class, ad ids, ...) with their defaults, as
# cmake/BuildSettings.cmake defines them for every source.
while read -r name value; do
  flags+=("-D$name=\"$value\"")
done < <(sed -n 's/^set(\(BY_[A-Z0-9_]*\) "\([^"]*\)" CACHE STRING.*/\1 \2/p' cmake/BuildSettings.cmake)
# The NDK has its own jni.h; here the JDK's stands in for it (the JNI sources, the Java
# bridge's backend and the ad SDK adapter, are left out where no JDK is installed).
jni_h=$(ls -d /usr/lib/jvm/*/include/jni.h 2>/dev/null | head -1 || true)
if [ -n "$jni_h" ]; then
  jinc=$(dirname "$jni_h")
  flags+=(-isystem "$jinc" -isystem "$jinc/linux")
fi
mapfile -t srcs < <(find platform world editing persistence player inventory ui meta ads scenes app \
  -name '*.cpp' 2>/dev/null | sort | { [ -n "$jni_h" ] && cat || grep -v -E '/(Jni|JavaBridgeJni|AdSdkAndroid)\.cpp$'; })
log="build/android-check/errors.txt"
: >"$log"
printf '%s\n' "${srcs[@]}" | xargs -P "$jobs" -I{} sh -c 'clang++ "$@" {} 2>&1 || echo "FAILED: {}"' _ "${flags[@]}" >>"$log"
if grep -q '^FAILED: ' "$log"; then
  cat "$log"
  echo "android check: $(grep -c '^FAILED: ' "$log") of ${#srcs[@]} sources do not compile for armv7a-linux-androideabi24"
  exit 1
fi
echo "android check: ${#srcs[@]} sources compile for armv7a-linux-androideabi24"
