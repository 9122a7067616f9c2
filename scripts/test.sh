#!/usr/bin/env bash
# Installs what is missing, checks that every include points down the layers,
# builds and runs the whole test suite. Unit tests run
# on Qt's offscreen platform; each shard of GL and widget tests starts an X
# server of its own (scripts/with-own-display.sh; Mesa llvmpipe renders), and
# xvfb-run gives anything else a display. Ends with CTest's summary.
#
# Then the document reader's and the model's tests and the fuzz corpus replay
# run once more, built with AddressSanitizer and UndefinedBehaviorSanitizer in
# their own small tree (build-sanitize/, or $TQ_SANITIZE_BUILD_DIR): only the
# libraries up to the reader are built, through the same compiler cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TQ_BUILD_DIR:-$root/build}
sanitize_dir=${TQ_SANITIZE_BUILD_DIR:-$root/build-sanitize}
"$root/scripts/install-deps.sh"
echo "== Layers: every include points down"
"$root/scripts/check-layers.sh"
"$root/scripts/build.sh"
export LIBGL_ALWAYS_SOFTWARE=1
status=0
xvfb-run -a -s "-screen 0 1920x1200x24" \
  ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@" || status=$?

echo "== Document reader and model under AddressSanitizer and UndefinedBehaviorSanitizer"
# Unoptimised with line tables only: the quickest to build (its tests take
# seconds either way), and the most readable reports.
cmake -S "$root" -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1" \
  -DTQ_SANITIZE=ON -DTQ_READER_TESTS_ONLY=ON -DTQ_BUILD_BENCHMARKS=OFF >/dev/null
source "$root/scripts/compiler-cache.sh"
cmake --build "$sanitize_dir" --parallel "$(nproc)"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
QT_QPA_PLATFORM=offscreen \
  ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$(nproc)" || status=$?
exit "$status"
