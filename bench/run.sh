#!/usr/bin/env bash
# Builds the benchmarks in an optimised tree of their own and runs each one; the
# window benchmarks (bench_ui_*) run under Xvfb.
# Usage: bench/run.sh [name-filter] [benchmark options...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTALVO_BENCH=ON -DTALVO_TESTS=OFF >/dev/null
cmake --build build/bench -j"$(nproc)"
filter=${1:-}
shift || true
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$b" in *"$filter"*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  case "$(basename "$b")" in
    bench_ui_*) xvfb-run -a -s "-screen 0 1280x1024x24" env GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$b" "$@" ;;
    *) "$b" "$@" ;;
  esac
done
