#!/usr/bin/env bash
# Builds the benchmarks in an optimised tree of their own and runs each one; the
# window benchmarks (bench_ui_*) run under Xvfb.
# Usage: bench/run.sh [name-filter] [benchmark options...]
#        bench/run.sh --smoke TREE
# --smoke runs every benchmark already built in TREE (configured with TALVO_BENCH=ON)
# once, each measured briefly, and fails when one does not run through: an exit
# status other than 0 or a benchmark that reports an error. Timings are not judged.
set -euo pipefail
cd "$(dirname "$0")/.."

run_one() {
  local b=$1
  shift
  case "$(basename "$b")" in
    bench_ui_*) xvfb-run -a -s "-screen 0 1280x1024x24" \
                  env GDK_BACKEND=x11 NO_AT_BRIDGE=1 ASAN_OPTIONS=detect_leaks=0 "$b" "$@" ;;
    *) "$b" "$@" ;;
  esac
}

if [ "${1:-}" = "--smoke" ]; then
  tree=${2:?usage: bench/run.sh --smoke TREE}
  report=$(mktemp)
  trap 'rm -f "$report"' EXIT
  failed=()
  found=0
  for b in "$tree"/bench/bench_*; do
    [ -x "$b" ] || continue
    found=$((found + 1))
    echo "== $(basename "$b") (smoke)"
    : >"$report"
    if ! run_one "$b" --benchmark_min_time=0 --benchmark_out="$report" \
           --benchmark_out_format=json ||
       grep -q '"error_occurred": true' "$report"; then
      failed+=("$(basename "$b")")
    fi
  done
  if [ "$found" -eq 0 ]; then
    echo "no benchmarks in $tree/bench" >&2
    exit 1
  fi
  if [ ${#failed[@]} -gt 0 ]; then
    echo "benchmarks that did not run through: ${failed[*]}" >&2
    exit 1
  fi
  echo "all $found benchmarks ran"
  exit 0
fi

bash scripts/install-deps.sh --test
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTALVO_BENCH=ON -DTALVO_TESTS=OFF >/dev/null
cmake --build build/bench -j"$(nproc)"
filter=${1:-}
shift || true
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$b" in *"$filter"*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  run_one "$b" "$@"
done
