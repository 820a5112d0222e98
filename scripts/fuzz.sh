#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them.
#   scripts/fuzz.sh           a short smoke run (fixed seed; 30 000 inputs or 15 s per target)
#   scripts/fuzz.sh SECONDS   a real fuzzing session of that many seconds per target
set -euo pipefail
cd "$(dirname "$0")/.."

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKELM_BUILD_FUZZ=ON -DKELM_BUILD_TESTS=OFF \
  -DKELM_BUILD_BENCH=OFF -DKELM_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target kelm_fuzzers

# A valid file of the target's format, where one is at hand: a reader that
# wants every key present refuses nearly all random input at its first
# check, and from a valid file the fuzzer starts past it.
seeds() {
  case "$(basename "$1")" in
    fuzz_viewer_settings) echo data/settings.ini ;;
    fuzz_exchange_file) echo tools/fuzz/seeds/fkelmar.ini ;;
  esac
}

for target in build-fuzz/tools/fuzz/fuzz_*; do
  [[ -x "$target" && -f "$target" ]] || continue
  corpus=$(mktemp -d)
  for seed in $(seeds "$target"); do
    cp "$seed" "$corpus/"
  done
  if [[ $# -gt 0 ]]; then
    "$target" -max_total_time="$1" "$corpus"
  else
    "$target" -runs=30000 -max_total_time=15 -seed=1 "$corpus" 2>&1 | tail -n 1
  fi
  rm -rf "$corpus"
done
