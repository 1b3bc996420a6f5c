#!/bin/sh
# Runs a test program on a private D-Bus session bus, on which the accessibility bus
# starts when it is first asked for, away from any desktop the machine has. Without
# dbus-run-session the program runs as it is and skips what needs the bus.
# Usage: private_bus.sh program [arguments...]
unset DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
if command -v dbus-run-session >/dev/null 2>&1; then
  exec dbus-run-session -- "$@"
fi
exec "$@"
