#!/usr/bin/env bash
# Installs the package made from this build with apt, as an office's
# administrator would, and tries it: the group, the database folder and the
# empty database; the program from the menu entry's command for two accounts
# of the group at the same time on the one database (the first holds it open
# at the sign-in, the second starts all the way to its main window); an
# account outside the group told which group it needs; removal keeping the
# database; a reinstall upgrading a database made before the trash; a
# reinstall on a machine with servidor.conf making no local
# database; purging removing servidor.conf and the engine's lock files while
# keeping the database and the group, and saying so. It changes the machine
# (a package, a group, three accounts made and removed again), so it runs only
# with ORBILANE_INSTALL_TEST=1, as on the CI machine, and is skipped (exit 77)
# otherwise.
# Usage: package-install.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
if [[ "${ORBILANE_INSTALL_TEST:-}" != 1 ]]; then
  echo "skipped: it installs the package on this machine; set ORBILANE_INSTALL_TEST=1 on a machine to spare"
  exit 77
fi
SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

out="$(mktemp -d)"
chmod 755 "$out"
members=(orbilane-teste1 orbilane-teste2)
outsider=orbilane-fora
# The installed program's processes run by an account (without procps, which a
# fresh machine may lack).
programs_of() {
  local p
  for p in /proc/[0-9]*; do
    [[ "$($SUDO readlink "$p/exe" 2>/dev/null)" == /opt/orbilane/orbilane && "$(stat -c %U "$p")" == "$1" ]] \
      && echo "${p#/proc/}"
  done
  return 0
}
made_conf=""
cleanup() {
  # What the checks below set aside or made, put back as it was.
  [[ -n "$made_conf" ]] && $SUDO rm -f /opt/orbilane/servidor.conf
  [[ -e "$out/DATA.FDB.kept" && ! -e /opt/orbilane/Banco/DATA.FDB ]] && $SUDO mv "$out/DATA.FDB.kept" /opt/orbilane/Banco/DATA.FDB
  [[ -e "$out/servidor.conf" ]] && $SUDO mv "$out/servidor.conf" /opt/orbilane/servidor.conf
  for u in "${members[@]}" "$outsider"; do
    for pid in $(programs_of "$u"); do $SUDO kill -9 "$pid" 2>/dev/null || true; done
    $SUDO userdel "$u" 2>/dev/null || true
  done
  $SUDO rm -rf "$out"
}
trap cleanup EXIT

# A server configuration left on this machine is set aside: the check is of the database file.
[[ -e /opt/orbilane/servidor.conf ]] && $SUDO mv /opt/orbilane/servidor.conf "$out/servidor.conf"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=("$out"/orbilane_*_amd64.deb)
installed=$($SUDO apt-get install -y "${deb[0]}" 2>&1)
echo "$installed"

fail() { echo "FAILED: $*"; exit 1; }
# The installation says what comes next: the group, a new session, the first-run word.
grep -q 'usermod -aG orbilane' <<<"$installed" && grep -q 'saia da sessão' <<<"$installed" \
  && grep -q 'digite orbil' <<<"$installed" || fail "installing did not say what comes next"
[[ "$(stat -c '%U:%G %a' /opt/orbilane/Banco)" == "root:orbilane 2770" ]] || fail "Banco is $(stat -c '%U:%G %a' /opt/orbilane/Banco)"
[[ "$(stat -c '%G %a' /opt/orbilane/Banco/DATA.FDB)" == "orbilane 660" ]] || fail "DATA.FDB is $(stat -c '%G %a' /opt/orbilane/Banco/DATA.FDB)"
command=$(sed -n 's/^Exec=//p' /usr/share/applications/orbilane.desktop)
[[ -x "$command" ]] || fail "the menu entry runs \"$command\""

for u in "${members[@]}"; do $SUDO useradd -M -N -g users -G orbilane -s /bin/sh "$u"; done
$SUDO useradd -M -N -g users -s /bin/sh "$outsider"
# Each account's own home and private runtime folder (the one-copy-per-session lock lives there).
run_as() {
  local user="$1"; shift
  local home="$out/home-$user"
  $SUDO mkdir -p "$home/run"
  $SUDO chown -R "$user" "$home"
  $SUDO chmod 700 "$home" "$home/run"
  $SUDO runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" \
    QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$@"
}

# The first person's program opens the database and waits at the sign-in.
run_as "${members[0]}" "$command" >"$out/first.log" 2>&1 &
holding=""
for _ in $(seq 100); do
  pid=$(programs_of "${members[0]}" | head -1)
  if [[ -n "$pid" ]] && $SUDO ls -l "/proc/$pid/fd" 2>/dev/null | grep -q '/opt/orbilane/Banco/DATA.FDB'; then
    holding="$pid"; break
  fi
  sleep 0.2
done
[[ -n "$holding" ]] || { cat "$out/first.log"; fail "the first account's program never opened the database"; }

