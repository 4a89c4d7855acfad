#!/usr/bin/env bash
# `make test-windows`: the Windows build under Wine and Xvfb, in a Wine
# prefix of its own in the build folder. The suites that need no
# pseudo-terminal (ctest, through Wine), kt9100ctl.exe against kt9100-sim.exe
# over TCP, kt9100ctl.exe on a COM port that Wine maps to the native
# simulator's pseudo-terminal (read, pass, a serial-number batch write), and
# kt9100tool.exe on that port showing a single read. Closes with
# "N passed, N failed".
# Usage: test.sh WINDOWS_BUILD NATIVE_BUILD
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build-windows}" && pwd)
native=${2:-build}
cd "$root"
qt=$(bash scripts/windows/build-qt.sh 2>/dev/null | tail -n1)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
export app="$build/kt9100-$version-win64"
[ -x "$app/kt9100ctl.exe" ] || { echo "test-windows: no $app: run 'make windows' first" >&2; exit 1; }
# The native simulator, for the COM port.
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" --target kt9100-sim -j "${JOBS:-4}" >/dev/null || exit 1
nsim="$(cd "$native" && pwd)/sim/kt9100-sim"

passed=0
failed=0
failures=()
check() { # NAME, then the command that must succeed
  local name=$1
  shift
  if "$@" 2>"$work/check.err"; then
    passed=$((passed + 1))
    echo "PASS   $name"
  else
    failed=$((failed + 1))
    echo "FAIL!  $name"
    # Said again at the end, with what the command said, where a log's tail shows it.
    local said
    said=$(tail -n 20 "$work/check.err" | tr -d '\r')
    # On the COM port, also the last of the traffic the simulator saw.
    [[ $name == *COM5* && -s $work/nsim.err ]] &&
      said+=$'\n'"simulator: $(tr -d '\0' <"$work/nsim.err" | tail -n 12)"
    failures+=("$name: $said")
  fi
}

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wineserver -k >/dev/null 2>&1
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Nothing may ask: no Mono or Gecko installers, no debugger, no messages.
export WINEPREFIX="$build/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
wineserver -k >/dev/null 2>&1 # one left from an earlier run would hold the old display
wineserver -p5 >/dev/null 2>&1 </dev/null
wineboot -u </dev/null >/dev/null 2>&1
wineserver -w

