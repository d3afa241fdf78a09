#!/usr/bin/env bash
# Pictures of the first screens a user meets: the main window on every ribbon tab, the login, the
# company parameters, the counter form with ten lines and the SQL console, taken offscreen at
# 1366x768 and 1920x1080 while the same test checks their widget geometry (no clipped caption or
# column, no label over another widget). They are test artefacts: kept in build/screenshots (or the
# folder given), never committed.
#   scripts/screenshots.sh [folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZC_BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-$build/screenshots}")
if [ ! -f "$build/build.ninja" ]; then
  "$root/scripts/build.sh"
fi
cmake --build "$build" --target zc_shell_screens_tests --parallel "${ZC_JOBS:-$(nproc)}"
mkdir -p "$out"
# The embedded database is enough for pictures; no server is started.
for size in 1366x768 1920x1080; do
  echo "screenshots: $size"
  QT_QPA_PLATFORM="offscreen:configfile=$root/tests/shell_screens/screen-$size.json" ZC_SCREENSHOT_DIR="$out" \
    "$build/tests/shell_screens/zc_shell_screens_tests" --gtest_filter='*FirstScreens*SQLite*'
done
echo "screenshots: written to $out"
ls "$out"
