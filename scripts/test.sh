#!/usr/bin/env bash
# Sets everything up, builds and runs every test suite.
#   scripts/test.sh [--sanitize]   (--sanitize: AddressSanitizer + UBSan build in build-asan/)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$repo/scripts/setup.sh" "$@"
build_dir="$repo/build"
[[ "${1:-}" == "--sanitize" ]] && build_dir="$repo/build-asan"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
