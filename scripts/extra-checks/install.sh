#!/usr/bin/env bash
# Installs the build as `cmake --install` does for /opt/orbilane, but under a
# temporary folder (DESTDIR, so that the menu entry's absolute place lands
# there too), and checks that the installed tool makes a database the
# installed engine root opens: the program, orbilane-createdb, the engine's
# root folder and Manual.pdf side by side, and the menu entry running the
# program. Then installs it with another --prefix, as a person without root
# would: the menu entry goes under that prefix, runs the program there, and
# nothing is written to /usr/share.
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
entry="$root/usr/share/applications/orbilane.desktop"
[[ -e "$entry" ]] || { echo "missing after install: the menu entry"; exit 1; }
grep -qx 'Exec=/opt/orbilane/orbilane' "$entry" || { echo "the menu entry runs: $(grep '^Exec=' "$entry")"; exit 1; }
# The README's steps: the tool makes the missing folder Banco, set-group-id.
"$prefix/orbilane-createdb" "$prefix/Banco/DATA.FDB"
[[ -s "$prefix/Banco/DATA.FDB" ]] || { echo "the installed orbilane-createdb made no database"; exit 1; }
[[ "$(stat -c %a "$prefix/Banco")" == 2770 ]] || { echo "orbilane-createdb made Banco with mode $(stat -c %a "$prefix/Banco")"; exit 1; }
echo "installed and made a database under $root"

# Another prefix: everything stays under it.
system_entry=/usr/share/applications/orbilane.desktop
before="$(stat -c '%Y %s' "$system_entry" 2>/dev/null || echo none)"
elsewhere="$root/elsewhere"
cmake --install "$build" --prefix "$elsewhere" >/dev/null
after="$(stat -c '%Y %s' "$system_entry" 2>/dev/null || echo none)"
[[ "$before" == "$after" ]] || { echo "installing with --prefix $elsewhere wrote $system_entry"; exit 1; }
# (cmake leaves a file it finds up to date alone: the list of what it installed tells too.)
outside="$(grep -v "^$elsewhere/" "$build/install_manifest.txt" || true)"
[[ -z "$outside" ]] || { echo "installing with --prefix $elsewhere installed outside it: $outside"; exit 1; }
entry="$elsewhere/share/applications/orbilane.desktop"
[[ -e "$entry" ]] || { echo "installing with --prefix $elsewhere made no menu entry under it"; exit 1; }
grep -qx "Exec=$elsewhere/orbilane" "$entry" || { echo "the menu entry under $elsewhere runs: $(grep '^Exec=' "$entry")"; exit 1; }
icon="$(sed -n 's/^Icon=//p' "$entry")"
[[ -f "$icon" ]] || { echo "the menu entry under $elsewhere names the icon \"$icon\", which is not there"; exit 1; }
echo "installed under $elsewhere with its own menu entry"
