#!/usr/bin/env bash
# Runs the benchmark of a server on this machine against the embedded engine
# once in its smoke mode; fails when it cannot be built or run (the server
# does not start, a list, description or file comes back different, the
# compression asked for is off) or leaves out its ratio and MB/s lines.
# Timings are only shown.
# Usage: bench-server.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
source "$(dirname "$0")/../lib/smoke-bench.sh"
smoke_bench "$build" bench_server_loopback
grep -q '^ratio rebuild server/embedded: [0-9]' <<<"$output"
grep -q '^ratio open server/embedded: [0-9]' <<<"$output"
grep -q '^attachment [0-9]* MiB store MB/s: embedded [0-9]' <<<"$output"
grep -q '^attachment [0-9]* MiB read MB/s: embedded [0-9]' <<<"$output"
