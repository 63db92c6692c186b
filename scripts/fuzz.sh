#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one: scripts/fuzz.sh fuzz_name [seconds]. New inputs that the
# fuzzer finds go to a scratch folder; copy the interesting ones into fuzz/corpus/fuzz_name by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_packages+=(clang libclang-rt-14-dev)
qe_install_dependencies

target="${1:?name of a fuzz target, e.g. fuzz_filter_state}"
seconds="${2:-600}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQE_BUILD_BENCHMARKS=OFF -DQE_FUZZ=ON
cmake --build "$build" -j "$(qe_jobs)" --target "$target"
scratch="$build/corpus-$target"
mkdir -p "$scratch"
exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
"$exe" -max_total_time="$seconds" "$scratch" "fuzz/corpus/$target"
