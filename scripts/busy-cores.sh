# Sourced by the test scripts: with QUELVARIS_BUSY_CORES=1 every core is kept busy (stress-ng, one
# worker per core) until the script ends, to show that the suite holds on a loaded machine.
if [ "${QUELVARIS_BUSY_CORES:-0}" = 1 ]; then
  command -v stress-ng >/dev/null || { echo "stress-ng is missing: bash scripts/install-deps.sh"; exit 1; }
  stress-ng --cpu 0 --quiet &
  busy_cores=$!
  trap 'kill $busy_cores 2>/dev/null || true; wait $busy_cores 2>/dev/null || true' EXIT
  echo "stress-ng keeps every core busy (pid $busy_cores)"
fi
