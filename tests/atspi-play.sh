#!/usr/bin/env bash
# Runs tests/atspi_play.py on the X server in DISPLAY, with a session bus of its own, the AT-SPI
# bus started at once and a window manager that gives the focus.
#   atspi-play.sh POKOPOKO LANG [--tree FILE]
set -euo pipefail
here=$(dirname "$0")
exec dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    bus=$!
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    status=0
    /usr/bin/python3 "$0" "$1" --lang "$2" "${@:3}" || status=$?
    kill "$wm" "$bus" 2>/dev/null || true
    exit "$status"' "$here/atspi_play.py" "$@"
