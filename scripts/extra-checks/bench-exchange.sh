#!/usr/bin/env bash
# Runs the iCalendar export and import benchmark once in its smoke mode;
# fails when it cannot run, loses a task or leaves out its ratio lines.
# Timings are only shown.
# Usage: bench-exchange.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/smoke-bench.sh"
smoke_bench "$build" bench_exchange_ical
grep -q '^ratio export/list fetch: [0-9]' <<<"$output"
grep -q '^ratio import/list fetch: [0-9]' <<<"$output"
grep -q '^ratio csv/list fetch: [0-9]' <<<"$output"
