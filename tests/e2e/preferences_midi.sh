#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app) with a MIDI cable in place of the unit: what the editor sends on
# the unit's output comes back on the unit's input. Then, as a user checks a cable:
#  1. the control strip's settings menu, "MIDI Settings...", opens the "MIDI Settings" window;
#  2. its tab "DIAGNOSTIC", button "Test": the cable carries the test message (F0 7D 00 00 7F 00 F7), and the result
#     line reads "Loopback test passed.", compared with the reference picture;
#  3. Escape closes the window, and the editor's close button ends the application cleanly.
# A missing reference picture is written from the capture (look at it, then commit it) and fails the run.
set -euo pipefail

app="$1"
work="$2"
compare="$3"
reference="$(dirname "${BASH_SOURCE[0]}")/reference/preferences_loopback_passed.png"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands" # the app answers the walk's round trips through it
start_app --echo-unit --commands="$work/commands"

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^start-up recalls over$' > /dev/null
wait_for_line '^strip settingsButton at ' > /dev/null

# 1. The settings menu's first item is "MIDI Settings...".
after=$(next_line)
click_until_line '^strip settingsButton at ' '^modal menu$' $after > /dev/null
xdotool key Down Return
dialog=$(wait_for_window '^MIDI Settings$')
wait_for_line '^settings tab DIAGNOSTIC at ' $after > /dev/null

# 2. The diagnostic tab, then its Test button.
click_until_line '^settings tab DIAGNOSTIC at ' '^settings button TestLoopback at ' $after > /dev/null
sent=$(next_line)
click_until_line '^settings button TestLoopback at ' '^unit received f0 7d 00 00 7f 00 f7$' $sent > /dev/null
wait_for_line '^settings result Loopback test passed\.$' $sent > /dev/null
read -r _ _ _ _ lx ly lw lh <<< "$(last_line '^settings label result at ')"
geometry "$dialog"
capture_until_match "$dialog" "$work/settings.xwd" "$reference" "$((lx - X)),$((ly - Y)),$lw,$lh" "0,0,0,0" 24 \
    || fail "The result line does not read \"Loopback test passed.\" as expected (capture: $work/settings.xwd)"

# 3. Escape closes the settings, the close button the editor.
key_until_gone Escape "$dialog" '^MIDI Settings$'
close_editor "$editor"
echo "The loopback test passed over the cable standing for the unit's ports"
