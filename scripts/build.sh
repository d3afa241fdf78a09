#!/usr/bin/env bash
# Configures and builds into build/ (or $ZC_BUILD_DIR). Used by run.sh and test.sh.
#   scripts/build.sh [-DOPTION=value ...]      CMake options, applied on every call that names them
# Options can also come from $ZC_CMAKE_ARGS (space-separated), which run.sh and test.sh pass through.
# $ZC_JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZC_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
read -r -a env_options <<<"${ZC_CMAKE_ARGS:-}"
options=("${env_options[@]}" "$@")
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
elif [ ${#options[@]} -gt 0 ]; then
  # An existing build folder keeps its cache; named options are written into it each time.
  cmake -S "$root" -B "$build" "${options[@]}"
fi
cmake --build "$build" --parallel "${ZC_JOBS:-$(nproc)}"
