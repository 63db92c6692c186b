#!/usr/bin/env bash
# Builds the benchmarks (and the soak, scripts/soak.sh) optimised and runs the benchmarks; arguments go to Google
# Benchmark (e.g. --benchmark_filter=Huffman).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_TESTS=OFF
cmake --build "$build" -j "$(qe_jobs)" --target qe_bench qe_soak
"$build/bench/qe_bench" "$@"
