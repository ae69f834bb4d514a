#!/usr/bin/env bash
# Runs the start-up benchmark on a private Xvfb display of 1024 × 768.
# usage: run_startup_bench.sh BUILD_FOLDER [NAME=PERIDO ...] [benchmark options]
# NAME=PERIDO adds another build of the program (an earlier commit's, say) to the same run.
set -euo pipefail
build="$1"; shift
source "$(dirname "$0")/../../tests/e2e/lib.sh"
start_display 1024x768
unset QT_QPA_PLATFORM
# No recovery copy or ledger of the user's own takes part in the start.
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
"$build/bench/app/bench_startup" "$build/bench/app/minimal_window" "$build/bench/app/japanese_window" \
  "$build/perido" "$@"
