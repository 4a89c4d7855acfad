#!/usr/bin/env bash
# Makes the README's picture: the tool on the simulator, offscreen.
# Usage: scripts/screenshot.sh BUILD OUT.png PAGE [BUTTON[@MS]]...
set -euo pipefail
build=$1 out=$2
shift 2
work=$(mktemp -d)
trap 'kill "${SIM_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build/kt9100-screenshot" "$work/"
printf '4,9600\r\n' > "$work/comm.set"
printf '1,4,16,1\r\n' > "$work/ModSet.set"
coproc SIM { exec "$build/sim/kt9100-sim" --channels 4 --sensors 16 --link "$work/tty"; }
read -r -t 10 -u "${SIM[0]}" _
out=$(realpath -m "$out")
# COM4 as a path relative to the folder, so that no folder of this machine
# shows in the picture.
cd "$work"
KT9100_COM4=./tty QT_QPA_PLATFORM=offscreen ./kt9100-screenshot "$out" "$@"
