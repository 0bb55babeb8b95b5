#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite (display tests under Xvfb).
# Arguments go to ctest; QUELVARIS_BUSY_CORES=1 keeps every core busy during the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
source ../scripts/busy-cores.sh
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  ctest --output-on-failure --parallel 2 "$@"
