#!/usr/bin/env bash
# Installer verification against openssl on the same 1 GiB file, alternating, the file in the page
# cache for both. Needs the development build (bash scripts/build.sh). RUNS (default 5) each.
#
#   bash bench/verificacion.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
file=${1:-/tmp/quelvaris-bench-1g.bin}
[ -f "$file" ] || head -c 1073741824 /dev/urandom >"$file"
cat "$file" >/dev/null
for _ in $(seq "${RUNS:-5}"); do
  /usr/bin/time -f "openssl dgst -sha256: %e s, peak RSS %M KiB" openssl dgst -sha256 "$file" >/dev/null
  build/bin/bench_verificacion "$file" | sed 's/^[0-9a-f]*  /app: /'
done
# The longest main-loop stall while the update service downloads and verifies a 500 MiB installer
# from a loopback server, into a cache folder of the run's own.
cache=$(mktemp -d)
for _ in $(seq "${RUNS:-5}"); do
  XDG_CACHE_HOME=$cache build/bin/bench_descarga "${DESCARGA_MIB:-500}"
done
rm -rf "$cache"
