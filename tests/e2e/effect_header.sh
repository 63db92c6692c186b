#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app: loopback MIDI ports, a virtual second-generation unit at the far
# end) with an effect library holding one entry of the first amplifier, "CRUNCH", and drives the effect header:
#  1. a click on the amplifier's cell shows its header with the X/Y button and the block-library menu;
#  2. a right-click on the X/Y button opens the X/Y menu; dismissed, it leaves the unit without a parameter, X/Y or
#     preset message;
#  3. the block-library menu offers "CRUNCH"; choosing it with the keyboard loads it into the block, and the edited
#     preset with the entry's settings reaches the unit;
#  4. the editor's close button ends the application cleanly.
# Captures of the editor's window at each step are left in the scratch folder (header.xwd, xy_menu.xwd,
# library_menu.xwd, loaded.xwd).
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

: > "$work/commands" # the app answers the walk's round trips through it
start_app --watch-effect=106 --library-entry --commands="$work/commands"

visible_header() { # role [first line]; prints "x y w h" of the header widget once it shows
    local line
    for _ in $(seq 1 150); do
        line=$(tail -n +"${2:-1}" "$work/app.log" | grep -e "^header $1 at " | tail -n 1 || true)
        if [ -n "$line" ]; then
            read -r _ _ _ x y w h <<< "$line"
            [ "$w" -gt 0 ] && { echo "$x $y $w $h"; return 0; }
        fi
        kill -0 $pid 2> /dev/null || fail "The editor ended before its $1 widget showed"
        sleep 0.2
    done
    fail "The header's $1 widget did not show"
}
# Requests of the unit from a line on that change the edited block or preset: parameter (02), X/Y set (11), preset
# upload (77, 78), global block (1b).
changes_since() { # first line
    tail -n +"$1" "$work/app.log" | grep -E '^unit received f0 7d 00 00 03 (02|11|77|78|1b) ' || true
}

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null
wait_for_line '^start-up recalls over' > /dev/null

# 1. Select the amplifier.
after=$(next_line)
click_until_line '^cell 106 at ' '^grid shows effect 106$' "$after" > /dev/null
read -r xx xy xw xh <<< "$(visible_header xy "$after")"
read -r lx ly lw lh <<< "$(visible_header library "$after")"
settled_shot "$editor" "$work/header.xwd"

# 2. Right-click the X/Y button: its menu opens; Escape dismisses it.
after=$(next_line)
xdotool mousemove $((xx + xw / 2)) $((xy + xh / 2)) click 3
wait_for_line '^modal ' "$after" > /dev/null
settled_shot "$editor" "$work/xy_menu.xwd"
xdotool key Escape
wait_for_line '^modal none' "$after" > /dev/null
xy_after=$after

# 3. Open the block-library menu on its field and choose the second item, "CRUNCH".
after=$(next_line)
xdotool mousemove $((lx + lw / 2)) $((ly + lh - 8)) click 1
wait_for_line '^modal ' "$after" > /dev/null
# Whatever the right-click set off reached the unit before the editor took this later click: nothing of it may lie
# between the right-click and this menu.
menu_line=$(awk -v from="$after" 'NR >= from && /^modal / { print NR; exit }' "$work/app.log")
sent=$(head -n $((menu_line - 1)) "$work/app.log" | tail -n +"$xy_after" \
    | grep -E '^unit received f0 7d 00 00 03 (02|11|77|78|1b) ' || true)
[ -z "$sent" ] || fail "A right-click on the X/Y button reached the unit: $sent"
echo "A right-click on the X/Y button opened its menu and sent nothing"
settled_shot "$editor" "$work/library_menu.xwd"
xdotool key Down Down Return
wait_for_line '^modal none' "$after" > /dev/null
wait_for_line '^unit received f0 7d 00 00 03 77 ' "$after" > /dev/null # the preset's start,
wait_for_line '^unit received f0 7d 00 00 03 79 ' "$after" > /dev/null # its end
wait_for_line '^widget DISTORT_DRIVE Knob ' "$after" > /dev/null          # and the block's page again
settled_shot "$editor" "$work/loaded.xwd"
echo "The library entry reached the unit: $(changes_since "$after" | wc -l) messages of the block and preset"

# 4. The editor's own close button.
close_editor "$editor"
echo "Opened the X/Y menu without a message to the unit and loaded a library entry into the amplifier"
