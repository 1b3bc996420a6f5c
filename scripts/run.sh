#!/usr/bin/env bash
# Installs what is missing, builds, starts the local test server with a data folder
# of its own unless one already listens on its port, and starts the client, which
# finds it as the first line of data/host.txt (127.0.0.1) at port 8000.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/run -DTALVO_TESTS=OFF >/dev/null
cmake --build build/run -j"$(nproc)"
bin=build/run/bin
data=${TALVO_SERVER_DATA:-$HOME/.local/share/talvo-server}
mkdir -p "$data"
server_running() {
  ss -Hlun 'sport = :8000' 2>/dev/null | grep -q .
}
if server_running; then
  echo "a test server already listens on UDP 127.0.0.1:8000; using it"
elif [ -x "$bin/talvo-server" ]; then
  "$bin/talvo-server" --port 8000 --data "$data" &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  echo "test server listening on UDP 127.0.0.1:8000 (data in $data)"
fi
if [ -x "$bin/Talvo" ]; then
  "$bin/Talvo"
elif [ -n "${server:-}" ]; then
  echo "the windowed client is not built yet; the test server runs until Ctrl-C"
  wait
else
  echo "neither the windowed client nor the test server is built yet: nothing to start"
fi
