#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need, on top of
# the native build's packages. Debian's Qt sources come from a deb-src entry
# for bookworm main, added (and said so) when none is there.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 nsis xvfb xauth zip unzip zstd ninja-build
  dpkg-dev qt6-base-dev-tools qt6-translations-l10n
  x11-apps x11-utils xdotool imagemagick fonts-wqy-microhei
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

have_deb_src() {
  # sources.list itself may be missing: a match anywhere is enough.
  [ -n "$(grep -rhsE '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list \
    /etc/apt/sources.list.d/ 2>/dev/null)" ]
}

updated=
if ! have_deb_src; then
  echo "Adding a deb-src entry for Debian bookworm main (/etc/apt/sources.list.d/kt9100-deb-src.sources), for Qt's sources."
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    $sudo tee /etc/apt/sources.list.d/kt9100-deb-src.sources >/dev/null
  $sudo apt-get update -qq
  updated=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
[ -n "$updated" ] || $sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
