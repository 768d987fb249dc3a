#!/usr/bin/env bash
# Installs the Debian packages Tarnwick needs to build and test. Quick when all are present.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev python3 qt6-base-dev libicu-dev libxcb1-dev fonts-dejavu-core fonts-wine
          xvfb xauth xdotool xclip desktop-file-utils dpkg-dev man-db openbox x11-utils x11-apps imagemagick tesseract-ocr
          fuse3 libfuse3-dev pkg-config dbus-daemon at-spi2-core python3-pyatspi)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}. Install them as root (apt-get install ${missing[*]})." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
