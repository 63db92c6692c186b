#!/usr/bin/env bash
# ThreadSanitizer over the threaded parts, for developers (CI does not run it).
#
#   scripts/tsan.sh            builds the threaded tests with -DQE_SANITIZE=thread (JUCE instrumented too, -O1 -g, in
#                              build/tsan) and runs the tests of every part that uses threads: the folder scan and its
#                              helpers, skin pictures decoded on helper threads, the cache writer, the paced MIDI
#                              output and the loopback ports, the protocols and transfer hosts of both generations,
#                              the connection manager, the clock thread stepping the unit models, the preset store,
#                              effect drops and preset stores beside the running clock, sync and backup, and the
#                              configuration and profile read ahead at start.
#   scripts/tsan.sh all        runs the whole headless test program instead.
#   scripts/tsan.sh FILTER     runs those of the threaded parts' tests that the gtest filter FILTER names.
#
# Reports of the framework's own benign races are suppressed by tests/tsan.supp (each entry says why); our own code
# is never suppressed there. A run with any report fails: ThreadSanitizer ends the program with exit code 66.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

# The threaded parts' tests form a program of their own in this build (qe_tsan_tests), so the default run compiles
# only what it needs; "all" builds and runs the whole headless test program.
program=qe_tsan_tests
filter='*'
case "${1:-}" in
    "") ;;
    all) program=qe_tests ;;
    *) filter="$1" ;;
esac

build=build/tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
    -DQE_SANITIZE=thread -DQE_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(qe_jobs)" --target "$program"

export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
"$build/tests/$program" --gtest_filter="$filter"
