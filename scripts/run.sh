#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
qe_install_dependencies

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_TESTS=OFF -DQE_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$(qe_jobs)" --target QorEdit

app="$build/bin/Qor-Edit"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display to show the editor on. Start it on a virtual one instead:"
    echo "    xvfb-run -a -s \"-screen 0 1600x1000x24\" $app"
    exit 1
fi
exec "$app" "$@"
