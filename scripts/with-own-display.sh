#!/usr/bin/env bash
# Runs a command on an X display of its own: a fresh Xvfb that picks a free
# display number itself (-displayfd, so parallel starts never race for one),
# stopped when the command ends. GL and widget tests run this way, so
# parallel test processes share no clipboard, focus or screen contents.
# TQ_DISPLAY_SCREEN sets the screen (default 1920x1200x24).
set -euo pipefail
fifo=$(mktemp -u "${TMPDIR:-/tmp}/tq-display-XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${TQ_DISPLAY_SCREEN:-1920x1200x24}" -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
trap 'rm -f "$fifo"; kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
if ! read -r number <"$fifo"; then
    echo "with-own-display: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
