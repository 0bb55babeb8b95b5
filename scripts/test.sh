#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite (display tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  ctest --output-on-failure --parallel 2 "$@"
