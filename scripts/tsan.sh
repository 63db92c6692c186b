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
#   scripts/tsan.sh all        runs the whole program's tests instead: the headless test program and the window tests
#                              (under Xvfb), split into jobs that run side by side (at most QE_JOBS, or one per core):
#                              slices of the headless tests but the property shards, each property shard on its own,
#                              slices of the window tests, and the window tests that press keys on their display (one
#                              after the other, on a display of their own). Each job's output goes to build/tsan/logs/; one line at the
#                              end says how many tests ran and how many reports and failures were found.
#   scripts/tsan.sh FILTER     runs those of the threaded parts' tests that the gtest filter FILTER names.
#
# Reports of the framework's own benign races are suppressed by tests/tsan.supp (each entry says why); our own code
# is never suppressed there. A run with any report fails: ThreadSanitizer ends the program with exit code 66.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

build=build/tsan
configure() {
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
        -DQE_SANITIZE=thread -DQE_BUILD_BENCHMARKS=OFF
}
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"

if [ "${1:-}" != all ]; then
    # The threaded parts' tests form a program of their own in this build (qe_tsan_tests), so that this run compiles
    # only what it needs.
    configure
    cmake --build "$build" -j "$(qe_jobs)" --target qe_tsan_tests
    exec "$build/tests/qe_tsan_tests" --gtest_filter="${1:-*}"
fi

configure
cmake --build "$build" -j "$(qe_jobs)" --target qe_tests qe_gui_tests

logs="$build/logs"
rm -rf "$logs"
mkdir -p "$logs"

# Jobs as name|program|gtest filter|display|part: the window tests run on an Xvfb display of their own, and a part
# "i/n" runs the i-th of n slices of the filter's tests (Google Test's own sharding), so that the long programs run
# side by side.
slots=$(qe_jobs)
parts=$(( slots > 2 ? slots : 2 ))
tasks=()
for ((part = 0; part < parts; ++part)); do
    tasks+=("headless-$part|qe_tests|-Shards/*||$part/$parts" "gui-$part|qe_gui_tests|-*OnTheDisplay.*|display|$part/$parts")
done
# Tests that press keys on the X display, one after the other.
tasks+=("gui-on-the-display|qe_gui_tests|*OnTheDisplay.*|display|")
# The property shards run for minutes each under ThreadSanitizer: every one is a job of its own.
for shard in $("$build/tests/qe_tests" --gtest_list_tests --gtest_filter='Shards/*' \
    | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'); do
    tasks+=("shard-${shard##*/}|qe_tests|$shard||")
done

run() {
    local name=$1 program=$2 filter=$3 display=$4 part=$5 status=0
    local command=("$build/tests/$program" --gtest_filter="$filter")
    [ -n "$display" ] && command=(xvfb-run -a -s "-screen 0 1600x1000x24" "${command[@]}")
    [ -n "$part" ] && command=(env GTEST_SHARD_INDEX="${part%/*}" GTEST_TOTAL_SHARDS="${part#*/}" "${command[@]}")
    "${command[@]}" > "$logs/$name.log" 2>&1 || status=$?
    echo "$status" > "$logs/$name.status"
}

echo "ThreadSanitizer: ${#tasks[@]} jobs, $slots at a time, logs in $logs"
for job in "${tasks[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do
        wait -n || true
    done
    IFS='|' read -r name program filter display part <<< "$job"
    run "$name" "$program" "$filter" "$display" "$part" &
done
wait

tests=0 reports=0 failed=()
for job in "${tasks[@]}"; do
    name=${job%%|*}
    log="$logs/$name.log"
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -1)
    found=$(grep -c '^WARNING: ThreadSanitizer' "$log" || true)
    leaks=$(grep -c 'Leaked objects detected' "$log" || true)
    tests=$((tests + ${ran:-0}))
    reports=$((reports + found))
    status=$(cat "$logs/$name.status" 2> /dev/null || echo 1)
    if [ "$status" != 0 ] || [ -z "$ran" ] || [ "$found" != 0 ] || [ "$leaks" != 0 ]; then
        failed+=("$name (exit $status, $found reports)")
        grep -A3 '^WARNING: ThreadSanitizer\|^\[  FAILED  \]\|Leaked objects detected' "$log" | head -40 | sed "s|^|$name: |" || true
    fi
done
for job in "${failed[@]}"; do
    echo "  failed: $job"
done
if [ ${#failed[@]} -eq 0 ]; then
    echo "ThreadSanitizer: no reports, $tests tests ran in ${#tasks[@]} jobs, all passed"
else
    echo "ThreadSanitizer: $reports reports, ${#failed[@]} of ${#tasks[@]} jobs failed, $tests tests ran (logs in $logs)"
    exit 1
fi
