#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app, the unit as the preset source) and types locations the unit does
# not have into the "Save Preset..." dialog's number box:
#  1. the strip's Save As menu opens "Save Preset..." ("Save To New Location...") on the unit's first preset;
#  2. a name is typed, then for each of "999", "A200", "abc", "-1" and nothing: the number is typed and SAVE clicked
#     at once (no Return): the dialog stays open with the typed number and name and says which numbers the unit
#     has ("000 to 383"); no store reaches the unit and no other box appears. The screen is kept as
#     save-refused.png with the first refusal shown;
#  3. Escape closes the dialog; the editor's close button ends the application cleanly.
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands"
start_app --commands="$work/commands"

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^editor preset 1 AMP CELL$' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null

# 1. Save As > Save To New Location...
opened=$(next_line)
click_once_until_line '^strip saveAsButton at ' '^modal menu$' $opened > /dev/null
xdotool key Down Return
wait_for_line '^modal Save Preset\.\.\.$' $opened > /dev/null
read -r _ _ _ _ bx by bw bh <<< "$(wait_for_line '^save dialog numberBox at ' $opened)"
read -r _ _ _ _ sx sy sw sh <<< "$(wait_for_line '^save dialog saveButton at ' $opened)"
dialog=$(wait_for_window '^Save Preset\.\.\.$')
timeout 10 xdotool windowactivate --sync "$dialog" 2> /dev/null || timeout 10 xdotool windowfocus --sync "$dialog" 2> /dev/null || true

# 2. A name is typed first, into the name field (40 pixels below the number box).
xdotool mousemove $((bx + bw / 2)) $((by + 40 + bh / 2)) click 1
round_trip
xdotool key ctrl+a
xdotool type --delay 30 "My Lead"
wait_for_line '^save dialog name My Lead$' $opened > /dev/null

refusal="There is no such preset location! Type 000 to 383."
first=1
for typed in 999 A200 abc -1 ""; do
    tried=$(next_line)
    # A click on the box's text (left of its arrow) starts typing there; everything in it is replaced.
    xdotool mousemove $((bx + bw / 3)) $((by + bh / 2)) click 1
    round_trip
    xdotool key ctrl+a BackSpace
    [ -z "$typed" ] || xdotool type --delay 30 -- "$typed"
    round_trip
    # SAVE at once, without Return: the press on SAVE ends the typing.
    xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) click 1
    wait_for_line "^save dialog number *$typed\$" $tried > /dev/null
    round_trip
    [ "$(last_line '^modal ')" == "modal Save Preset..." ] || fail "\"$typed\": the dialog closed: $(last_line '^modal ')"
    [ "$(last_line '^save dialog message ')" == "save dialog message $refusal" ] \
        || fail "\"$typed\": the dialog says $(last_line '^save dialog message')"
    [ "$(last_line '^save dialog name ')" == "save dialog name My Lead" ] || fail "\"$typed\": the name was lost"
    if [ $first -eq 1 ]; then
        screen_shot save-refused
        first=0
    fi
done
if grep -q -e '^modal Preset not stored' -e 'There is no preset 0' "$work/app.log"; then
    fail "A store was tried: $(grep -e '^modal Preset not stored' -e 'There is no preset 0' "$work/app.log" | head -n 1)"
fi
if tail -n +"$opened" "$work/app.log" | grep -q -e '^unit received f0 7d 00 00 03 77 '; then
    fail "A preset was sent to the unit"
fi

# 3. Escape is CANCEL; then the editor's own close button.
closed=$(next_line)
xdotool key Escape
wait_for_line '^modal none$' $closed > /dev/null
close_editor "$editor"
echo "SAVE with an impossible location kept the dialog, the typed number and the name, and named 000 to 383"
