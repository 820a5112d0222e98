#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them.
#   scripts/fuzz.sh           a short smoke run (fixed seed; 30 000 inputs or 15 s per target)
#   scripts/fuzz.sh SECONDS   a real fuzzing session of that many seconds per target
set -euo pipefail
cd "$(dirname "$0")/.."

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKELM_BUILD_FUZZ=ON -DKELM_BUILD_TESTS=OFF \
  -DKELM_BUILD_BENCH=OFF -DKELM_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target kelm_fuzzers

for target in build-fuzz/tools/fuzz/fuzz_*; do
  [[ -x "$target" && -f "$target" ]] || continue
  if [[ $# -gt 0 ]]; then
    "$target" -max_total_time="$1"
  else
    "$target" -runs=30000 -max_total_time=15 -seed=1 2>&1 | tail -n 1
  fi
done
