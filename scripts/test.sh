#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (under Xvfb, so the window tests run too).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

build=build/test
# Line tables only: backtraces keep their file and line, and the build stays quick on small machines.
# shellcheck disable=SC2207 # one word or none
generator=($(qe_generator "$build"))
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DQE_WERROR=ON
cmake --build "$build" -j "$(qe_jobs)"
cd "$build"
# One slot more than cores: the regeneration of Tavo's profile runs for minutes while hardly using a core.
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$(( $(qe_jobs) + 1 ))" "$@"
