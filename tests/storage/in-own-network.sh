#!/usr/bin/env bash
# Runs a test program in a network namespace of its own, with only a
# loopback, so that it may take that loopback down to play a server machine
# that vanishes without touching the machine's network. Where namespaces
# cannot be made (an account without the right, no iproute2), the program runs as it is
# and its tests that need one skip themselves.
# Usage: in-own-network.sh PROGRAM [ARGS...]
if command -v ip >/dev/null && unshare -n true 2>/dev/null; then
  exec unshare -n bash -c 'ip link set lo up && ORBILANE_PRIVATE_NETWORK=1 exec "$@"' bash "$@"
fi
exec "$@"
