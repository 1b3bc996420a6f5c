#!/usr/bin/env bash
# Installs what is missing, checks the sources' format (scripts/check-format.sh),
# builds everything and runs every test: the unit and integration tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the UI tests under Xvfb, each fuzz
# target for TALVO_FUZZ_SECONDS (default 5), and every benchmark once, briefly, so
# that one that no longer runs fails here.
#
# --quick, for the loop while working: an incremental build of its own tree
# (build/quick) without sanitizers and benchmarks, then the tests without fuzzing and
# without the window-manager run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
bash scripts/check-format.sh
jobs=$(nproc)

if [ "${1:-}" = "--quick" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B build/quick -DTALVO_WERROR=ON "${launcher[@]}" >/dev/null
  cmake --build build/quick -j"$jobs"
  exec ctest --test-dir build/quick -j"$jobs" --output-on-failure -E '^ui_tests_window_manager$'
fi

# Fuzz targets first, in a clang tree of their own; ctest's summary of the main
# tree is then the last thing printed.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DTALVO_FUZZ=ON -DTALVO_UI=OFF -DTALVO_TESTS=OFF \
  -DTALVO_FUZZ_SECONDS="${TALVO_FUZZ_SECONDS:-5}" >/dev/null
cmake --build build/fuzz -j"$jobs"
ctest --test-dir build/fuzz -j"$jobs" --output-on-failure

cmake -S . -B build/test -DTALVO_SANITIZE=ON -DTALVO_WERROR=ON -DTALVO_BENCH=ON >/dev/null
cmake --build build/test -j"$jobs"
# A benchmark that does not run fails the whole run, but only after the tests, so
# that their summary still comes (bench/run.sh has named the benchmark above it).
bench_status=0
bash bench/run.sh --smoke build/test || bench_status=$?
ctest --test-dir build/test -j"$jobs" --output-on-failure
exit "$bench_status"
