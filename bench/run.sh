#!/usr/bin/env bash
# Builds the benchmarks in an optimised tree of their own and runs each one.
# Usage: bench/run.sh [name-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTALVO_BENCH=ON -DTALVO_TESTS=OFF -DTALVO_UI=OFF >/dev/null
cmake --build build/bench -j"$(nproc)"
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$b" in *"${1:-}"*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  "$b"
done
