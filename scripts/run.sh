#!/usr/bin/env bash
# Installs what is missing, builds and starts the viewer on the bundled library.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
viewer="${TQ_BUILD_DIR:-$root/build}/pavrolinsketh"
if [[ ! -x "$viewer" ]]; then
    echo "The viewer's window is not built yet: the build holds its libraries, tests and tools." >&2
    exit 1
fi
exec "$viewer" "$@"
