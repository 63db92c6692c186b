#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app) under the current X display with a scratch home folder and no
# settings file, and drives the preference windows:
#  1. the first start shows "Workspace Settings..." before anything else (a screenshot is kept); Return saves the
#     default workspace: its folder tree is made, and the settings name it once the editor quits;
#  2. the control strip's settings button, "Application Settings...", the "Mouse" tab (a screenshot is kept),
#     "Linear Tracking", Escape: after quitting, the settings hold "mouseCircularMode" 0.
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

screenshot() { # window id, name: $work/<name>.xwd once the window has painted and, when convert is there, .png
    settled_shot "$1" "$work/$2.xwd"
    [ -s "$work/$2.xwd" ] || fail "Screenshot $2 failed"
    command -v convert > /dev/null && convert "$work/$2.xwd" "$work/$2.png" 2> /dev/null || true
}
click_at() { # x y w h: the middle of the rectangle
    xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}

# 1. First start: no settings.
rm -f "$settings_file"
: > "$work/commands" # the app answers the walk's round trips through it
start_app --commands="$work/commands"
chooser=$(wait_for_window '^Workspace Settings\.\.\.$')
[ -z "$(find_window '^Qor-Edit$')" ] || fail "The editor's window showed before the workspace was chosen"
screenshot "$chooser" workspace
answer_workspace_chooser
editor=$(wait_for_window '^Qor-Edit$')
folders=$(find "$workspace" -type d | wc -l)
[ "$folders" -eq 27 ] || fail "The workspace has $folders folders, not 27: $(find "$workspace" -type d)"

# 2. Application Settings..., Mouse, Linear Tracking.
wait_for_line '^unit connected' > /dev/null
wait_for_line '^strip settingsButton at ' > /dev/null
click_until_line '^strip settingsButton at ' '^modal menu$' "$(next_line)" > /dev/null
xdotool key Down Down Return # the menu's second item, after "MIDI Settings..."
settings_window=$(wait_for_window '^Application Settings\.\.\.$')
read -r _ _ _ _ tx ty tw th <<< "$(wait_for_line '^preferences tab Mouse at ')"
after=$(next_line)
click_at "$tx" "$ty" "$tw" "$th"
read -r _ _ _ _ _ lx ly lw lh <<< "$(wait_for_line '^preferences button Linear Tracking at ' $after)"
screenshot "$settings_window" mouse_tab
click_at "$lx" "$ly" "$lw" "$lh"
sleep 0.5
key_until_gone Escape "$settings_window" '^Application Settings\.\.\.$'

close_editor "$editor"

grep -q "\"defaultWorkspaceFolder\" val=\"$workspace\"" "$settings_file" || fail "The settings do not name the workspace"
grep -q '"mouseCircularMode" val="0"' "$settings_file" \
    || fail "Linear tracking was not saved: $(grep mouseCircularMode "$settings_file")"
echo "Workspace chosen at the first start, linear tracking chosen and saved; screenshots in $work"
