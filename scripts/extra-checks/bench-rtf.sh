#!/usr/bin/env bash
# Runs the RTF reader and writer benchmarks once in their smoke mode (a small
# document, short timings); fails when one cannot be built or run, when the RTF
# and HTML the reader's compares do not load to the same text, or when what the
# writer writes does not read back the same. Usage: bench-rtf.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
source "$(dirname "$0")/../lib/smoke-bench.sh"
smoke_bench "$build" bench_rtf_reader
grep -q '^ratio reader/setHtml: [0-9]' <<<"$output"
smoke_bench "$build" bench_rtf_writer
grep -q '^ratio write/toHtml: [0-9]' <<<"$output"
