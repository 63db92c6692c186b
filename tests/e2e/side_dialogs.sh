#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app: loopback MIDI ports, a virtual second-generation unit at the far
# end) under the current X display with a scratch home folder and drives the strip's side roads:
#  1. the strip's tuner button opens the tuner panel below the strip and the window grows by the panel; a tuner
#     reading sent by the unit shows on it (the panel is compared with a reference picture); a second click closes it
#     and the window shrinks back;
#  2. a right-click on the tempo button opens the "Tempo..." dialog, and Return (its OK) sends the tempo to the unit
#     (effect 141, parameter 32);
#  3. Settings > "Update Firmware", by keys in the menu and in the editor's file chooser: a text file typed by its path
#     is refused with its reason and the unit receives nothing; a good firmware file (written by the app), picked
#     with the arrow keys in the chooser's list, reaches the unit whole and the unit's new version is reported;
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
start_app --watch-effect=141 --commands="$commands" --received-log="$work/received.hex"

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null # the unit's first preset is loaded
wait_for_line '^strip preset 1$' > /dev/null
# The editor's own requests after the load are over.
wait_for_line '^unit quiet$' "$(grep -n '^strip preset 1$' "$work/app.log" | head -n 1 | cut -d: -f1)" > /dev/null

click_at() { # line pattern of a strip widget, mouse button
    local _ _ x y w h
    read -r _ _ _ x y w h <<< "$(last_line "$1")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click "$2"
}

window_height() {
    geometry "$editor"
    echo "$HEIGHT"
}
height_until() { # test: waits until the window's height passes it ("[ <height> <test> ]"); prints the height
    local height end=$((SECONDS + e2e_wait_s))
    while height=$(window_height) && ! eval "[ $height $1 ]"; do
        [ $SECONDS -lt $end ] || break
        sleep 0.2
    done
    echo "$height"
}

# 1. The tuner opens below the strip, shows the unit's reading, and closes again.
closed_height=$(window_height)
after=$(next_line)
click_at '^strip tunerButton at ' 1
read -r _ _ _ tx ty tw th <<< "$(wait_for_line '^tuner shown at ' $after)"
[ "$tw" -gt 0 ] && [ "$th" -gt 0 ] || fail "The tuner panel is ${tw}x${th}"
# The panel reaches below the grid's top (the grid covers it); its shown band is 64 pixels at the window's zoom.
band=$((64 * tw / 1024))
open_height=$(height_until "-ge $((closed_height + band - 2))")
grown=$((open_height - closed_height))
[ $((grown - band)) -ge -2 ] && [ $((grown - band)) -le 2 ] \
    || fail "The window grew by $grown pixels for a tuner band of $band pixels"

after=$(next_line)
echo "--send-tuner=7,5,63" >> "$commands"
wait_for_line '^tuner shows E 6$' $after > /dev/null
geometry "$editor"
# The display paints the reading on its next tick.
capture_until_match "$editor" "$work/tuner.xwd" "$reference" "$((tx - X)),$((ty - Y))" "0,0,0,0" 24 \
    || { cat "$work/compare.log" >&2; fail "The tuner panel does not look as expected"; }

after=$(next_line)
click_at '^strip tunerButton at ' 1
wait_for_line '^tuner hidden$' $after > /dev/null
[ "$(height_until "-eq $closed_height")" -eq "$closed_height" ] || fail "The window did not shrink back when the tuner closed"

# 2. The tempo dialog: a right-click opens it, Return is its OK, which sends the tempo to the unit.
after=$(next_line)
click_at '^strip tempoButton at ' 3
wait_for_window '^Tempo\.\.\.$' > /dev/null
sleep 0.5
xdotool key Return
wait_for_line '^unit received f0 7d 00 00 03 02 0d 01 20 00 ' $after > /dev/null

# 3. The firmware update from a file. The settings menu's fifth item is "Update Firmware".
refused_file="$work/readme.txt"
echo "Not a firmware file." > "$refused_file"
firmware_folder="$work/firmware"
mkdir -p "$firmware_folder"
"$app" --write-firmware="$firmware_folder/good.syx" > /dev/null 2>&1 || fail "The app wrote no firmware file"
firmware_size=$(stat -c %s "$firmware_folder/good.syx")

