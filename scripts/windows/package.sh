#!/usr/bin/env bash
# The portable folder of a Windows build (the programs, the Qt libraries and
# plugins they load, the MinGW runtime, the translations, default settings,
# README.txt and demo.cmd), zipped, and the NSIS installer made from it.
# Usage: package.sh BUILD QT_PREFIX
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
qt=$2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="kt9100-$version-win64"
stage="$build/$name"
gcc_dlls=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
[ -d "$gcc_dlls" ] || gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")

rm -rf "$stage"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/plugins/imageformats" \
  "$stage/translations"
cp "$build/kt9100tool.exe" "$build/kt9100ctl.exe" "$build/sim/kt9100-sim.exe" "$stage/"
for lib in Core Gui Widgets Network SerialPort Charts; do cp "$qt/bin/Qt6$lib.dll" "$stage/"; done
cp "$qt/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
cp "$qt/plugins/imageformats/qico.dll" "$stage/plugins/imageformats/"
cp "$gcc_dlls/libgcc_s_seh-1.dll" "$gcc_dlls/libstdc++-6.dll" \
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
# Qt's own dialogs in Chinese (确定, 取消), the tool's English.
cp "$build/translations/kt9100_en.qm" /usr/share/qt6/translations/qtbase_zh_CN.qm \
  /usr/share/qt6/translations/qtserialport_zh_CN.qm "$stage/translations/"
cp "$root/packaging/windows/qt.conf" "$stage/"
# Windows' own line ends for the texts a user opens.
sed "s/@VERSION@/$version/; s/\$/\r/" "$root/packaging/windows/README.txt" > "$stage/README.txt"
sed 's/$/\r/' "$root/packaging/windows/demo.cmd" > "$stage/demo.cmd"
cmake -DDEST="$stage" -P "$root/app/default-settings.cmake"

# Every DLL a program or plugin names is there or is Windows' own.
missing=
for f in "$stage"/*.exe "$stage"/*.dll "$stage"/plugins/*/*.dll; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$stage/$dll" ] && continue
    case "${dll,,}" in
      kernel32.dll|user32.dll|gdi32.dll|shell32.dll|ole32.dll|oleaut32.dll|advapi32.dll|ws2_32.dll|\
      msvcrt.dll|comdlg32.dll|winmm.dll|imm32.dll|uxtheme.dll|dwmapi.dll|setupapi.dll|version.dll|\
      netapi32.dll|userenv.dll|iphlpapi.dll|dnsapi.dll|mpr.dll|crypt32.dll|secur32.dll|shlwapi.dll|\
      wtsapi32.dll|d3d9.dll|d3d11.dll|dxgi.dll|dwrite.dll|d2d1.dll|authz.dll|shcore.dll|bcrypt.dll|\
      api-ms-win-*|ncrypt.dll|winhttp.dll|wininet.dll|normaliz.dll|rpcrt4.dll|comctl32.dll|cfgmgr32.dll|winspool.drv|opengl32.dll) ;;
      *) missing="$missing $(basename "$f"):$dll" ;;
    esac
  done
done
if [ -n "$missing" ]; then
  echo "package.sh: libraries missing from the portable folder:$missing" >&2
  exit 1
fi

rm -f "$build/$name.zip"
(cd "$build" && zip -qr "$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$(cd "$stage" && pwd)" \
  -DOUTFILE="$(cd "$build" && pwd)/kt9100-$version-setup.exe" "$root/packaging/windows/kt9100.nsi"
echo "$build/$name.zip"
echo "$build/kt9100-$version-setup.exe"
