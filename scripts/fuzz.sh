#!/usr/bin/env bash
# Fuzzing of the readers of outside input (libFuzzer, ASan + UBSan, clang 15), in its own build folder.
#   scripts/fuzz.sh TARGET SECONDS [RUNS]
#                                    a campaign of SECONDS (or RUNS executions, whichever ends first): new
#                                    inputs go to build-fuzz/corpus/TARGET, a crash to
#                                    build-fuzz/artifacts/TARGET/ (keep it in fuzz/corpus/TARGET once fixed)
#   scripts/fuzz.sh --regress        every target over its seed corpus plus a short fixed run (CI)
#   scripts/fuzz.sh --list           the targets
# TARGET is the name without the fuzz_ prefix (nfe, cnab, safexml, ...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZC_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${ZC_JOBS:-3}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
targets=$(sed -n 's/^zc_fuzzer(\([a-z0-9_]*\) .*/\1/p' "$root/fuzz/CMakeLists.txt")

if [ "${1:-}" = "--list" ]; then echo "$targets"; exit 0; fi
if [ $# -lt 1 ]; then
  echo "uso: scripts/fuzz.sh ALVO SEGUNDOS [EXECUÇÕES] | --regress | --list" >&2
  exit 2
fi

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-15 CXX=clang++-15 cmake -S "$root/fuzz" -B "$build" -G Ninja -DZC_FUZZ=ON >/dev/null
fi

# Options every run shares: a hang is an input slower than 10 s, a leak fails at exit.
run() {
  local t=$1; shift
  local dict=()
  [ -f "$root/fuzz/dict/$t.dict" ] && dict=(-dict="$root/fuzz/dict/$t.dict")
  "$build/fuzz_$t" "${dict[@]}" -timeout=10 -rss_limit_mb=2560 -max_len=65536 "$@"
}

if [ "$1" = "--regress" ]; then
  # shellcheck disable=SC2086
  ninja -C "$build" -j "$jobs" $(printf 'fuzz_%s ' $targets) >/dev/null
  scratch=$(mktemp -d /tmp/zc-fuzz.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  for t in $targets; do
    mkdir -p "$scratch/$t"
    # New inputs go to the scratch folder so the seed corpus in the repository stays as it is.
    if ! run "$t" -runs="${ZC_FUZZ_RUNS:-2000}" -seed=1 -artifact_prefix="$scratch/" \
        "$scratch/$t" "$root/fuzz/corpus/$t" >"$scratch/$t.log" 2>&1; then
      cat "$scratch/$t.log" >&2
      echo "fuzz: $t falhou" >&2
      exit 1
    fi
    echo "fuzz: $t ok ($(grep -o 'DONE.*' "$scratch/$t.log" | head -1))"
  done
  exit 0
fi

target=$1
seconds=${2:?informe a duração em segundos}
runs=${3:--1}
if ! grep -qx "$target" <<<"$targets"; then echo "fuzz: alvo desconhecido: $target" >&2; exit 2; fi
ninja -C "$build" -j "$jobs" "fuzz_$target"
mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
run "$target" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 -artifact_prefix="$build/artifacts/$target/" \
  "$build/corpus/$target" "$root/fuzz/corpus/$target"
