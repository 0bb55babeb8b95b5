#!/usr/bin/env bash
# Starts an installed program, starts it again and checks that the second launch hands over to the
# first: it exits 0 and the first still has exactly one window; then the app's quit action ends the
# first with status 0. Brings its own X server, session bus and XDG folders, so that neither the app
# id nor a window titled "Quelvaris" is shared with other tests running at the same time.
# Usage: single_instance.sh PROGRAM
set -euo pipefail

if [ "${1:-}" != --on-bus ]; then
  work=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
  mkdir -p "$work/config" "$work/data" "$work/cache"
  DISPLAY=:$(cat "$work/display") XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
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
