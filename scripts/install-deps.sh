#!/usr/bin/env bash
# Installs the Debian packages needed to build, test and demo the tool.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake make
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
  qt6-charts-dev libqt6opengl6-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgl-dev
  fonts-wqy-microhei
  mbpoll
  libmodbus-dev
  libmosquitto-dev libssl-dev pkg-config mosquitto mosquitto-clients openssl
  dpkg-dev file librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
