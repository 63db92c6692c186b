#!/usr/bin/env bash
# Starts a copy of the built editor (its Configs, Profiles and Skins beside it, damaged one at a time) under the
# current X display with a scratch home folder; each start must say what is wrong in a "Failed to open file..." alert
# shown over the editor's window once that window is on the screen, and the editor must still draw its skin:
#  1. no profile for the unit model: the alert comes over the main window, drawn in the skin's look (compared with a
#     reference picture, the message's text left out), its icon whole inside the box, the long path of the missing
#     profile broken into lines within a readable width;
#  2. a configuration whose root element is wrong: the alert names the configuration file;
#  3. the skin's archive cut in half: the alert names the archive and the editor still draws the skin's pictures;
#  4. the asset manager's archive broken: the alert names that archive and the editor still draws its skin.
# A missing reference picture is written from the capture (look at it, then commit it) and fails the run.
set -euo pipefail

app="$1"
work="$2"
compare="$3"
reference="$(dirname "${BASH_SOURCE[0]}")/reference/startup_alert.png"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
# Deep enough that the missing profile's path is longer than a line of the alert.
install="$work/install/$(printf 'a_folder_with_a_long_name_%02d/' 1 2 3 4 5)editor"

fresh_install() {
    rm -rf "$install" "$HOME"
    mkdir -p "$install" "$HOME"
    write_settings # a workspace chosen already: the alert is the first window
    cp "$app" "$install/"
    for folder in Configs Profiles Skins; do
        cp -r "$(dirname "$app")/$folder" "$install/"
    done
}

# Starts the copy, waits for its alert and checks that the main window was on the screen first and that the alert
# lies over it; sets $alert to the alert's window id. The alert's text goes to the editor's output. It runs in this
# shell, never in a command substitution: $pid must name the copy here, for wait_for_exit and the exit trap.
start_until_alert() {
    "$install/$(basename "$app")" > "$work/app.log" 2>&1 &
    pid=$!
    local main
    alert=$(wait_for_window '^Failed to open file\.\.\.$')
    # The editor shows its start's messages once its own window is on the screen; a loaded machine can take a moment
    # to report that window as viewable, so it is waited for, and the alert must then lie over it.
    main=$(wait_for_window '^Qor-Edit$')
    geometry "$main"
    local mx=$X my=$Y mw=$WIDTH mh=$HEIGHT
    geometry "$alert"
    [ "$X" -ge "$mx" ] && [ "$Y" -ge "$my" ] && [ $((X + WIDTH)) -le $((mx + mw)) ] \
        && [ $((Y + HEIGHT)) -le $((my + mh)) ] || fail "The alert at $X,$Y is not over the editor at $mx,$my"
}

dismiss_and_close() { # alert id
    # A key sent before the alert has the keyboard is lost on a loaded machine: Return again while it stays.
    for _ in $(seq 1 10); do
        timeout 10 xdotool windowfocus --sync "$1" key Return 2> /dev/null || xdotool key Return
        window_gone_within "$1" '^Failed to open file' 5 && break
    done
    wait_for_window_gone "$1" '^Failed to open file'
    local main
    main=$(wait_for_window '^Qor-Edit$')
    # The editor reads nothing more at start once its window is up: a second alert would be logged by now.
    [ "$(grep -c '^Alert: ' "$work/app.log")" -eq 1 ] || fail "Another alert: $(alert_texts)"
    xdotool search --onlyvisible --name '^Failed to open file' > /dev/null 2>&1 && fail "Another alert: $(alert_texts)"
    window_xwd "$main" "$work/editor.xwd" '^Qor-Edit$' > /dev/null
    close_editor "$main"
}

alert_texts() {
    grep -A4 '^Alert: ' "$work/app.log" || true
}

# The editor draws its skin: the pictures that could be read give hundreds of colours, where an editor without a
# skin shows a few flat ones.
draws_skin() {
    python3 - "$work/editor.xwd" << 'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header, bpl, width, height, colours = fields[0], fields[12], fields[4], fields[5], fields[19]
start = header + colours * 12
seen = set()
for y in range(height):
    row = start + y * bpl
    for x in range(width):
        seen.add(data[row + x * 4:row + x * 4 + 3])
sys.exit(0 if len(seen) >= 200 else 1)
PY
}

# 1. No profile: the alert over the editor, in the skin's look.
fresh_install
rm -f "$install"/Profiles/Tavo/*.profile
start_until_alert
geometry "$alert"
# What stands right of the icon (the title, the profile's path, which differs from run to run, and the button row it
# pushes about) is left out: the frame's edge and the skin's warning icon, whole in the box's corner, stay. The alert
# paints in its own time: captured again until it matches.
capture_until_match "$alert" "$work/alert.xwd" "$reference" "0,0" "60,0,$((WIDTH - 60)),$HEIGHT" 24 || {
    cat "$work/compare.log" >&2
    fail "The alert does not look as expected"
}
alert_texts | grep -q 'Profiles' || fail "The alert does not name the profile: $(alert_texts)"
screen_shot profile_alert
[ "$WIDTH" -le 800 ] || fail "The alert is ${WIDTH} pixels wide: the path is not broken into lines"
dismiss_and_close "$alert"

# 2. A configuration with the wrong root element.
fresh_install
printf '<?xml version="1.0"?>\n<PROFILE name="not a configuration"/>\n' > "$install/Configs/Tavo/default.qorml"
start_until_alert
alert_texts | grep -q 'Configs/Tavo/default.qorml' || fail "The alert does not name the configuration: $(alert_texts)"
dismiss_and_close "$alert"

# 3. The skin's archive cut in half.
fresh_install
archive="$install/Skins/QE.zip"
truncate -s $(($(stat -c %s "$archive") / 2)) "$archive"
start_until_alert
alert_texts | grep -q 'Skins/QE.zip' || fail "The alert does not name the skin's archive: $(alert_texts)"
dismiss_and_close "$alert"
draws_skin || fail "The editor does not draw its skin after the cut archive"

# 4. The asset manager's archive broken.
fresh_install
printf 'this is no archive' > "$install/Skins/QM.zip"
start_until_alert
alert_texts | grep -q 'Skins/QM.zip' || fail "The alert does not name the asset manager's archive: $(alert_texts)"
alert_texts | grep -q 'QE.sqory' && fail "The alert names the skin document: $(alert_texts)"
dismiss_and_close "$alert"
draws_skin || fail "The editor does not draw its skin after the broken asset manager archive"

echo "Each damaged start said so over the editor's window and the editor drew its skin"
