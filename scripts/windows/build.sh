#!/usr/bin/env bash
# `make windows`: what is missing installed, the cross Qt built once into
# its cache (scripts/windows/build-qt.sh), the programs cross-built with
# MinGW-w64 in BUILD (default build-windows), then the portable zip and the
# installer (scripts/windows/package.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-windows}
jobs=${JOBS:-4}
cd "$root"
bash scripts/install-deps.sh
bash scripts/windows/deps.sh
qt=$(bash scripts/windows/build-qt.sh | tail -n1)
# Qt's toolchain file chains to the MinGW one kept beside the cross Qt.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$qt/mingw-toolchain.cmake" >/dev/null
cmake --build "$build" -j "$jobs"
bash scripts/windows/package.sh "$build" "$qt"
