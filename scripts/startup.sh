#!/usr/bin/env bash
# Starts the editor and a minimal JUCE window (bench/startup, same JUCE build and flags) in turn under Xvfb and prints
# for each the time from start to its first window mapped (the editor's splash), to its main window mapped and its
# resident memory once idle, and the editor's figures as ratios to the minimal window's. The map time is the X server's MapNotify as qe_map_watch (bench/startup) reports it, in
# the same clock as the start, so no polling delay is counted. Not run by CI.
#   scripts/startup.sh [runs] [idle seconds] [second]  (defaults: 5 runs, 3 s; the medians are printed)
# With "second" every run starts on the home folder the first (unmeasured) start made: a second start, with the
# workspace already there; without it every run starts on a fresh home folder whose settings only name the workspace,
# as the start after the first start's workspace window (its folders are made then).
# QE_EDITOR names another editor program (with its Skins, Configs and Profiles beside it, say a copy of an earlier
# build's bin folder) to time in place of this build's, against the same minimal window.
# With QE_TIMELINE=1 the editor also writes its start-up timeline (QE_START_TIMELINE) and the script prints each step's
# median time from the start, the message thread's CPU time at it and the whole process's.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
idle=${2:-3}
second=${3:-}

# QE_BUILD_DIR names another optimised build, already configured, to use instead (scripts/idle.sh's build/release).
build=${QE_BUILD_DIR:-build/bench}
[ -n "${QE_BUILD_DIR:-}" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 3 --target QorEdit qe_minimal_window qe_map_watch >/dev/null

scratch=$(mktemp -d)
xvfb_pid=
cleanup()
{
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

source scripts/xvfb.sh
qe_start_xvfb

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# One start: prints "<ms to main window> <idle RSS in KB> <ms to first window>". The main window is the program's
# window whose own title matches the pattern; the first window is whichever it maps first (the editor's splash).
measure()
{
    local program=$1 title=$2 home=$scratch/home-$3 start pid mapped= first= watch
    if [ -z "$second" ] || [ ! -d "$home" ]; then
        rm -rf "$home" && mkdir -p "$home"
        # A settings file that names the workspace, as a user's does once the first start asked for it: without it
        # the editor waits in its workspace window and never maps the main window by itself.
        mkdir -p "$home/.config/Corvane Audio/Qor-Edit"
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="defaultWorkspaceFolder" val="%s"/>\n</PROPERTIES>\n' \
            "$home/Documents/Corvane Audio/Workspace" >"$home/.config/Corvane Audio/Qor-Edit/Qor-Edit.settings"
        if [ -n "$second" ]; then
            HOME="$home" timeout 5 "$program" >/dev/null 2>&1 || true
        fi
    fi
    : >"$scratch/maps"
    "$build/bin/qe_map_watch" >"$scratch/maps" &
    watch=$!
    for _ in $(seq 500); do grep -q ready "$scratch/maps" && break; sleep 0.01; done
    start=$(now_ms)
    if [ -n "${QE_TIMELINE:-}" ]; then
        echo "start $start" >>"$scratch/timeline-$3"
        HOME="$home" QE_START_TIMELINE=1 "$program" >/dev/null 2>>"$scratch/timeline-$3" &
    else
        HOME="$home" "$program" >/dev/null 2>&1 &
    fi
    pid=$!
    # Nothing runs beside the start: the windows' titles are asked for once it is idle (its windows are still there).
    sleep "$idle"
    local rss
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    while read -r at id; do
        [ -z "$first" ] && first=$((at - start))
        if xdotool getwindowname "$id" 2>/dev/null | grep -Eq "$title"; then
            mapped=$((at - start))
            break
        fi
    done < <(grep -v ready "$scratch/maps")
    kill "$watch" "$pid" 2>/dev/null || true
    wait "$watch" "$pid" 2>/dev/null || true
    [ -n "${QE_TIMELINE:-}" ] && echo "first ${first:-0} main ${mapped:-0}" >>"$scratch/timeline-$3"
    echo "${mapped:-0} ${rss:-0} ${first:-0}"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A map rss first
for name in minimal editor; do
    program=$build/bin/qe_minimal_window title='^Minimal window$'
    [ "$name" = editor ] && program=${QE_EDITOR:-$build/bin/Qor-Edit} title='^Qor-Edit$'
    : >"$scratch/$name"
    for _ in $(seq "$runs"); do measure "$program" "$title" "$name" >>"$scratch/$name"; done
    map[$name]=$(cut -d' ' -f1 "$scratch/$name" | median)
    rss[$name]=$(cut -d' ' -f2 "$scratch/$name" | median)
    first[$name]=$(cut -d' ' -f3 "$scratch/$name" | median)
    printf '%-8s first window %6s ms   main window %6s ms   idle RSS %8.1f MB\n' "$name" "${first[$name]}" \
        "${map[$name]}" "$(echo "${rss[$name]} / 1024" | bc -l)"
done

awk -v ef="${first[editor]}" -v em="${map[editor]}" -v mm="${map[minimal]}" -v er="${rss[editor]}" \
    -v mr="${rss[minimal]}" 'BEGIN {
    printf "first window (splash): %.2f x the minimal window (goal 1.3)\n", ef / mm
    printf "main window: %.2f x the minimal window (goal 2.0)\n", em / mm
    printf "idle memory: %.2f x (the minimal window x 1.5 + 25 MB) (goal 1.0)\n", er / (mr * 1.5 + 25 * 1024)
}'

# The editor's timeline: per step (in the order of the first run) the median of its wall-clock time from the start,
# of the thread's CPU time and of the process's CPU time, in ms; the first window and the main window as mapped.
if [ -n "${QE_TIMELINE:-}" ] && [ -f "$scratch/timeline-editor" ]; then
    echo "editor start-up timeline (medians of $runs runs, ms): wall clock, the marking thread's CPU, the process's CPU"
    awk '
    function median(list,    n, v, i, j, t) {
        n = split(list, v, " ")
        for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    $1 == "start" { start = $2 * 1000; delete seen; next }
    $1 == "first" { wall["(first window mapped)"] = wall["(first window mapped)"] " " $2
                    wall["(main window mapped)"] = wall["(main window mapped)"] " " $4
                    if (!(("(first window mapped)") in order)) { order["(first window mapped)"] = ++steps; names[steps] = "(first window mapped)"
                                                             order["(main window mapped)"] = ++steps; names[steps] = "(main window mapped)" }
                    next }
    $1 == "qe-start" {
        name = $5; for (i = 6; i <= NF; ++i) name = name " " $i
        if (name in seen) next  # a step marked again in the same run (a second load) counts once
        seen[name] = 1
        if (!(name in order)) { order[name] = ++steps; names[steps] = name }
        wall[name] = wall[name] " " ($2 - start) / 1000
        thread[name] = thread[name] " " $3 / 1000
        process[name] = process[name] " " $4 / 1000
    }
    END {
        for (k = 1; k <= steps; ++k) {
            n = names[k]
            if (n in thread) printf "  %8.1f %8.1f %8.1f  %s\n", median(wall[n]), median(thread[n]), median(process[n]), n
            else printf "  %8.1f %8s %8s  %s\n", median(wall[n]), "", "", n
        }
    }' "$scratch/timeline-editor" | sort -n -k1,1 -s
fi
