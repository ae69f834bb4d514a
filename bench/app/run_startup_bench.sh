#!/usr/bin/env bash
# Runs the start-up benchmark on a private Xvfb display of 1024 × 768.
# usage: run_startup_bench.sh BUILD_FOLDER [benchmark options]
set -euo pipefail
build="$1"; shift
source "$(dirname "$0")/../../tests/e2e/lib.sh"
start_display 1024x768
unset QT_QPA_PLATFORM
# No recovery copy of the user's own can hold the start at its question.
export XDG_STATE_HOME="$work/state"
"$build/bench/app/bench_startup" "$build/perido" "$build/bench/app/minimal_window" "$@"
