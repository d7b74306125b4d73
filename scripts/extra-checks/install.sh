#!/usr/bin/env bash
# Installs the build as `cmake --install` does for /opt/orbilane, but under a
# temporary folder (DESTDIR, so that the menu entry's absolute place lands
# there too), and checks that the installed tool makes a database the
# installed engine root opens: the program, orbilane-createdb, the engine's
# root folder and Manual.pdf side by side, and the menu entry.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /opt/orbilane >/dev/null
prefix="$root/opt/orbilane"
for f in orbilane orbilane-createdb Manual.pdf firebird/firebird.conf firebird/firebird.msg firebird/intl/libfbintl.so; do
  [[ -e "$prefix/$f" ]] || { echo "missing after install: $f"; exit 1; }
done
[[ -e "$root/usr/share/applications/orbilane.desktop" ]] || { echo "missing after install: the menu entry"; exit 1; }
mkdir "$prefix/Banco"
"$prefix/orbilane-createdb" "$prefix/Banco/DATA.FDB"
[[ -s "$prefix/Banco/DATA.FDB" ]] || { echo "the installed orbilane-createdb made no database"; exit 1; }
echo "installed and made a database under $root"
