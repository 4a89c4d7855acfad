#!/usr/bin/env bash
# Cross-builds the Qt the Windows programs need (qtbase, Serial Port,
# Charts) from Debian's own Qt sources with MinGW-w64, once, into a cache
# outside the build folder. Prints the Qt prefix on its last line.
#
# The cache is kept per host: a cross Qt needs the host Qt of its very
# version for its tools, and its libraries the MinGW runtime they were built
# with, so the key names both (and this script's flags).
# KT9100_QT_CACHE chooses the cache folder; QT_JOBS the build's jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${KT9100_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kt9100-qt-mingw}
jobs=${QT_JOBS:-8}
triple=x86_64-w64-mingw32

host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
mingw=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
flags=(-release -nomake examples -nomake tests -no-opengl -no-dbus -no-icu
  -no-feature-tabletevent -no-feature-vulkan -no-feature-sql
  -no-feature-printsupport)
key=$(printf '%s\n' "$host_qt" "$mingw" "${flags[*]}" | sha1sum | cut -c1-12)
prefix="$cache/qt-$key"

if [ -f "$prefix/.complete" ]; then
  echo "Cross Qt from the cache (host Qt $host_qt, MinGW $mingw)." >&2
  echo "$prefix"
  exit 0
fi

echo "Cross-building Qt $host_qt for Windows into $prefix (once; $jobs jobs)." >&2
# A build broken off goes on from the last step it finished.
work="$cache/work-$key"
if [ ! -f "$work/qtbase.done" ]; then
  rm -rf "$work" "$prefix"
fi
mkdir -p "$work/src" "$prefix"

# The toolchain stays beside the Qt it built: Qt's own toolchain file
# chains to it by this path.
cat > "$prefix/mingw-toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

if [ ! -f "$work/src.done" ]; then
  (cd "$work/src" && apt-get source qt6-base qt6-serialport qt6-charts >"$work/src.log" 2>&1) ||
    { tail -n 20 "$work/src.log" >&2; exit 1; }
  touch "$work/src.done"
fi
src_base=$(ls -d "$work"/src/qt6-base-*/ | head -n1)
src_serialport=$(ls -d "$work"/src/qt6-serialport-*/ | head -n1)
src_charts=$(ls -d "$work"/src/qt6-charts-*/ | head -n1)

if [ ! -f "$work/qtbase.done" ]; then
mkdir -p "$work/qtbase"
(cd "$work/qtbase" &&
  "$src_base/configure" -prefix "$prefix" -xplatform win32-g++ \
    -device-option CROSS_COMPILE=$triple- "${flags[@]}" \
    -qt-host-path /usr -- \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-toolchain.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 ||
  { tail -n 40 configure.log >&2; exit 1; })
cmake --build "$work/qtbase" --parallel "$jobs" >"$work/qtbase.log" 2>&1 ||
  { tail -n 40 "$work/qtbase.log" >&2; exit 1; }
cmake --install "$work/qtbase" >/dev/null
touch "$work/qtbase.done"
fi

for m in serialport charts; do
  [ -f "$work/$m.done" ] && continue
  src_var=src_$m
  rm -rf "$work/$m"
  mkdir -p "$work/$m"
  (cd "$work/$m" && "$prefix/bin/qt-configure-module" "${!src_var}" >configure.log 2>&1 ||
    { tail -n 40 configure.log >&2; exit 1; })
  cmake --build "$work/$m" --parallel "$jobs" >"$work/$m.log" 2>&1 ||
    { tail -n 40 "$work/$m.log" >&2; exit 1; }
  cmake --install "$work/$m" >/dev/null
  touch "$work/$m.done"
done

printf 'host Qt %s\nMinGW %s\n' "$host_qt" "$mingw" > "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
