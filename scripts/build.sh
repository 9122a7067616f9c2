#!/usr/bin/env bash
# Configures and builds the Release tree in build/ (or $TQ_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TQ_BUILD_DIR:-$root/build}
source "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
