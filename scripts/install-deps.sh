#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when missing.
set -euo pipefail
# clang and its run-time libraries build the sanitizer pass and the fuzz targets.
packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
          console-setup-linux hershey-fonts-data xvfb xauth xdotool nlohmann-json3-dev
          libeigen3-dev liblapacke-dev pybind11-dev python3-dev python3-numpy python3-scipy python3-matplotlib python3-pytest python3-distributed
          clang libclang-rt-14-dev clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