capture_window() { # window id, name: a picture of the window in $work/<name>.png, to look at
    window_xwd "$1" "$work/$2.xwd" > /dev/null
    rm -f "$work/$2.png"
    "$compare" "$work/$2.xwd" "$work/$2.png" 0,0 0,0,0,0 0 2> /dev/null || true # no reference: writes the capture
}

open_firmware_chooser() { # prints the chooser's window id
    click_at '^strip settingsButton at ' 1
    local menu=""
    for _ in $(seq 1 50); do
        menu=$(menus | head -n 1)
        [ -n "$menu" ] && break
        sleep 0.2
    done
    [ -n "$menu" ] || fail "The settings menu did not open"
    timeout 10 xdotool windowfocus --sync "$menu" 2> /dev/null || true
    # MIDI, Application, Editor, GUI and Workspace Settings, Reset Window Size, Skins, Configs, Sync and Backup, Update
    # Firmware
    for key in Down Down Down Down Down Down Down Down Down Down Return; do
        xdotool key "$key"
        sleep 0.3
    done
    wait_for_window '^Select a Firmware File\.\.\.$'
}

# A refused file: its path typed into the chooser's name box, Return opens its folder, a second Return the file.
after=$(next_line)
chooser=$(open_firmware_chooser)
sleep 0.5
timeout 10 xdotool windowfocus --sync "$chooser" 2> /dev/null || true
xdotool type --delay 40 "$refused_file"
xdotool key Return
sleep 0.5
xdotool key Return
refusal=$(wait_for_line '^modal Updating Firmware\.\.\. : ' $after)
[[ "$refusal" == *"The firmware file was not sent."*" | "?* ]] || fail "The refusal gives no reason: $refusal"
sleep 0.5
capture_window "$(find_window '^Updating Firmware\.\.\.$')" firmware_refused
xdotool key Return
wait_for_line '^modal none$' $after > /dev/null
if tail -n +"$after" "$work/app.log" | grep -q '^unit firmware '; then
    fail "A refused firmware file reached the unit"
fi

# A good file: its folder typed with a final separator, then Shift+Tab into the list, Down to the file and Return.
after=$(next_line)
echo "--firmware-answer=new" >> "$commands"
wait_for_line '^fault --firmware-answer new$' $after > /dev/null
chooser=$(open_firmware_chooser)
sleep 0.5
timeout 10 xdotool windowfocus --sync "$chooser" 2> /dev/null || true
xdotool type --delay 40 "$firmware_folder/"
xdotool key Return
# The folder is read and its list painted: the chooser's picture stops changing.
settled_shot "$chooser" "$work/firmware_chooser.xwd"
capture_window "$chooser" firmware_chooser
xdotool key shift+Tab Down
sleep 0.3
xdotool key Return
wait_for_line '^modal Ready to send firmware\.\.\.' $after > /dev/null
sleep 0.5
xdotool key Return # Send
wait_for_line '^unit firmware ended$' $after > /dev/null
sent=$(tail -n +"$after" "$work/app.log" | grep '^unit firmware [0-9]* bytes$' | tail -n 1 | cut -d ' ' -f 3)
[ "$sent" = "$firmware_size" ] || fail "The unit received $sent bytes of the firmware file's $firmware_size"
success=$(wait_for_line '^modal Updating Firmware\.\.\. : ' $after)
[[ "$success" == *"Firmware Update Success!"* ]] || fail "The update did not report success: $success"
# The run as the unit received it, whole (written before the report that shows the success): its firmware messages
# (functions 125 .. 127) in order are the file's bytes.
python3 - "$work/received.hex" "$firmware_folder/good.syx" << 'PY' || fail "The firmware the unit received is not the file"
import sys
messages = [bytes.fromhex(line) for line in open(sys.argv[1]).read().split("\n") if line.strip()]
run = b"".join(m for m in messages if len(m) > 5 and m[0] == 0xF0 and m[5] in (125, 126, 127))
sys.exit(0 if run == open(sys.argv[2], "rb").read() else 1)
PY
sleep 0.5
capture_window "$(find_window '^Updating Firmware\.\.\.$')" firmware_success
xdotool key Return
wait_for_line '^modal none$' $after > /dev/null

# 4. The editor's own close button.
close_editor "$editor"
echo "Opened and closed the tuner with the unit's reading on it, sent a tempo from the tempo dialog, refused a text file as firmware and sent a firmware file whole"
