#!/usr/bin/env bash
# Heap profile of the app's UI process on the demo portal's start page, a returning user's fresh
# home, on a private X server, D-Bus session and network (port 8443 is the development build's).
# Needs the development build and heaptrack. SECONDS_UP (default 15) seconds after start the app is
# ended and heaptrack's summary of the heap at its peak is printed.
#
#   bash bench/memoria.sh [OUTPUT_PREFIX]      (APP=PROGRAM profiles another build of the app)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/quelvaris-heap}
home=$(mktemp -d)
mkdir -p "$home/config/quelvaris"
echo '{"welcome_shown":true}' >"$home/config/quelvaris/preferences.json"
unshare --net -- bash -c '
  ip link set lo up
  build/bin/demo_portal --cert build/dev-cert/cert.pem --key build/dev-cert/key.pem \
    --root tools/demo_portal/site --port 8443 & portal=$!
  HOME=$2 XDG_CONFIG_HOME=$2/config XDG_DATA_HOME=$2/data XDG_CACHE_HOME=$2/cache \
    xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
    timeout -s INT "$3" heaptrack -o "$1" "${APP:-build/bin/quelvaris}" || true
  kill $portal' _ "$out" "$home" "${SECONDS_UP:-15}"
rm -rf "$home"
heaptrack_print -f "$(ls -t "$out"*.zst "$out"*.gz 2>/dev/null | head -1)" -p -a 0 -T 0 -l 0 -n 20 -s 2 |
  sed -n '/PEAK MEMORY CONSUMERS/,$p'
