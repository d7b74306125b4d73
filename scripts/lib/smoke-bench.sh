# Sourced by the benchmark checks. smoke_bench BUILD_DIR NAME runs build/bin/NAME
# once in its smoke mode (building it first when missing), shows what it printed
# and leaves it in $output; fails, saying so, when it cannot run or exits non-zero.
smoke_bench() {
  local build="$1" name="$2" rc=0
  if [[ ! -x "$build/bin/$name" ]]; then
    cmake --build "$build" --target "$name" -j"$(nproc)"
  fi
  output="$(QT_QPA_PLATFORM=offscreen ORBILANE_BENCH_SMOKE=1 "$build/bin/$name" 2>&1)" || rc=$?
  echo "$output"
  ((rc == 0)) || { echo "$name failed (exit $rc)"; return 1; }
}
