#!/usr/bin/env bash
# Regenerates the shipped model configurations and parameter profiles (resources/Configs/<model>/default.qorml and
# resources/Profiles/<model>/default.profile for Orla, Brio and Tavo) with qe_configgen. The output carries no dates:
# an unchanged description table gives byte-identical files. Takes about ten minutes (the profilers probe every
# parameter of every type variant against the virtual units).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

build=build/configgen
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(qe_jobs)" --target qe_configgen
"$build/tools/configgen/qe_configgen" resources
git status --short resources/Configs resources/Profiles
