#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and nothing that is
# already there. Safe to run again; runs apt-get update at most once.
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config libwxgtk3.2-dev libdb5.3-dev libsodium-dev
            libx11-dev libxss-dev libxtst-dev libssl-dev libgtk-3-dev libcanberra-dev)
test_pkgs=(clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
           xdotool trayer fonts-wqy-microhei dante-server tinyproxy openbox db5.3-util
           iproute2 at-spi2-core dbus-daemon)

want=("${build_pkgs[@]}")
if [ "${1:-}" = "--test" ]; then want+=("${test_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# dante and tinyproxy arrive as system services; the tests start their own instances.
for svc in danted tinyproxy; do
  if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now "$svc" >/dev/null 2>&1 || true; fi
  $SUDO service "$svc" stop >/dev/null 2>&1 || true
done
