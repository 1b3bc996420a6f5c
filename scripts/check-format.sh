#!/usr/bin/env bash
# Fails, naming the files, when a tracked C or C++ source drifts from .clang-format.
# Hand-aligned tables are fenced with "clang-format off" and "clang-format on".
# --fix formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(git ls-files -z '*.c' '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  exec clang-format -i "${files[@]}"
fi
# One run over every file; each drifting line is reported as "file:line:col: error".
mapfile -t drifting < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 |
  grep -oE '^[^:]+\.(c|cpp|h):[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u || true)
if [ "${#drifting[@]}" -gt 0 ]; then
  echo "These files drift from .clang-format (scripts/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${drifting[@]}" >&2
  exit 1
fi
