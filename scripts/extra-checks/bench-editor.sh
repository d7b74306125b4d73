#!/usr/bin/env bash
# Runs the task editor and attachment benchmarks once each in their smoke mode
# (small data, few iterations); fails when one cannot be built or run, when it
# finds a wrong result (a description or a file that comes back different) or
# leaves out its ratio, keystroke or memory lines. Timings are only shown.
# Usage: bench-editor.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
source "$(dirname "$0")/../lib/smoke-bench.sh"
smoke_bench "$build" bench_editor_task
grep -q '^ratio open/codecs: [0-9]' <<<"$output"
grep -q '^ratio save/codecs: [0-9]' <<<"$output"
[[ "$(grep -c '^keystroke: [0-9.]* ms = [0-9.]* frames' <<<"$output")" -eq 2 ]]

smoke_bench "$build" bench_editor_attachments
grep -q '^ratio store/baseline: [0-9]' <<<"$output"
grep -q '^ratio extract/baseline: [0-9]' <<<"$output"
grep -q '^peak memory store: [0-9]' <<<"$output"
grep -q '^open with 1,000 attachments: [0-9]' <<<"$output"
