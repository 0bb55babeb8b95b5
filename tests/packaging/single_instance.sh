#!/usr/bin/env bash
# Starts an installed program, starts it again and checks that the second launch hands over to the
# first: it exits 0 and the first still has exactly one window; then the app's quit action ends the
# first with status 0. Needs a display; brings its own session bus, so that the app id is free
# whatever else runs, and its own XDG folders.
# Usage: single_instance.sh PROGRAM
set -euo pipefail

if [ "${1:-}" != --on-bus ]; then
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || { echo "this check needs a display"; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/config" "$work/data" "$work/cache"
  XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
    GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
    dbus-run-session -- bash "$0" --on-bus "$1" "$work"
  exit
fi

program=$2
work=$3
id=com.quelvaris.Desktop
path=/com/quelvaris/Desktop

# An application window exports its actions on the bus under the app's path, one node per window.
windows() {
  { gdbus introspect --session --dest $id --object-path $path/window 2>/dev/null || true; } |
    grep -c 'node [0-9]' || true
}

"$program" >"$work/first.log" 2>&1 &
first=$!
trap 'kill $first 2>/dev/null || true' EXIT
for _ in $(seq 150); do
  [ "$(windows)" -ge 1 ] && break
  kill -0 $first 2>/dev/null || { echo "the program ended at start:"; cat "$work/first.log"; exit 1; }
  sleep 0.2
done
[ "$(windows)" -eq 1 ] || { echo "the first launch shows $(windows) windows"; exit 1; }

status=0
timeout 30 "$program" >"$work/second.log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  echo "the second launch ended with status $status:"
  cat "$work/second.log"
  exit 1
fi
sleep 1
kill -0 $first 2>/dev/null || { echo "the first instance ended after the second launch"; exit 1; }
[ "$(windows)" -eq 1 ] || { echo "after a second launch there are $(windows) windows"; exit 1; }

gdbus call --session --dest $id --object-path $path --method org.gtk.Actions.Activate quit '[]' '{}' >/dev/null
status=0
wait $first || status=$?
trap - EXIT
[ $status -eq 0 ] || { echo "the first instance ended with status $status after quit"; exit 1; }
