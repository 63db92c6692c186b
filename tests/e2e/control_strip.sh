#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app: loopback MIDI ports, a virtual second-generation unit at the far
# end, the unit as the preset source) under the current X display with a scratch home folder and drives the control
# strip:
#  1. once the unit's first preset is loaded, a click on the strip's preset-up button asks the unit for its second
#     preset, and the preset display then matches the reference picture;
#  2. 120 typed into the tempo field and confirmed with Return reaches the unit as its tempo (effect 141,
#     parameter 32);
#  3. Help > About opens the about box, and Escape closes it again;
#  4. the editor's close button ends the application cleanly;
#  5. started on a first-generation unit of either model, the editor loads the unit's first preset with its name.
# A missing reference picture is written from the capture (look at it, then commit it) and fails the run.
set -euo pipefail

app="$1"
work="$2"
compare="$3"
reference="$(dirname "${BASH_SOURCE[0]}")/reference/control_strip_display.png"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
start_app --watch-effect=141

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null # the unit's first preset is loaded
wait_for_line '^strip preset 1$' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null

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

# 4. The editor's own close button.
close_editor "$editor"

# 5. A first-generation unit: its first preset reaches the editor with its name.
for model in 0 1; do
    start_editor --model=$model
    wait_for_line '^unit preset recalled' > /dev/null
    wait_for_line '^editor preset 1 AMP CELL$' > /dev/null
    close_editor "$editor"
done
echo "Stepped to the unit's second preset, matched the display, sent a typed tempo to the unit, opened and closed About"
echo "and loaded the named first preset of first-generation units"
