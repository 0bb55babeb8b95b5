#!/usr/bin/env bash
# Builds the whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan/)
# and runs it under Xvfb. Any sanitizer report fails its test. Arguments go to ctest (-R ...);
# QUELVARIS_BUSY_CORES=1 keeps every core busy during the run (scripts/busy-cores.sh).
#
#   bash scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DQUELVARIS_DEV=ON -DQUELVARIS_SANITIZE=ON -DQUELVARIS_BENCH=OFF \
  >/dev/null
cmake --build build-asan

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
# No leak checking: this toolchain's leak checker (GCC 12) crashes on the dynamic TLS of GLib's
# worker threads under glibc 2.36 ("Tracer caught signal 11"); with the fast unwinder the toolkit
# libraries' stacks (no frame pointers) are cut short, so their own by-design leaks (GLib's quark
# blocks, fontconfig's caches, the engine's allocator) cannot be told from ours; and the full
# unwinder slows the web view tests past their time limits. bench/README.md gives the UI process's
# memory over repeated secondary windows instead.
export ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1"
cd build-asan
source ../scripts/busy-cores.sh
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  ctest --output-on-failure --parallel 2 "$@"
