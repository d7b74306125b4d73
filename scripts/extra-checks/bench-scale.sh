#!/usr/bin/env bash
# Runs the benchmark of every main-window command at two list sizes once in
# its smoke mode; fails when it cannot be built or run, finds a wrong result
# or leaves out a row of its table. Timings are only shown.
# Usage: bench-scale.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/smoke-bench.sh"
smoke_bench "$build" bench_scale_commands
for command in 'entrada: lista montada' 'Iniciar / Pausar' 'soltar perto do fim' 'salvar descrição 1 MB'; do
  grep -q "^$command  *[0-9.]* ms " <<<"$output" || { echo "no row for \"$command\""; exit 1; }
done
grep -q '^resident memory: [0-9]' <<<"$output"
