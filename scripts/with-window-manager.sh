#!/usr/bin/env bash
# Runs a command with a window manager (openbox) on the display that DISPLAY
# names, stopped when the command ends: windows are then placed, framed and
# put into full screen as on a desktop, asynchronously, by another process.
set -euo pipefail
ready=$(mktemp -u "${TMPDIR:-/tmp}/tq-window-manager-XXXXXX")
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null; wait "$manager" 2>/dev/null || true; rm -f "$ready"' EXIT
for ((tries = 0; tries < 200; ++tries)); do
    [[ -e "$ready" ]] && break
    sleep 0.05
done
if [[ ! -e "$ready" ]]; then
    echo "with-window-manager: openbox did not start" >&2
    exit 1
fi
"$@"
