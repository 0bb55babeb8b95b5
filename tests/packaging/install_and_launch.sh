#!/usr/bin/env bash
# Installs a build tree into a throw-away prefix and runs the single-instance check on the installed
# program, which must find its App library from there.
# Usage: install_and_launch.sh BUILD_DIR CMAKE
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$2" --install "$1" --prefix "$work/prefix" >/dev/null
bash "$(dirname "$0")/single_instance.sh" "$work/prefix/bin/quelvaris"
