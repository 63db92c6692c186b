#!/usr/bin/env bash
# Starts the editor and a minimal JUCE window (bench/startup, same JUCE build and flags) in turn under Xvfb and prints
# for each the time from start to its first window mapped and its resident memory once idle, and the editor's figures
# as ratios to the window's. Not run by CI.
#   scripts/startup.sh [runs] [idle seconds]     (defaults: 5 runs, 3 s; the medians are printed)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
idle=${2:-3}

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 3 --target QorEdit qe_minimal_window >/dev/null

scratch=$(mktemp -d)
xvfb_pid=
cleanup()
{
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One start: prints "<ms to map> <idle RSS in KB>". The time runs until the program's window titled as the pattern
# says is mapped (the editor's splash comes first and does not count).
measure()
{
    local program=$1 title=$2 start pid mapped=
    rm -rf "$scratch/home" && mkdir -p "$scratch/home"
    start=$(now_ms)
    HOME="$scratch/home" "$program" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 6000); do
        # xdotool's name search also reports a window of the program that is not (yet) titled so, such as the
        # editor's splash screen: only a window whose own title matches counts.
        for id in $(xdotool search --onlyvisible --pid "$pid" --name "$title" 2>/dev/null); do
            if xdotool getwindowname "$id" 2>/dev/null | grep -Eq "$title"; then
                mapped=$(($(now_ms) - start))
                break 2
            fi
        done
        sleep 0.005
    done
    sleep "$idle"
    local rss
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "${mapped:-0} ${rss:-0}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A map rss
for name in minimal editor; do
    program=$build/bin/qe_minimal_window title='^Minimal window$'
    [ "$name" = editor ] && program=$build/bin/Qor-Edit title='^Qor-Edit$'
    : >"$scratch/$name"
    for _ in $(seq "$runs"); do measure "$program" "$title" >>"$scratch/$name"; done
    map[$name]=$(cut -d' ' -f1 "$scratch/$name" | median)
    rss[$name]=$(cut -d' ' -f2 "$scratch/$name" | median)
    printf '%-8s time to map %6s ms   idle RSS %8.1f MB\n' "$name" "${map[$name]}" "$(echo "${rss[$name]} / 1024" | bc -l)"
done

awk -v em="${map[editor]}" -v mm="${map[minimal]}" -v er="${rss[editor]}" -v mr="${rss[minimal]}" 'BEGIN {
    printf "time to map: %.2f x the minimal window (goal 1.3)\n", em / mm
    printf "idle memory: %.2f x (the minimal window x 1.5 + 25 MB) (goal 1.0)\n", er / (mr * 1.5 + 25 * 1024)
}'
