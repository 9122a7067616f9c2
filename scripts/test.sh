#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite. Unit tests run
# on Qt's offscreen platform; GL and widget tests need the X server that
# xvfb-run provides (Mesa llvmpipe renders). Ends with CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TQ_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1920x1200x24" \
  ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
