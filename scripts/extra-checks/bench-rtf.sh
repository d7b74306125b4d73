#!/usr/bin/env bash
# Runs the RTF reader and writer benchmarks once in their smoke mode (a small
# document, short timings); fails when one cannot be built or run, when the RTF
# and HTML the reader's compares do not load to the same text, or when what the
# writer writes does not read back the same. Usage: bench-rtf.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
for name in bench_rtf_reader bench_rtf_writer; do
  if [[ ! -x "$build/bin/$name" ]]; then
    cmake --build "$build" --target "$name" -j"$(nproc)"
  fi
done
export QT_QPA_PLATFORM=offscreen ORBILANE_BENCH_SMOKE=1
output="$("$build/bin/bench_rtf_reader")"
echo "$output"
grep -q '^ratio reader/setHtml: [0-9]' <<<"$output"
output="$("$build/bin/bench_rtf_writer")"
echo "$output"
grep -q '^ratio write/toHtml: [0-9]' <<<"$output"
