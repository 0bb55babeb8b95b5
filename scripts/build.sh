#!/usr/bin/env bash
# Configures and builds the development build (hosts on the demo portal) in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DQUELVARIS_DEV=ON >/dev/null
cmake --build build
