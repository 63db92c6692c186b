#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app: loopback MIDI ports, a virtual second-generation unit at the far
# end, the unit as the preset source) under the current X display with a scratch home folder and drives the control
# strip:
#  1. once the unit's first preset is loaded, a click on the strip's preset-up button asks the unit for its second
#     preset, and the preset display then matches the reference picture;
#  2. 120 typed into the tempo field and confirmed with Return reaches the unit as its tempo (effect 141,
#     parameter 32);
#  3. Help > About opens the about box, and Escape closes it again;
#  4. AMP 2 placed from an empty cell's menu shows in the preset display ("AMP 2 : TUBE PRE"), and once Ctrl+Z has
#     taken it off the grid the display reads "AMP 2 : (NOT USED)" again;
#  5. the editor's close button ends the application cleanly;
#  6. started on a first-generation unit of either model, the editor loads the unit's first preset with its name.
# Right after each start the EDIT light is out: the start-up's recall of the unit's preset is no edit of the user's.
# A missing reference picture is written from the capture (look at it, then commit it) and fails the run.
set -euo pipefail

app="$1"
work="$2"
compare="$3"
reference="$(dirname "${BASH_SOURCE[0]}")/reference/control_strip_display.png"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
start_app --watch-effect=141 --commands="$work/commands"

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null # the unit's first preset is loaded
wait_for_line '^strip preset 1$' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null

edit_light_out() { # after a start: once the app has come round a few times, the EDIT light is out
    round_trip
    [ "$(last_line '^strip editLed ')" == "strip editLed 0" ] || fail "The EDIT light is on after a plain start ($1)"
}
edit_light_out "model 3"

# 1. Preset up: the unit is asked for its second stored preset (bank 0, number 1), the strip shows it.
read -r _ _ _ ux uy uw uh <<< "$(last_line '^strip presetUpButton at ')"
after=$(next_line)
xdotool mousemove $((ux + uw / 2)) $((uy + uh / 2)) click 1
wait_for_line '^strip preset 2$' $after > /dev/null
wait_for_line '^unit received f0 7d 00 00 03 03 00 01 ' $after > /dev/null
wait_for_line '^editor preset 2 SECOND PRESET$' $after > /dev/null

# The display repaints with the recalled preset's name and amplifiers in its own time.
read -r _ _ _ dx dy dw dh <<< "$(last_line '^strip presetDisplay at ')"
[ "$dw" -gt 0 ] && [ "$dh" -gt 0 ] || fail "The preset display is ${dw}x${dh}"
geometry "$editor"
capture_until_match "$editor" "$work/editor.xwd" "$reference" "$((dx - X)),$((dy - Y))" "0,0,0,0" 24 || {
    cat "$work/compare.log" >&2
    fail "The preset display does not look as expected"
}

# 2. Type 120 into the tempo field and confirm it, once the field has the keyboard.
read -r _ _ _ tx ty tw th <<< "$(last_line '^strip tempoField at ')"
after=$(next_line)
xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
wait_for_line '^strip tempoField focus 1$' $after > /dev/null
# The old text goes whether or not Ctrl+A selected it: a tempo typed after it would make a number out of range.
xdotool key ctrl+a BackSpace End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 80 "120"
xdotool key Return
wait_for_line '^unit parameter 141 32 120$' $after > /dev/null

# 3. Help > About: the help menu's third item (Manual, Online..., About) chosen with the keys once the menu is up (it
# takes the keys while it runs), then Escape once the about box has the keyboard.
read -r _ _ _ hx hy hw hh <<< "$(last_line '^strip helpButton at ')"
after=$(next_line)
xdotool mousemove $((hx + hw / 2)) $((hy + hh / 2)) click 1
wait_for_line '^modal menu$' $after > /dev/null
xdotool key Down Down Down Return
about=$(wait_for_window '^About\.\.\.$')
wait_for_line '^keyboard About\.\.\.$' $after > /dev/null
after=$(next_line)
xdotool key Escape
wait_for_line '^modal none$' $after > /dev/null
wait_for_window_gone "$about" '^About\.\.\.$'

# 4. AMP 2 from the menu of the second row's second cell (empty), then Ctrl+Z.
read -r _ _ _ _ _ _ cx cy cw ch <<< "$(last_line '^grid cell 1 1 0 at ')"
[ -n "$ch" ] || fail "No empty cell in the second row's second place"
after=$(next_line)
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 3
wait_for_line '^menu item Amp at ' $after > /dev/null
click_on "menu item Amp"
wait_for_line '^menu item AMP 2 at ' $after > /dev/null
click_on "menu item AMP 2"
wait_for_line '^strip amp line AMP 2 : TUBE PRE$' $after > /dev/null
after=$(next_line)
timeout 10 xdotool windowfocus --sync "$editor" 2> /dev/null || true
xdotool key ctrl+z
wait_for_line '^strip amp line AMP 2 : (NOT USED)$' $after > /dev/null

# 5. The editor's own close button.
close_editor "$editor"

# 6. A first-generation unit: its first preset reaches the editor with its name.
for model in 0 1; do
    rm -f "$work/commands"
    start_editor --model=$model --commands="$work/commands"
    wait_for_line '^unit preset recalled' > /dev/null
    wait_for_line '^editor preset 1 AMP CELL$' > /dev/null
    wait_for_line '^start-up recalls over$' > /dev/null
    edit_light_out "model $model"
    close_editor "$editor"
done
echo "Stepped to the unit's second preset, matched the display, sent a typed tempo to the unit, opened and closed About,"
echo "saw a placed AMP 2 leave the preset display on Ctrl+Z"
echo "and loaded the named first preset of first-generation units; the EDIT light was out after every start"
