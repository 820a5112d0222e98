#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer
# configurations and runs every test of both, after a short run of the fuzz
# targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Every parser meets generated input first, so that a crash on a damaged file
# fails the run.
scripts/fuzz.sh

scripts/build.sh release
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
