#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with. Idempotent.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtkmm-4.0-dev libadwaita-1-dev libwebkitgtk-6.0-dev libsoup-3.0-dev
  libpoppler-glib-dev nlohmann-json3-dev libssl-dev
  glib-networking gsettings-desktop-schemas
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus dbus-x11 imagemagick openssl xdotool libx11-dev
  appstream desktop-file-utils dpkg-dev file
  clang libclang-rt-14-dev ccache stress-ng
  fonts-dejavu-core fonts-cantarell
  hunspell-es hunspell-en-us hunspell-it
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
