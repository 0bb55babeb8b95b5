#!/usr/bin/env bash
# Start-up and memory of the app (as it chooses its renderer, and forced onto GL as on a machine with
# a GPU) against a bare WebKitGTK window and Chromium's app window, all on the demo portal's start
# page, on a private X server and D-Bus session. Needs the development build (bash scripts/build.sh)
# and Debian's chromium package. RUNS (default 10) runs per client.
#
#   bash bench/arranque.sh            a fresh home for every run (first launch, cold caches)
#   bash bench/arranque.sh --warm     one home per client over its runs (caches warm)
set -euo pipefail
cd "$(dirname "$0")/.."
cert=build/dev-cert/cert.pem
# Chromium trusts the demo certificate by its public key's hash, for this profile only.
spki=$(openssl x509 -in "$cert" -pubkey -noout | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64)
chromium_flags="--no-sandbox --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --no-default-browser-check --window-size=1280,800
  --user-data-dir={home}/chromium --ignore-certificate-errors-spki-list=$spki"

# The app's development build is fixed on port 8443, so the run gets a network of its own where
# that port is free whoever else is running the demo portal.
exec unshare --net -- bash -c '
  ip link set lo up
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$@"' _ \
  build/bin/bench_arranque --site tools/demo_portal/site --cert "$cert" --key build/dev-cert/key.pem \
  --port 8443 --runs "${RUNS:-10}" "$@" \
  --seed config/quelvaris/preferences.json '{"welcome_shown":true}' \
  --client app build/bin/quelvaris \
  --client app-gl "env GSK_RENDERER=gl WEBKIT_DISABLE_COMPOSITING_MODE=0 build/bin/quelvaris" \
  --client webkit "build/bin/bench_ventana_webkit {url} $PWD/$cert" \
  --client chromium "chromium --app={url} $chromium_flags"
