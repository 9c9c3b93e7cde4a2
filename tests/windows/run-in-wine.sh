#!/usr/bin/env bash
# Runs a Windows program under Wine (CORVANE_WINE, else wine) in the prefix WINEPREFIX names, and
# gives that prefix Wine's null display driver first.
#   run-in-wine.sh PROGRAM [ARGUMENT...]
#
# The tests run without an X display, and with no display driver Wine refuses to create any
# window: the framework's hidden message window among them. Without that window a message posted
# from another thread (the timer thread's call to the timers, a worker's callback) goes to the
# posting thread's own queue, where nothing reads it, and every message after it waits behind it
# in the framework's queue. The null driver creates windows that are never shown, as a
# Windows machine always can.
set -euo pipefail
wine=$(command -v "${CORVANE_WINE:-wine}")

# The first run makes the prefix, and the Wine server then already holds a desktop made without a
# driver: the program waits for that server to end and starts with a new one. The server writes
# the registry to user.reg as it ends, so later runs find the setting there.
if ! grep -qs '^"Graphics"="null"' "${WINEPREFIX:?}/user.reg"; then
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
    "$(dirname "$wine")/wineserver" --wait
fi

# Now and then Wine fails to start a program at all, seemingly when it starts just as the server
# of the program before it is ending: the program prints nothing and fails. Such a start is
# made once more. A program that printed anything has run, and its result stands.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
    status=0
    "$wine" "$@" | tee "$output" || status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] || [ -s "$output" ] || [ "$attempt" -eq 2 ]; then
        exit "$status"
    fi
    echo "Wine did not start $1 (exit status $status, no output); starting it once more" >&2
done
