#!/usr/bin/env bash
# Installs what is missing, builds and starts the viewer on the bundled library.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
viewer="${TQ_BUILD_DIR:-$root/build}/pavrolinsketh"
if [[ ! -x "$viewer" ]]; then
    echo "The program was not built: see the build's messages above." >&2
    exit 1
fi
exec "$viewer" "$@"
