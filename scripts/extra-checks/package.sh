#!/usr/bin/env bash
# Builds the Debian package from the build (cpack) into a temporary folder
# and checks what it holds: the installation under /opt/orbilane, the menu
# entry running the program there, the postinst that makes the group and the
# database, the postrm, the engine among its dependencies, and executables
# stripped of their symbols and debugging sections. Installing it needs root
# and is tried by package-install.sh.
# Usage: package.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=("$out"/orbilane_*_amd64.deb)
[[ -f "${deb[0]}" ]] || { echo "no package was made"; exit 1; }
contents="$(dpkg-deb -c "${deb[0]}")"
for f in ./opt/orbilane/orbilane ./opt/orbilane/orbilane-createdb ./opt/orbilane/Manual.pdf \
         ./opt/orbilane/firebird/firebird.conf ./usr/share/applications/orbilane.desktop \
         ./usr/share/icons/hicolor/scalable/apps/orbilane.svg; do
  grep -q " $f\$" <<<"$contents" || { echo "missing from the package: $f"; exit 1; }
done
dpkg-deb -I "${deb[0]}" postinst | grep -q 'addgroup --system orbilane'
dpkg-deb -I "${deb[0]}" postrm | grep -q 'purge' || { echo "the package has no postrm for purging"; exit 1; }
dpkg-deb -f "${deb[0]}" Depends | grep -q 'firebird3.0-server-core'
dpkg-deb -f "${deb[0]}" Recommends | grep -q 'firebird3.0-utils' || { echo "the package does not recommend the tools the manual uses"; exit 1; }
dpkg-deb -x "${deb[0]}" "$out/root"
grep -qx 'Exec=/opt/orbilane/orbilane' "$out/root/usr/share/applications/orbilane.desktop" \
  || { echo "the menu entry runs: $(grep '^Exec=' "$out/root/usr/share/applications/orbilane.desktop")"; exit 1; }
for f in orbilane orbilane-createdb; do
  sections="$(readelf -S -W "$out/root/opt/orbilane/$f")"
  if grep -qE ' \.(symtab|debug_[a-z]+) ' <<<"$sections"; then
    echo "the package's $f is not stripped ($(stat -c %s "$out/root/opt/orbilane/$f") bytes)"; exit 1
  fi
done
echo "package ${deb[0]##*/} holds the installation"
