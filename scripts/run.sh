#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts the main
# program kelm. It needs a display (X11 or Wayland); where there is none, run
# it under a virtual one, as the README shows.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "kelm needs a display; without one: xvfb-run -a build/dist/kelm (see README.md)" >&2
  exit 1
fi
exec build/dist/kelm "$@"
