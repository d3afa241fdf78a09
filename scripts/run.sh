#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the embedded database (created on first run
# in the data folder: $ZELCORA_DATA, or ~/.local/share/Zelcora).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${ZC_BUILD_DIR:-$root/build}
exec "$build/src/app/zelcora" "$@"
