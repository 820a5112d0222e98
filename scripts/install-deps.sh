#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libswe-dev swe-basic-data swetest
  qt6-base-dev qt6-base-dev-tools libgl-dev libglu1-mesa-dev libqt6opengl6-dev
  qt6-translations-l10n
  libsimpleini-dev
  libsqlite3-dev tzdata libgweather-4-common
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  fonts-symbola
  fonts-dejavu-core
  # Installing and packaging: icons rendered from the drawing, the Debian
  # package with its computed dependencies, and the checks of the desktop
  # entry and the AppStream metainfo.
  librsvg2-bin dpkg-dev file desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
