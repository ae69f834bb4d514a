#!/usr/bin/env bash
# Runs the start-up benchmark on a private Xvfb display of 1024 × 768.
# usage: run_startup_bench.sh BUILD_FOLDER [benchmark options]
set -euo pipefail
build="$1"; shift
fd_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -f "$fd_file"' EXIT
for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -dc 0-9 <"$fd_file")"
unset QT_QPA_PLATFORM
"$build/bench/app/bench_startup" "$build/perido" "$build/bench/app/minimal_window" "$@"
