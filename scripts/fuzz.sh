#!/usr/bin/env bash
# Fuzzing, for developers.
#
#   scripts/fuzz.sh fuzz_name [seconds]   builds the libFuzzer targets with clang and runs one. AddressSanitizer and
#                                         UndefinedBehaviorSanitizer instrument JUCE as well as our code (a fault
#                                         inside the framework on our data shows only then); coverage comes from our
#                                         code. New inputs go to a scratch folder; copy the ones worth keeping into
#                                         fuzz/corpus/fuzz_name by hand.
#   scripts/fuzz.sh replay                replays every corpus under fuzz/corpus/ in a sanitizer build (g++,
#                                         -DQE_SANITIZE=ON, JUCE instrumented too), as the ordinary test build replays
#                                         them without sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

target="${1:?name of a fuzz target, e.g. fuzz_filter_state, or replay}"

if [ "$target" = replay ]; then
    qe_install_dependencies
    build=build/asan
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DQE_SANITIZE=ON \
        -DQE_BUILD_BENCHMARKS=OFF
    replays=()
    for corpus in fuzz/corpus/*/; do
        replays+=("$(basename "$corpus")_replay")
    done
    cmake --build "$build" -j "$(qe_jobs)" --target "${replays[@]}"
    cd "$build"
    ctest --output-on-failure -j "$(qe_jobs)" -L fuzz
    exit
fi

qe_packages+=(clang libclang-rt-14-dev)
qe_install_dependencies

seconds="${2:-600}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQE_BUILD_BENCHMARKS=OFF -DQE_FUZZ=ON
cmake --build "$build" -j "$(qe_jobs)" --target "$target"
scratch="$build/corpus-$target"
mkdir -p "$scratch"
exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
"$exe" -max_total_time="$seconds" "$scratch" "fuzz/corpus/$target"
