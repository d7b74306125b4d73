#!/usr/bin/env bash
# Runs the task list and commands benchmarks and the start-up comparison once each in their
# smoke mode (small data, few iterations); fails when either cannot be built
# or run, when the benchmark finds a wrong result or leaves out its ratio
# lines or growth table. Timings are only shown.
# Usage: bench-mainwindow.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/smoke-bench.sh"
smoke_bench "$build" bench_mainwindow_tasklist
grep -q '^ratio full/baseline: [0-9]' <<<"$output"
grep -q '^ratio wrapper/bare fetch: [0-9]' <<<"$output"
grep -q '^growth  *[0-9]' <<<"$output"

smoke_bench "$build" bench_mainwindow_commands
grep -q '^plan: PLAN (TAREFAS INDEX (IX_TAREFAS_ORDEM))' <<<"$output"
grep -q '^ratio drop statements/alone: [0-9]' <<<"$output"
grep -q '^ratio drop/rebuild: [0-9]' <<<"$output"
grep -q '^ratio state command/rebuild: [0-9]' <<<"$output"

rc=0
output="$(ORBILANE_BENCH_SMOKE=1 bash "$root/scripts/bench-startup.sh" "$build" 2>&1)" || rc=$?
echo "$output"
((rc == 0)) || { echo "bench-startup.sh failed (exit $rc)"; exit 1; }
grep -q '^startup: orbilane [0-9]' <<<"$output"
