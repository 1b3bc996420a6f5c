#!/bin/sh
# Runs a test program in a network namespace of its own with only a loopback, so that
# the fixed ports it binds (the tunnel's 443) are free whatever else runs on the
# machine. That takes root; without it the program runs as it is and skips what
# needs root.
# Usage: own_network.sh program [arguments...]
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' own_network "$@"
fi
exec "$@"
