#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo portal on loopback and opens the app on it.
# Without a display the app runs under Xvfb and a screenshot is saved.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

build/bin/demo_portal --cert build/dev-cert/cert.pem --key build/dev-cert/key.pem \
  --root tools/demo_portal/site --port 8443 &
portal=$!
trap 'kill $portal 2>/dev/null || true' EXIT

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/bin/quelvaris
else
  shot="$PWD/build/screenshot.png"
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c '
    build/bin/quelvaris & app=$!
    sleep "${QUELVARIS_SHOT_DELAY:-8}"
    import -window root "$1"
    kill $app' _ "$shot"
  echo "No display: the app ran under Xvfb; screenshot saved to $shot"
fi
