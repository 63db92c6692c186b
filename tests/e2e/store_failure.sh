#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app, the unit as the preset source), edits the unit's first preset and
# stores it back with Ctrl+S into a unit that does not take it:
#  1. a click on the amplifier's cell and a wheel notch on its first knob edit the preset: the EDIT light is on;
#  2. with the unit staged busy (it refuses every request), Ctrl+S sends the preset's image; the unit refuses it and
#     the editor says so in one box, "Preset not stored", closed with Return; the EDIT light stays on;
#  3. with the unit staged silent (it answers nothing more), Ctrl+S sends the image again; once the reply wait has
#     passed the editor says, once, that the unit did not confirm the store; the EDIT light stays on;
#  4. the editor's close button ends the application cleanly.
# The screen is kept as store-refused.png and store-unconfirmed.png with each box shown.
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands"
start_app --commands="$work/commands"

# A preset image sent to the unit starts with function 119 (77), its location byte after it: the first preset, 00 00.
image_sent='^unit received f0 7d 00 00 03 77 00 00 '

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null
wait_for_line '^editor preset 1 AMP CELL$' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null
read -r _ _ _ cx cy cw ch <<< "$(grep '^cell 106 at ' "$work/app.log" | tail -n 1)"

# 1. Select the amplifier and turn its first knob one notch: the preset is edited.
after=$(next_line)
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1
wait_for_line '^grid shows effect 106$' $after > /dev/null
read -r _ _ _ kx ky kw kh <<< "$(wait_for_line '^widget [^ ]* Knob ' $after)"
xdotool mousemove $((kx + kw / 2)) $((ky + kh / 2))
round_trip
xdotool click 4
wait_for_line '^unit received f0 7d 00 00 03 02 6a 00 .. .. .. .. .. 01 ' $after > /dev/null
round_trip
[ "$(last_line '^strip editLed ')" == "strip editLed 1" ] || fail "The EDIT light is not on after the edit"

# Ctrl+S in the editor's window, given again only while no image reached the unit (a key the editor was too busy to
# take is lost; a second store of a taken key would be a second image).
store_with_ctrl_s() { # first line; waits until the preset's image has reached the unit
    local end=$((SECONDS + e2e_wait_s))
    while :; do
        timeout 10 xdotool windowactivate --sync "$editor" 2> /dev/null \
            || timeout 10 xdotool windowfocus --sync "$editor" 2> /dev/null || true
        # A click on the amplifier's cell (selected already) puts the keyboard into the editor after a closed box.
        xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1
        round_trip
        xdotool key ctrl+s
        for _ in $(seq 1 50); do
            tail -n +"$1" "$work/app.log" | grep -q -e "$image_sent" && return 0
            kill -0 $pid 2> /dev/null || fail "The editor ended before Ctrl+S stored the preset"
            sleep 0.2
        done
        [ $SECONDS -lt $end ] || fail "Ctrl+S sent no image to the unit after $e2e_wait_s s"
    done
}

# One box over the editor, with the unit's refusal or silence, closed with Return; the EDIT light still on.
expect_one_box() { # first line, expected text, screenshot name
    local box
    box=$(wait_for_line '^modal Preset not stored : ' "$1")
    [[ "$box" == *"$2"* ]] || fail "The box did not say \"$2\": $box"
    [[ "$box" == *"The preset stays marked as edited"* ]] || fail "The box did not say the preset stays edited: $box"
    screen_shot "$3"
    xdotool key Return
    wait_for_line '^modal none$' "$1" > /dev/null
    round_trip
    [ "$(tail -n +"$1" "$work/app.log" | grep -c '^modal Preset not stored')" -eq 1 ] || fail "More than one box"
    [ "$(last_line '^strip editLed ')" == "strip editLed 1" ] || fail "The EDIT light went out after $3"
}

# 2. A busy unit refuses the store.
echo "--busy" >> "$work/commands"
wait_for_line '^fault --busy' > /dev/null
refused=$(next_line)
store_with_ctrl_s $refused
expect_one_box $refused "The unit refused to store the preset" store-refused

# 3. A silent unit never answers the store: the box comes once the reply wait has passed.
echo "--stop-after=0" >> "$work/commands"
wait_for_line '^fault --stop-after 0$' > /dev/null
silent=$(next_line)
store_with_ctrl_s $silent
expect_one_box $silent "The unit did not confirm that it stored the preset" store-unconfirmed
[ "$(tail -n +"$refused" "$work/app.log" | grep -c '^strip editLed 0$')" -eq 0 ] || fail "The EDIT light went out"

# 4. The editor's own close button.
close_editor "$editor"
echo "A store refused by a busy unit and one a silent unit never confirmed were each reported once; the preset stayed edited"
