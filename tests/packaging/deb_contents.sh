#!/usr/bin/env bash
# Builds the Debian package from a build tree, checks what it installs and what it depends on, then
# runs the single-instance check on the program unpacked from it.
# Usage: deb_contents.sh BUILD_DIR CPACK
set -euo pipefail
build=$1
cpack=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(echo "$work"/out/*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"
fail=0

for f in usr/bin/quelvaris \
         usr/share/applications/com.quelvaris.Desktop.desktop \
         usr/share/metainfo/com.quelvaris.Desktop.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/com.quelvaris.Desktop.svg \
         usr/share/icons/hicolor/symbolic/apps/com.quelvaris.Desktop-symbolic.svg; do
  [ -f "$root/$f" ] || { echo "missing from the package: /$f"; fail=1; }
done
app=$(find "$root/usr/lib" -path '*/quelvaris/libApp.so' | head -1)
[ -n "$app" ] || { echo "missing from the package: the App library"; fail=1; }

# Every shared library that the program and the App library load must come from a package that
# this one depends on; plus what no ELF header shows.
depends=$(dpkg-deb -f "$deb" Depends)
has() { sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -Fxq "$1"; }
needed=$(readelf -d "$root/usr/bin/quelvaris" $app | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort -u)
cache=$(ldconfig -p)
for lib in $needed; do
  file=$(awk -v l="$lib" '$1 == l { print $NF; exit }' <<<"$cache")
  [ -n "$file" ] || { echo "no $lib on this machine"; fail=1; continue; }
  owners=$(dpkg -S "$(readlink -f "$file")" 2>/dev/null || dpkg -S "$file")
  package=${owners%%:*}
  has "$package" || { echo "Depends lacks $package (for $lib): $depends"; fail=1; }
done
for p in glib-networking xdg-utils hunspell-es hunspell-en-us hunspell-it; do
  has "$p" || { echo "Depends lacks $p: $depends"; fail=1; }
done
[ $fail -eq 0 ] || exit 1

bash "$(dirname "$0")/single_instance.sh" "$root/usr/bin/quelvaris"
