#!/usr/bin/env bash
# Builds the fuzz targets with clang (in build-fuzz/, or FUZZ_BUILD_DIR) and runs each for a bounded
# time.
#   bash scripts/fuzz.sh                          15 s per target (FUZZ_SECONDS changes it)
#   FUZZ_RUNS=10000000 bash scripts/fuzz.sh       the long run: ten million executions per target
# Arguments name targets to run (impresion direccion_editor update_info nombre_fichero); default all.
# A crash stops the run and leaves its input in the build folder's artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S fuzz -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null
cmake --build "$out" -j2

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(impresion direccion_editor update_info nombre_fichero)
if [ -n "${FUZZ_RUNS:-}" ]; then
  limit=(-runs="$FUZZ_RUNS")
else
  limit=(-max_total_time="${FUZZ_SECONDS:-15}")
fi
mkdir -p "$out/artifacts"
for target in "${targets[@]}"; do
  # New inputs go to the build tree's corpus; the seeds in the source tree are only read.
  mkdir -p "$out/corpus/$target"
  echo "== $target"
  set +e
  "$out/fuzz_$target" "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$target-" \
    "$out/corpus/$target" "fuzz/seeds/$target" >"$out/$target.log" 2>&1
  status=$?
  set -e
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$out/$target.log" || true
  if [ $status -ne 0 ]; then
    tail -n 40 "$out/$target.log"
    exit $status
  fi
done
