#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app: loopback MIDI ports, a virtual second-generation unit at the far
# end) under the current X display with a scratch home folder and drives the strip's side roads:
#  1. the strip's tuner button opens the tuner panel below the strip and the window grows by the panel; a tuner
#     reading sent by the unit shows on it (the panel is compared with a reference picture); a second click closes it
#     and the window shrinks back;
#  2. a right-click on the tempo button opens the "Tempo..." dialog, and Return (its OK) sends the tempo to the unit
#     (effect 141, parameter 32);
#  3. the editor's close button ends the application cleanly.
# A missing reference picture is written from the capture (look at it, then commit it) and fails the run.
set -euo pipefail

app="$1"
work="$2"
compare="$3"
reference="$(dirname "${BASH_SOURCE[0]}")/reference/side_dialogs_tuner.png"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
commands="$work/commands"
touch "$commands"
"$app" --watch-effect=141 --commands="$commands" > "$work/app.log" 2>&1 &
pid=$!

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null # the unit's first preset is loaded
wait_for_line '^strip preset 1$' > /dev/null
sleep 2 # the editor's own requests after the load

click_at() { # line pattern of a strip widget, mouse button
    local _ _ x y w h
    read -r _ _ _ x y w h <<< "$(last_line "$1")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click "$2"
}

window_height() {
    eval "$(xdotool getwindowgeometry --shell "$editor")"
    echo "$HEIGHT"
}

# 1. The tuner opens below the strip, shows the unit's reading, and closes again.
closed_height=$(window_height)
after=$(next_line)
click_at '^strip tunerButton at ' 1
read -r _ _ _ tx ty tw th <<< "$(wait_for_line '^tuner shown at ' $after)"
[ "$tw" -gt 0 ] && [ "$th" -gt 0 ] || fail "The tuner panel is ${tw}x${th}"
sleep 1
open_height=$(window_height)
# The panel reaches below the grid's top (the grid covers it); its shown band is 64 pixels at the window's zoom.
grown=$((open_height - closed_height))
band=$((64 * tw / 1024))
[ $((grown - band)) -ge -2 ] && [ $((grown - band)) -le 2 ] \
    || fail "The window grew by $grown pixels for a tuner band of $band pixels"

after=$(next_line)
echo "--send-tuner=7,5,63" >> "$commands"
wait_for_line '^tuner shows E 6$' $after > /dev/null
sleep 1 # the display's next tick has painted the reading
eval "$(xdotool getwindowgeometry --shell "$editor")"
xwd -silent -id "$editor" -out "$work/tuner.xwd"
"$compare" "$work/tuner.xwd" "$reference" "$((tx - X)),$((ty - Y))" "0,0,0,0" 24 \
    || fail "The tuner panel does not look as expected"

after=$(next_line)
click_at '^strip tunerButton at ' 1
wait_for_line '^tuner hidden$' $after > /dev/null
sleep 1
[ "$(window_height)" -eq "$closed_height" ] || fail "The window did not shrink back when the tuner closed"

# 2. The tempo dialog: a right-click opens it, Return is its OK, which sends the tempo to the unit.
after=$(next_line)
click_at '^strip tempoButton at ' 3
wait_for_window '^Tempo\.\.\.$' > /dev/null
sleep 0.5
xdotool key Return
wait_for_line '^unit received f0 7d 00 00 03 02 0d 01 20 00 ' $after > /dev/null

# 3. The editor's own close button.
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
wait_for_exit
echo "Opened and closed the tuner with the unit's reading on it and sent a tempo from the tempo dialog"