# The second person's program, meanwhile, starts all the way to its main window.
second=$(run_as "${members[1]}" timeout 60 env ORBILANE_STARTUP_PROBE=1 "$command" 2>&1) \
  || { echo "$second"; fail "the second account's program did not come up"; }
grep -q '^startup_ms ' <<<"$second" || { echo "$second"; fail "the second account's program did not reach its main window"; }
kill -0 "$holding" 2>/dev/null || fail "the first account's program ended while the second started"
echo "two accounts of the group: both programs on the database at once"

# Someone outside the group is told which group to join (the error box then waits).
outside=$(run_as "$outsider" timeout 20 "$command" 2>&1 || true)
grep -q 'grupo "orbilane"' <<<"$outside" || { echo "$outside"; fail "the account outside the group was not told to join \"orbilane\""; }
echo "account outside the group: $(grep -m1 '^Orbilane:' <<<"$outside")"

for pid in $(programs_of "${members[0]}"); do $SUDO kill "$pid"; done
$SUDO apt-get remove -y orbilane
[[ -s /opt/orbilane/Banco/DATA.FDB ]] || fail "removing the package took the database"
echo "removed: the database stays"

# A database made by an earlier version (no trash, no index of due dates): installing upgrades it, keeping its rows.
# (Firebird's own isql with its own root: the program's, with its character sets, went with the package.)
isql() { $SUDO env -u FIREBIRD isql-fb -q -user SYSDBA /opt/orbilane/Banco/DATA.FDB; }
echo "DROP TABLE LIXEIRA; DROP INDEX IX_TAREFAS_PREVISTA; UPDATE OR INSERT INTO CADERNO (ID, USUARIO_ID, NAME, VISIVEL, IMAGEINDEX) VALUES (99, 1, 'Antigo', 1, 15) MATCHING (ID); COMMIT;" | isql
$SUDO apt-get install -y "${deb[0]}"
tables=$(echo "SELECT 'TEM ' || COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'LIXEIRA'; SELECT 'INDICE ' || COUNT(*) FROM RDB\$INDICES WHERE RDB\$INDEX_NAME = 'IX_TAREFAS_PREVISTA'; SELECT 'CADERNO ' || NAME FROM CADERNO WHERE ID = 99;" | isql)
grep -q 'TEM 1' <<<"$tables" && grep -q 'INDICE 1' <<<"$tables" && grep -q 'CADERNO Antigo' <<<"$tables" || { echo "$tables"; fail "installing did not upgrade the older database"; }
[[ "$(stat -c '%G %a' /opt/orbilane/Banco/DATA.FDB)" == "orbilane 660" ]] || fail "after the upgrade DATA.FDB is $(stat -c '%G %a' /opt/orbilane/Banco/DATA.FDB)"
$SUDO apt-get remove -y orbilane
echo "reinstalled over a database made before the trash and the index of due dates: upgraded, its rows kept"

# A machine of an office whose database is on a server: reinstalling makes no local database.
$SUDO mv /opt/orbilane/Banco/DATA.FDB "$out/DATA.FDB.kept"
printf 'banco = servidor.escritorio:/var/lib/firebird/3.0/data/orbilane.fdb\nusuario = ORBILANE\nsenha = outra-senha\n' \
  | $SUDO tee /opt/orbilane/servidor.conf >/dev/null
made_conf=1
$SUDO chmod 640 /opt/orbilane/servidor.conf
$SUDO apt-get install -y "${deb[0]}"
[[ ! -e /opt/orbilane/Banco/DATA.FDB ]] || fail "reinstalling beside servidor.conf made a local database"
[[ -e /opt/orbilane/servidor.conf ]] || fail "reinstalling took servidor.conf"
echo "reinstalled beside servidor.conf: no local database"

# Purging: the configuration with the server's password and the lock files go;
# the database and the group that owns its folder stay, and the administrator is told.
$SUDO mv "$out/DATA.FDB.kept" /opt/orbilane/Banco/DATA.FDB
$SUDO mkdir -p /opt/orbilane/Banco/lock
purged=$($SUDO apt-get purge -y orbilane 2>&1) || { echo "$purged"; fail "purging failed"; }
made_conf=""
[[ ! -e /opt/orbilane/servidor.conf ]] || fail "purging left servidor.conf"
[[ ! -e /opt/orbilane/Banco/lock ]] || fail "purging left the lock folder"
[[ ! -e /opt/orbilane/orbilane ]] || fail "purging left the program"
[[ -s /opt/orbilane/Banco/DATA.FDB ]] || fail "purging took the database"
getent group orbilane >/dev/null || fail "purging took the group that owns the database's folder"
grep -q 'banco de dados em /opt/orbilane/Banco' <<<"$purged" || { echo "$purged"; fail "purging did not say what it kept"; }
echo "purged: servidor.conf and the lock files gone, the database and the group kept"