# 1. The suites, each run by ctest through Wine with the cross Qt found on
# WINEPATH.
export WINEPATH="$(winepath -w "$qt/bin");$(winepath -w "$app")"
export QT_PLUGIN_PATH="$(winepath -w "$qt/plugins")"
cmake "$build" -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
(cd "$build" && ctest -j "${JOBS:-4}" --timeout 300 --output-on-failure) | tee "$work/ctest.log" | grep -E "tests passed|Failed|\*\*\*"
ctest_line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$work/ctest.log")
if [[ $ctest_line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
  passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  failed=$((failed + BASH_REMATCH[1]))
else
  failed=$((failed + 1))
  echo "FAIL!  the suites ran no test"
fi
unset WINEPATH QT_PLUGIN_PATH

ctl() { (cd "$app" && timeout 60 wine ./kt9100ctl.exe "$@"); }
ready_line() { # FILE: waits for the simulator's ready line, prints its line
  for _ in $(seq 100); do
    grep -q "ready on" "$1" 2>/dev/null && break
    sleep 0.1
  done
  sed -n 's/.*ready on \([^ ]*\).*/\1/p' "$1" | tr -d '\r' | head -n1
}

# 2. kt9100ctl.exe against kt9100-sim.exe over TCP.
(cd "$app" && exec wine ./kt9100-sim.exe --channels 4 --sensors 8 --tcp 0) >"$work/wsim.out" 2>&1 &
pids+=($!)
server=$(ready_line "$work/wsim.out")
check "kt9100-sim.exe serves on TCP ($server)" test -n "$server"
check "kt9100ctl.exe read over TCP" bash -c \
  "$(declare -f ctl); ctl read 1 -n 8 -p '$server' -a 1 --format csv >'$work/tcp-read.csv' &&
   [ \$(grep -c '^20' '$work/tcp-read.csv') -eq 8 ]"
check "kt9100ctl.exe pass over TCP" bash -c \
  "$(declare -f ctl); ctl pass --channels 4 -n 8 -p '$server' -a 1 --format csv >'$work/tcp-pass.csv' &&
   [ \$(grep -c '^20' '$work/tcp-pass.csv') -eq 32 ]"
check "kt9100ctl.exe ends after Ctrl-C" bash -c "
  cd '$app' && { wine ./kt9100ctl.exe watch --interval 200 --channels 1 -n 2 -p '$server' -a 1 \
    >'$work/watch.out' 2>'$work/watch.err' & w=\$!; }
  for _ in \$(seq 100); do [ \$(grep -c '^20' '$work/watch.out' 2>/dev/null) -ge 4 ] && break; sleep 0.1; done
  kill -INT \$w; wait \$w; grep -Eq 'watch: interrupted: [0-9]+ pass(es)? done' '$work/watch.err'"

# 3. COM5 mapped to the native simulator's pseudo-terminal.
"$nsim" --channels 4 --sensors 8 --verbose >"$work/nsim.out" 2>"$work/nsim.err" &
pids+=($!)
pts=$(ready_line "$work/nsim.out")
wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /d "$pts" /f >/dev/null 2>&1
wineserver -k
wineserver -w
# Started here, so that what it prints on its way out goes nowhere.
wineserver -p5 >/dev/null 2>&1 </dev/null
check "COM5 is $pts" test -n "$pts"
check "kt9100ctl.exe read on COM5" bash -c \
  "$(declare -f ctl); ctl read 1 -n 8 -p COM5 -b 9600 -a 1 --format csv >'$work/com-read.csv' &&
   [ \$(grep -c '^20' '$work/com-read.csv') -eq 8 ]"
check "kt9100ctl.exe pass on COM5" bash -c \
  "$(declare -f ctl); ctl pass --channels 4 -n 8 -p COM5 -b 9600 -a 1 --format csv >'$work/com-pass.csv' &&
   [ \$(grep -c '^20' '$work/com-pass.csv') -eq 32 ]"
check "kt9100ctl.exe gets no answer at another rate on COM5" bash -c \
  "$(declare -f ctl); ctl read 1 -n 8 -p COM5 -b 19200 -a 1 --timeout 300 >/dev/null 2>&1; [ \$? -eq 3 ]"
serials="$(winepath -w "$work")\\serials.txt"
check "kt9100ctl.exe serial-number batch write on COM5" bash -c "
  $(declare -f ctl)
  ctl search 1 -p COM5 -b 9600 -a 1 >/dev/null &&
  ctl serials read 1 -n 8 -p COM5 -b 9600 -a 1 --save '$serials' >/dev/null &&
  ctl serials write '$serials' 2 -p COM5 -b 9600 -a 1 >/dev/null &&
  ctl serials read 1 -n 8 -p COM5 -b 9600 -a 1 --format csv | cut -d, -f3- >'$work/one.csv' &&
  ctl serials read 2 -n 8 -p COM5 -b 9600 -a 1 --format csv | cut -d, -f3- >'$work/two.csv' &&
  [ \$(grep -c ',yes' '$work/two.csv') -eq 8 ] && cmp -s '$work/one.csv' '$work/two.csv'"

# 4. kt9100tool.exe: started on COM5 (it opens on page "仪器设置"), page
# "数据查询" chosen and "单次" of the single channel pressed, where the
# window's fixed layout puts them.
# Wine's GDI fonts leave line edits empty: Qt's FreeType engine draws them.
tool="$work/tool"
cp -r "$app" "$tool"
printf '5,9600\r\n' >"$tool/comm.set"
printf '1,1,8,1\r\n' >"$tool/ModSet.set"
(cd "$tool" && exec wine ./kt9100tool.exe --lang en -platform windows:fontengine=freetype) >"$work/tool.out" 2>&1 &
pids+=($!)
window=
for _ in $(seq 300); do
  window=$(xdotool search --name "KT9100" 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.1
done
check "kt9100tool.exe shows its window" test -n "$window"
sleep 3 # the port opens after the first paint
: >"$work/nsim.err"
if [ -n "$window" ]; then
  xdotool mousemove --window "$window" 45 12 click 1
  sleep 1
  xdotool mousemove --window "$window" 130 564 click 1
  for _ in $(seq 100); do grep -q "kt9100-sim: ->" "$work/nsim.err" && break; sleep 0.1; done
  sleep 1
  import -window "$window" "$build/test-windows-tool.png" 2>/dev/null
fi
check "kt9100tool.exe opened COM5 and read the channel once" bash -c \
  "[ \$(grep -c 'kt9100-sim: <- 01 03' '$work/nsim.err') -eq 1 ] && grep -q 'kt9100-sim: -> 01 03' '$work/nsim.err'"

# 5. The installer, silent: the programs under Program Files, the folder in
# the registry (where the tool learns that its settings go to %APPDATA%),
# the Start-menu entry; the uninstaller takes them away again.
installed="$WINEPREFIX/drive_c/Program Files/kt9100"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KT9100"
timeout 120 wine "$build/kt9100-$version-setup.exe" /S >/dev/null 2>&1
check "the installer installs the tool with a Start-menu entry" bash -c \
  "[ -f '$installed/kt9100tool.exe' ] && [ -f '$installed/plugins/platforms/qwindows.dll' ] &&
   [ -f '$menu/KT9100.lnk' ] && wine reg query 'HKLM\\Software\\kt9100' /v InstallDir 2>/dev/null | grep -q 'kt9100'"
timeout 120 wine "C:\\Program Files\\kt9100\\uninstall.exe" /S >/dev/null 2>&1
for _ in $(seq 50); do [ -e "$installed/kt9100tool.exe" ] || break; sleep 0.2; done
check "the uninstaller removes it" bash -c "[ ! -e '$installed/kt9100tool.exe' ] && [ ! -e '$menu/KT9100.lnk' ]"

for f in "${failures[@]}"; do printf 'FAIL!  %s\n' "$f" | sed '2,$s/^/         /'; done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
