#!/usr/bin/env bash
# Runs the task editor benchmark once in its smoke mode (a small description,
# few iterations); fails when it cannot be built or run, when it finds a wrong
# result (the description opened, saved or typed into differs from what it
# should be) or leaves out its ratio or keystroke lines. Timings are only shown.
# Usage: bench-editor.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
bench="$build/bin/bench_editor_task"
if [[ ! -x "$bench" ]]; then
  cmake --build "$build" --target bench_editor_task -j"$(nproc)"
fi
export QT_QPA_PLATFORM=offscreen ORBILANE_BENCH_SMOKE=1
rc=0
output="$("$bench" 2>&1)" || rc=$?
echo "$output"
((rc == 0)) || { echo "bench_editor_task failed (exit $rc)"; exit 1; }
grep -q '^ratio open/codecs: [0-9]' <<<"$output"
grep -q '^ratio save/codecs: [0-9]' <<<"$output"
[[ "$(grep -c '^keystroke: [0-9.]* ms = [0-9.]* frames' <<<"$output")" -eq 2 ]]
