#!/usr/bin/env bash
# Regenerates the shipped skins in resources/Skins from their sources in skins/ (see the README).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

build=build/skingen
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_TESTS=OFF -DQE_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(qe_jobs)" --target qe_skingen
"$build/tools/skingen/qe_skingen" skins resources/Skins /usr/share/fonts/truetype/dejavu
cp /usr/share/doc/fonts-dejavu-core/copyright resources/Skins/DejaVu-fonts-copyright.txt
echo "Skins written to resources/Skins"
