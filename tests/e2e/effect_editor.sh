#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app: loopback MIDI ports, a virtual second-generation unit at the far
# end) under the current X display with a scratch home folder and drives the effect editor:
#  1. the unit's preset holds the first amplifier block (effect 106) in a grid cell: a click on that cell selects it
#     and the grid shows the amplifier;
#  2. the effect editor band of the window matches the reference picture (title and values left out);
#  3. the first knob of the page, dragged upwards, sends its new value: the unit reports the changed parameter;
#  4. the editor's close button ends the application cleanly.
# A missing reference picture is written from the capture (look at it, then commit it) and fails the run.
set -euo pipefail

app="$1"
work="$2"
compare="$3"
reference="$(dirname "${BASH_SOURCE[0]}")/reference/effect_editor_amp.png"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands" # the app answers the walk's round trips through it
start_app --watch-effect=106 --commands="$work/commands"

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
read -r _ _ _ ex ey ew eh <<< "$(wait_for_line '^effect editor at ')"
wait_for_line '^cell 106 at ' > /dev/null

# 1. Click the amplifier's cell where the app last saw it.
after=$(next_line)
click_until_line '^cell 106 at ' '^grid shows effect 106$' $after > /dev/null
read -r _ knob _ kx ky kw kh <<< "$(wait_for_line '^widget [^ ]* Knob ' $after)"

# 2. The effect band (the panel's top 256 rows; the rest lies below the editor) against the reference, at the
#    editor's design size only, once the page has painted.
[ "$ew" -eq 1024 ] && [ "$eh" -ge 256 ] || fail "The effect editor is ${ew}x${eh} at ${ex},${ey}"
geometry "$editor"
# The title (the block's name) is left out: the page's pictures, widgets, tabs and header remain.
capture_until_match "$editor" "$work/editor.xwd" "$reference" "$((ex - X)),$((ey - Y))" "0,0,200,30" 24 \
    || { cat "$work/compare.log" >&2; fail "The effect band does not look as expected"; }

# 3. Drag the knob upwards by 60 pixels.
cx=$((kx + kw / 2)) cy=$((ky + kh / 2 - 10))
xdotool mousemove "$cx" "$cy"
sleep 0.3
xdotool mousedown 1
for i in $(seq 1 12); do
    xdotool mousemove "$cx" $((cy - 5 * i))
    sleep 0.05
done
xdotool mouseup 1
wait_for_line '^unit parameter 106 ' > /dev/null
echo "$(grep -m 1 '^unit parameter 106 ' "$work/app.log") after dragging $knob"

# 4. The editor's own close button.
close_editor "$editor"
echo "Selected the amplifier, matched its page and sent a knob's value to the unit"
