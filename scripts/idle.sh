#!/usr/bin/env bash
# The editor's cost while idle: builds it optimised and runs bench/idle (qe_idle_cost) under Xvfb, first on a minimal
# JUCE window (bench/startup, the floor: one window's frame timer and nothing else), then on the editor with no unit,
# then on the end-to-end app (qe_e2e_app) with its virtual second-generation unit connected and idle.
# Each run starts on a scratch home folder, settles, and the CPU time of the process and of each thread over the
# window is printed per 10 s with the median and the spread of the runs. Not run by CI.
#   scripts/idle.sh [runs] [window seconds] [settle seconds]   (defaults: 5 runs, 20 s, 25 s; a fresh workspace fills
#   its caches on the databases' thread for the first seconds)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
window=${2:-20}
settle=${3:-25}

# The end-to-end app comes with the tests, so this build has them.
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 3 --target QorEdit qe_e2e_app qe_idle_cost qe_minimal_window >/dev/null

xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

source scripts/xvfb.sh
qe_start_xvfb

common=(--runs="$runs" --window="$window" --settle="$settle")
"$build/bin/qe_idle_cost" "${common[@]}" --label="minimal window (floor)" -- "$build/bin/qe_minimal_window"
"$build/bin/qe_idle_cost" "${common[@]}" --label="no unit (goal below 0.5%)" -- "$build/bin/Qor-Edit"
"$build/bin/qe_idle_cost" "${common[@]}" --label="idle unit connected (goal below 3%)" -- "$build/bin/qe_e2e_app"
