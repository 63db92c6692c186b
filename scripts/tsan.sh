#!/usr/bin/env bash
# ThreadSanitizer over the threaded parts, for developers (CI does not run it).
#
#   scripts/tsan.sh            builds the test program with -DQE_SANITIZE=thread (JUCE instrumented too, -O1 -g, in
#                              build/tsan) and runs the tests of every part that uses threads: the folder scan and its
#                              helpers, skin pictures decoded on helper threads, the cache writer, the paced MIDI
#                              output and the loopback ports, the protocols and transfer hosts of both generations,
#                              the connection manager, the clock thread stepping the unit models, the preset store and
#                              sync and backup.
#   scripts/tsan.sh all        runs the whole headless test program instead.
#   scripts/tsan.sh FILTER     runs the tests that the gtest filter FILTER names.
#
# Reports of the framework's own benign races are suppressed by tests/tsan.supp (each entry says why); our own code
# is never suppressed there. A run with any report fails: ThreadSanitizer ends the program with exit code 66.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

threaded='AssetDB*:AssetExport*:AssetManagerTest*:AssetDisposer*'
threaded+=':SkinAssets*:SkinImageDecoder*:SkinManagerTest*:DefaultSkin*'
threaded+=':BackgroundFileWriter*:PacedMidiOutput*:MidiDeviceManager*:MidiStreamAssembler*:Clock.*'
threaded+=':ManagerFixture*:MergeFixture*:MidiLoggerFixture*:ProtocolFixture*:DumpFixture*:Protocol1*'
threaded+=':HostFixture*:HostSteps*:Host2Fixture*:ClientsFixture*'
threaded+=':FilterFixture*:ClockFixture*:PresetStore*:SyncAndBackup*'

case "${1:-}" in
    "") filter="$threaded" ;;
    all) filter='*' ;;
    *) filter="$1" ;;
esac

build=build/tsan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
    -DQE_SANITIZE=thread -DQE_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(qe_jobs)" --target qe_tests

export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
"$build/tests/qe_tests" --gtest_filter="$filter"
