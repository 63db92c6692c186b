#!/usr/bin/env bash
# Builds the soak of the MIDI layer optimised and runs it; arguments go to the soak: seconds (180), seed (1) and the
# sampling interval in seconds (5). It prints the resident set as it goes and its growth after the first minute.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_TESTS=OFF
cmake --build "$build" -j "$(qe_jobs)" --target qe_soak
"$build/bench/soak/qe_soak" "$@"
