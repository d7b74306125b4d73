#!/usr/bin/env bash
# Installs what Orbilane needs, builds it, creates the empty database beside the
# executable when there is none, and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORBILANE_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
# The whole installation (the manual and the engine's folder too), so that
# `cmake --install` of this build finds everything it copies.
ORBILANE_TARGETS="orbilane_installation" "$root/scripts/build.sh"
db="$build/bin/Banco/DATA.FDB"
if [[ ! -e "$db" ]]; then
  # It makes the folder Banco too, set-group-id and open to its group only.
  "$build/bin/orbilane-createdb" "$db"
fi
exec "$build/bin/orbilane"
