#!/usr/bin/env bash
# Starts the module simulator on a pseudo-terminal, points COM4 at it and
# starts the tool from a demo folder of its own, so what the operator saves
# in the demo stays in the demo. The simulator stops when the tool closes.
# DEMO_TCP=1 serves the modules on a TCP port instead, as behind a serial
# device server, from the folder demo-tcp/.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
tcp=${DEMO_TCP:-}
demo="$root/demo${tcp:+-tcp}"
mkdir -p "$demo/txt"
# The program folder is the executable's own folder: give the demo a copy.
cp -f "$build/kt9100tool" "$demo/kt9100tool"
[ -n "$tcp" ] || [ -f "$demo/comm.set" ] || printf '4,9600\r\n' > "$demo/comm.set"
[ -f "$demo/ModSet.set" ] || printf '1,4,16,1\r\n' > "$demo/ModSet.set"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run 'make demo' from a desktop session (or under xvfb-run)." >&2
  exit 1
fi

# SIM_ARGS adds simulator options, e.g. SIM_ARGS="--echo --delay 600" for a
# slow module behind an echoing RS-485 adapter.
read -r -a sim_args <<< "${SIM_ARGS:-}"
if [ -n "$tcp" ]; then
  line=(--tcp 0)
else
  line=(--link "$demo/ttyKT9100")
fi
# --line: the module answers as on a real line at its rate, silences and all.
coproc SIM { exec "$build/sim/kt9100-sim" --line --channels 4 --sensors 16 "${line[@]}" "${sim_args[@]}"; }
sim_pid=$SIM_PID
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
if ! read -r -t 10 -u "${SIM[0]}" ready; then
  echo "The module simulator did not start." >&2
  exit 1
fi
echo "$ready"
if [ -z "$tcp" ]; then
  echo "COM4 is the simulated module; the tool opens it at start."
  KT9100_COM4="$demo/ttyKT9100" "$demo/kt9100tool"
  exit
fi
server=${ready##* }
# The port is new each run: the tool starts on it, and it heads the list
# of servers on page "仪器设置".
printf '4,9600,3000,0,%s\r\n' "$server" > "$demo/comm.set"
{ printf '%s\r\n' "$server"; head -n 4 "$demo/servers.set" 2>/dev/null || true; } > "$demo/servers.set.new"
mv -f "$demo/servers.set.new" "$demo/servers.set"
echo "The simulated module is behind $server; the tool connects to it at start."
"$demo/kt9100tool"
