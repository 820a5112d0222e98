#!/usr/bin/env bash
# Installs what is missing, builds in release mode and runs the program's main
# job: the chart of the present moment.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
cd build/dist
exec ./kelmcli chart --now "$@"
