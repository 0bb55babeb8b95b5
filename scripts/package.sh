#!/usr/bin/env bash
# Builds the production Debian package: installs what is missing, makes a release build for /usr in
# build-deb/ (production hosts, no development certificate, no tests) and packs it with CPack.
# Install the result with: sudo apt install ./build-deb/quelvaris_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUELVARIS_DEV=OFF -DQUELVARIS_TESTS=OFF -DQUELVARIS_BENCH=OFF >/dev/null
cmake --build build-deb
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/quelvaris_*.deb)
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb" | awk '$6 !~ /\/$/ { print $6 }'
echo "Built $deb"
