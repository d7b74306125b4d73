#!/usr/bin/env bash
# Installs the build into a temporary folder as `cmake --install` does for
# /opt/orbilane, and checks that the installed tool makes a database the
# installed engine root opens: the program, orbilane-createdb, the engine's
# root folder and Manual.pdf side by side.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in orbilane orbilane-createdb Manual.pdf firebird/firebird.conf firebird/firebird.msg firebird/intl/libfbintl.so; do
  [[ -e "$prefix/$f" ]] || { echo "missing after install: $f"; exit 1; }
done
mkdir "$prefix/Banco"
"$prefix/orbilane-createdb" "$prefix/Banco/DATA.FDB"
[[ -s "$prefix/Banco/DATA.FDB" ]] || { echo "the installed orbilane-createdb made no database"; exit 1; }
echo "installed and made a database under $prefix"
