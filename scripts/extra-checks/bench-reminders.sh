#!/usr/bin/env bash
# Runs the reminders' check benchmark once in its smoke mode; fails when it
# cannot run, finds a wrong answer, leaves out its ratio lines or when the
# check does not read the index of due dates. Timings are only shown.
# Usage: bench-reminders.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/smoke-bench.sh"
smoke_bench "$build" bench_reminders_duecheck
grep -q '^plan: .*IX_TAREFAS_PREVISTA' <<<"$output"
grep -q '^ratio check/round trip: [0-9]' <<<"$output"
grep -q '^ratio check without index/with: [0-9]' <<<"$output"
grep -q '^ratio whole list/check: [0-9]' <<<"$output"
grep -q '^ratio counts with due/without: [0-9]' <<<"$output"
