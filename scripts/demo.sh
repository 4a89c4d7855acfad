#!/usr/bin/env bash
# Starts the tool from a demo folder of its own, so what the operator saves
# in the demo stays in the demo.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
demo="$root/demo"
mkdir -p "$demo/txt"
# The program folder is the executable's own folder: give the demo a copy.
cp -f "$build/kt9100tool" "$demo/kt9100tool"
[ -f "$demo/comm.set" ] || printf '4,9600\r\n' > "$demo/comm.set"
[ -f "$demo/ModSet.set" ] || printf '1,4,16,1\r\n' > "$demo/ModSet.set"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run 'make demo' from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
exec "$demo/kt9100tool"
