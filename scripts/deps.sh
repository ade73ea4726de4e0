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
[ ${#missing[@]} -eq 0 ] && exit 0
echo "blockyard: installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "blockyard: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  SUDO=sudo
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
