#!/usr/bin/env bash
# Starts the built editor for real, under the current X display with a scratch home folder, once for each unit model
# that ships a configuration (0 Orla, 1 Brio, 3 Tavo): the settings name the model, the editor must load that model's
# configuration and profile from beside its executable without a "Failed to open file..." window or a load warning in
# its output, and quit cleanly from its close button.
set -euo pipefail

app="$1"
work="$2"
titles="$3" # qe_map_titles: every window mapped while the editor runs, however briefly
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
settings="$HOME/.config/Corvane Audio/Qor-Edit/Qor-Edit.settings"

for model in 0 1 3; do
    write_settings "<VALUE name=\"DefaultProfile\" val=\"$model\"/>"
    # A watcher that could not reach the display (a crowded server) is started again.
    watcher=""
    end=$((SECONDS + e2e_wait_s))
    until [ -n "$watcher" ] && grep -q '^ready$' "$work/titles"; do
        [ $SECONDS -lt $end ] || fail "The window watcher did not start: $(cat "$work/titles.err")"
        if [ -z "$watcher" ] || ! kill -0 "$watcher" 2> /dev/null; then
            "$titles" > "$work/titles" 2> "$work/titles.err" &
            watcher=$!
        fi
        sleep 0.05
    done
    start_app
    window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
    # The start-up loads the configuration and its profile before the window answers the close button; a failure
    # box shown meanwhile is among the windows mapped until the editor has ended.
    close_editor "$window"
    kill $watcher
    wait $watcher 2> /dev/null || true
    if grep -q '^Failed to open file' "$work/titles"; then
        fail "Model $model: a \"Failed to open file...\" window"
    fi
    if grep -q 'No model configuration loaded\|Failed to open file' "$work/app.log"; then
        fail "Model $model: the configuration did not load"
    fi
    grep -q "\"DefaultProfile\" val=\"$model\"" "$settings" || fail "Model $model: the editor changed the model"
done

echo "The editor started on models 0, 1 and 3 with their shipped configurations and quit cleanly"
