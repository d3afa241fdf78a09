#!/usr/bin/env bash
# The one test command: installs what is missing, builds, starts a PostgreSQL cluster of its own on
# 127.0.0.1 in a temporary folder, runs every test with CTest, and stops the cluster.
# ZC_SANITIZE=1 runs the suite under AddressSanitizer and UndefinedBehaviorSanitizer instead: the
# CMake preset "sanitize" (folder build-sanitize) with its test environment and longer timeout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
sanitize=${ZC_SANITIZE:-}
[ "$sanitize" = 0 ] && sanitize=
if [ -n "$sanitize" ]; then
  export ZC_BUILD_DIR=$root/build-sanitize
  [ -f "$ZC_BUILD_DIR/build.ninja" ] || (cd "$root" && cmake --preset sanitize >/dev/null)
fi
"$root/scripts/build.sh"
build=${ZC_BUILD_DIR:-$root/build}

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
pgdir=$(mktemp -d /tmp/zc-pg.XXXXXX)
port=${ZC_PG_PORT:-$(( 20000 + RANDOM % 20000 ))}
cleanup() {
  if [ -f "$pgdir/data/postmaster.pid" ]; then
    runuser -u postgres -- "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$pgdir"
}
trap cleanup EXIT
source "$root/scripts/mariadb-test.sh"; trap 'cleanup; zc_mariadb_stop' EXIT

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
if [ "$(id -u)" -eq 0 ]; then chown postgres "$pgdir"; fi
as_pg "$pgbin/initdb" -D "$pgdir/data" -A trust -U zc -E UTF8 --locale=C.UTF-8 >"$pgdir/initdb.log" 2>&1
as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-k $pgdir -p $port -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
  start >/dev/null
"$pgbin/createdb" -h 127.0.0.1 -p "$port" -U zc zc_test

export ZC_PG_HOST=127.0.0.1 ZC_PG_PORT=$port ZC_PG_USER=zc ZC_PG_DB=zc_test
export QT_QPA_PLATFORM=offscreen
if [ -n "$sanitize" ]; then
  cd "$root"
  ctest --preset sanitize --parallel "${ZC_JOBS:-$(nproc)}" "$@"
  exit
fi
cd "$build"
ctest --output-on-failure --parallel "${ZC_JOBS:-$(nproc)}" --timeout 900 "$@"
# The fuzz targets over their corpora, on a full run only (a filtered run is someone's quick check).
if [ $# -eq 0 ]; then "$root/scripts/fuzz.sh" --regress; fi
