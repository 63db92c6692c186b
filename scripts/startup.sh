#!/usr/bin/env bash
# Starts the editor and a minimal JUCE window (bench/startup, same JUCE build and flags) in turn under Xvfb and prints
# for each the time from start to its window mapped and its resident memory once idle, and the editor's figures as
# ratios to the window's. The map time is the X server's MapNotify as qe_map_watch (bench/startup) reports it, in
# the same clock as the start, so no polling delay is counted. Not run by CI.
#   scripts/startup.sh [runs] [idle seconds] [second]  (defaults: 5 runs, 3 s; the medians are printed)
# With "second" every run starts on the home folder the first (unmeasured) start made: a second start, with the
# workspace already there; without it every run starts on a fresh home folder, as a first start.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
idle=${2:-3}
second=${3:-}

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 3 --target QorEdit qe_minimal_window qe_map_watch >/dev/null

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

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# One start: prints "<ms to map> <idle RSS in KB>". The time runs until the program's window whose own title
# matches the pattern is mapped (the editor's splash comes first and does not count).
measure()
{
    local program=$1 title=$2 home=$scratch/home-$3 start pid mapped= watch
    if [ -z "$second" ] || [ ! -d "$home" ]; then
        rm -rf "$home" && mkdir -p "$home"
        if [ -n "$second" ]; then
            HOME="$home" timeout 5 "$program" >/dev/null 2>&1 || true
        fi
    fi
    : >"$scratch/maps"
    "$build/bin/qe_map_watch" >"$scratch/maps" &
    watch=$!
    for _ in $(seq 500); do grep -q ready "$scratch/maps" && break; sleep 0.01; done
    start=$(now_ms)
    HOME="$home" "$program" >/dev/null 2>&1 &
    pid=$!
    # Nothing runs beside the start: the windows' titles are asked for once it is idle (its windows are still there).
    sleep "$idle"
    local rss
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    while read -r at id; do
        if xdotool getwindowname "$id" 2>/dev/null | grep -Eq "$title"; then
            mapped=$((at - start))
            break
        fi
    done < <(grep -v ready "$scratch/maps")
    kill "$watch" "$pid" 2>/dev/null || true
    wait "$watch" "$pid" 2>/dev/null || true
    echo "${mapped:-0} ${rss:-0}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A map rss
for name in minimal editor; do
    program=$build/bin/qe_minimal_window title='^Minimal window$'
    [ "$name" = editor ] && program=$build/bin/Qor-Edit title='^Qor-Edit$'
    : >"$scratch/$name"
    for _ in $(seq "$runs"); do measure "$program" "$title" "$name" >>"$scratch/$name"; done
    map[$name]=$(cut -d' ' -f1 "$scratch/$name" | median)
    rss[$name]=$(cut -d' ' -f2 "$scratch/$name" | median)
    printf '%-8s time to map %6s ms   idle RSS %8.1f MB\n' "$name" "${map[$name]}" "$(echo "${rss[$name]} / 1024" | bc -l)"
done

awk -v em="${map[editor]}" -v mm="${map[minimal]}" -v er="${rss[editor]}" -v mr="${rss[minimal]}" 'BEGIN {
    printf "time to map: %.2f x the minimal window (goal 1.3)\n", em / mm
    printf "idle memory: %.2f x (the minimal window x 1.5 + 25 MB) (goal 1.0)\n", er / (mr * 1.5 + 25 * 1024)
}'
