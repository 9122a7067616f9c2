#!/usr/bin/env bash
# Installs what is missing, builds and starts the viewer on the bundled library.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${TQ_BUILD_DIR:-$root/build}/pavrolinsketh" "$@"
