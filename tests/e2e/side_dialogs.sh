#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app: loopback MIDI ports, a virtual second-generation unit at the far
# end) under the current X display with a scratch home folder and drives the strip's side roads:
#  1. the strip's tuner button opens the tuner panel below the strip and the window grows by the panel; a tuner
#     reading sent by the unit shows on it (the panel is compared with a reference picture); a second click closes it
#     and the window shrinks back;
#  2. a right-click on the tempo button opens the "Tempo..." dialog, and Return (its OK) sends the tempo to the unit
#     (effect 141, parameter 32);
#  3. Settings > Update Firmware with a file whose checksum is wrong is refused with its reason and puts no byte on
#     the wire; with a good file the whole file reaches the unit and "Firmware Update Success!" shows;
#  4. the editor's close button ends the application cleanly.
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
"$app" --watch-effect=141 --commands="$commands" --firmware-answer=new > "$work/app.log" 2>&1 &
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
grown=$((open_height - closed_height))
[ $((grown - th)) -ge -2 ] && [ $((grown - th)) -le 2 ] \
    || fail "The window grew by $grown pixels for a tuner panel $th pixels high"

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

# 3. Firmware files, made from the frame layout: a run of start, data and end messages, and the same run with one
#    checksum wrong.
python3 - "$work" << 'PY'
import sys
def frame(function, payload):
    b = [0xF0, 0x7D, 0x00, 0x00, 3, function] + payload
    s = 0
    for x in b:
        s ^= x
    return b + [s & 0x7F, 0xF7]
run = frame(125, [1, 2, 3]) + frame(126, [0x55] * 300) + frame(126, [0x2A] * 120) + frame(127, [0])
open(sys.argv[1] + "/good.syx", "wb").write(bytes(run))
bad = list(run)
bad[-2] ^= 1
open(sys.argv[1] + "/bad.syx", "wb").write(bytes(bad))
PY

choose_firmware() { # file
    click_at '^strip settingsButton at ' 1
    sleep 1
    # Reset Window Size..., Skins, Configs, Sync and Backup, Update Firmware
    xdotool key Down Down Down Down Down Return
    wait_for_window '^Select a Firmware File\.\.\.$' > /dev/null
    sleep 1
    xdotool type --delay 20 "$1"
    xdotool key Return
    sleep 0.5
    xdotool key Return
}

after=$(next_line)
choose_firmware "$work/bad.syx"
wait_for_line '^modal Updating Firmware\.\.\. : The firmware file was not sent\.' $after > /dev/null
sleep 0.5
xdotool key Return
wait_for_line '^modal none' $after > /dev/null
grep -q '^unit firmware [1-9]' "$work/app.log" && fail "A byte of the refused file reached the unit"
grep -e '^unit received f0 7d 00 00 03 7[def] ' "$work/app.log" && fail "A firmware message of the refused file reached the unit"

after=$(next_line)
choose_firmware "$work/good.syx"
wait_for_line '^modal Ready to send firmware\.\.\.' $after > /dev/null
sleep 0.5
xdotool key Return # Send
wait_for_line '^unit firmware ended$' $after > /dev/null
size=$(stat -c %s "$work/good.syx")
wait_for_line "^unit firmware $size bytes$" $after > /dev/null
# The unit programs itself, then the editor asks for its version: about 45 s, within the 90 s of a wait.
wait_for_line '^modal Updating Firmware\.\.\. : Firmware Update Success!$' $after > /dev/null
sleep 0.5
xdotool key Return

# 4. The editor's own close button.
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
wait_for_exit
echo "Opened and closed the tuner with the unit's reading on it, sent a tempo from the tempo dialog, refused a damaged firmware file and updated the unit from a good one"
