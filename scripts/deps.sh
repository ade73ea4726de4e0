#!/usr/bin/env bash
# Installs the Debian packages Blockyard builds with, when any is missing.
# Runs apt-get as root, or through sudo when started by another user. Extra package names
# given as arguments are wanted too (scripts/fuzz.sh asks for clang and libFuzzer this way).
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-mixer-dev libbullet-dev libglm-dev
      libstb-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri fonts-dejavu-core
      googletest libgtest-dev libbenchmark-dev xvfb xauth python3 "$@")
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The JDK builds the Java fake that the JNI bridge test runs against; without one that test
# is skipped with a message, so a JDK that cannot be installed does not stop the build.
want_jdk=0
dpkg-query -W -f='${Status}' openjdk-17-jdk-headless 2>/dev/null | grep -q "install ok installed" || want_jdk=1
[ ${#missing[@]} -eq 0 ] && [ $want_jdk -eq 0 ] && exit 0
echo "blockyard: installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "blockyard: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  SUDO=sudo
fi
$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ $want_jdk -eq 1 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends openjdk-17-jdk-headless ||
    echo "blockyard: no JDK 17 could be installed; the JNI bridge test will be skipped" >&2
fi
