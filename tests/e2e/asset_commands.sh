#!/usr/bin/env bash
# Starts the end-to-end editor with a scratch home folder whose workspace Presets folder holds three second-generation
# presets (cut from a bank made by the project's own encoder), then, in "Qor-Manage" (Ctrl+M):
#  1. a right click below the rows, "New" and "New Folder..." by the menu's keys, the name "A/B": the alert "Error"
#     and the prompt again; the name "AB": the folder exists;
#  2. a click on the first preset row, Ctrl+C and Ctrl+V: a numbered copy of that preset appears beside it;
#  3. the Delete key: the selected preset's file goes to the trash, nothing else changes;
#  4. the toolbar's "Actions" and "Source" buttons show the list's and the source's menus;
#  5. with the unit answering slowly, View > New View... > Qor-Fx BankA and its "Source" menu's "Download This Bank":
#     the footer's bar shows the whole bank as one bar with the preset count in its text ("Receiving preset n of
#     128"), never going back; the footer's Cancel stops the download half way, and no preset is asked for after it;
#  6. with the unit answering at once, the bank read whole ("Download This Bank" again), then sent back ("Upload This
#     Bank", its question answered with Return): "Sending preset n of 128" on one bar that never empties between
#     presets; Cancel stops it too.
# A picture of the screen is kept at each step ($work/*.png).
set -euo pipefail

app="$1"
work="$2"
make_bank="$3"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
presets="$workspace/QorEdit/Presets"
mkdir -p "$presets"

cut_presets "$presets" 3

E2E_VISIBLE_ONLY=1
: > "$work/commands"
start_editor --commands="$work/commands"
open_asset_manager

# Where the first row of the list is: "top left" of it, the list's rows being the runs of lines whose pixels are
# mostly the cells' bottom border colour 2A2D33 (less one row's height); empty while fewer than three rows show.
first_row() {
    manager=$(window_xwd "$manager" "$work/manager.xwd" '^Qor-Manage$')
    python3 - "$work/manager.xwd" << 'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
header_size = struct.unpack(">I", data[:4])[0]
w, h = struct.unpack(">II", data[16:24])
bpp, bpl = struct.unpack(">I", data[44:48])[0], struct.unpack(">I", data[48:52])[0]
colours = struct.unpack(">I", data[76:80])[0]
px = data[header_size + colours * 12:]
def border_xs(y):
    row = px[y * bpl:(y + 1) * bpl]
    return [x for x in range(0, w, 4) if tuple(row[x * bpp // 8:x * bpp // 8 + 3][::-1]) == (0x2A, 0x2D, 0x33)]
lines = [(y, xs) for y in range(40, h) for xs in [border_xs(y)] if len(xs) > 60]
print("%d %d %d" % (lines[0][0] - 19, lines[0][1][0], len(lines)) if len(lines) >= 3 else "")
PY
}
wait_for_rows() { # count: waits until the list shows that many rows
    local shown="" want=$1
    wait_until "$e2e_wait_s" 'shown=$(first_row); [ "${shown##* }" = "$want" ]' \
        || fail "The list shows ${shown##* } rows, not $want"
}

# A file being written is a hidden temporary one until it is complete: only the others count.
count_presets() { find "$presets" -maxdepth 1 -name '[!.]*.syx' | wc -l; }

wait_until() { # seconds, condition
    local limit=$(($1 * 5))
    shift
    for _ in $(seq 1 "$limit"); do
        eval "$@" && return 0
        sleep 0.2
    done
    return 1
}

where=""
wait_until "$e2e_wait_s" 'where=$(first_row); [ -n "$where" ]' || fail "The list shows no rows"
read -r top left _ <<< "$where"
geometry "$manager"
row_x=$((X + left + 140))
row_y=$((Y + top + 10))

# 1. A new folder from the list's menu (nothing is on the clipboard, so "Paste" is greyed and the first entry the
#    Down key reaches is "New"; Right opens it at "New Folder...").
xdotool mousemove "$row_x" $((row_y + 3 * 20 + 120)) click 3
wait_until "$e2e_wait_s" '[ -n "$(menus)" ]' || fail "The list's menu did not open"
screen_shot 1-list-menu
xdotool key Down Right Return
type_name() { # the text typed into the name prompt's field, which a click gives the keys, then Return
    local prompt
    prompt=$(wait_for_window '^New Folder Name...$')
    geometry "$prompt"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2 + 5)) click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 50 "$1"
    xdotool key Return
}
type_name "A/B"
wait_for_window '^Error$' > /dev/null
screen_shot 2-refused-name
xdotool key Return
wait_until "$e2e_wait_s" '[ -z "$(find_window "^Error$")" ]' || fail "The alert did not close"
type_name "AB"
wait_until "$e2e_wait_s" '[ -d "$presets/AB" ]' || fail "The folder AB was not made: $(ls "$presets")"
[ ! -e "$presets/A" ] || fail "The name A/B made a folder A"
# The folder sorts first (by name, and before the files): the presets' rows start one row lower, once it shows.
wait_for_rows 4
row_y=$((row_y + 20))
xdotool windowfocus "$manager" # the closed prompt had the keys
sleep 0.3

# 2. Copy and paste the first preset: a numbered copy with the same bytes appears in the folder.
xdotool mousemove "$row_x" "$row_y" click 1
sleep 0.5
xdotool key ctrl+c
sleep 0.5
xdotool key ctrl+v
wait_until "$e2e_wait_s" '[ "$(count_presets)" = 4 ]' || fail "No copy appeared after Ctrl+C and Ctrl+V ($(ls "$presets"))"
copy=$(find "$presets" -maxdepth 1 -name '*(2).syx' | head -n 1)
[ -n "$copy" ] || fail "The copy is not numbered: $(ls "$presets")"
original="$presets/$(basename "$copy" | sed 's/(2)//')"
cmp -s "$copy" "$original" || fail "The copy $(basename "$copy") differs from $(basename "$original")"
wait_for_rows 5
screen_shot 3-pasted

# 3. Delete the selected preset: its file goes to the trash.
xdotool mousemove "$row_x" "$row_y" click 1
sleep 0.5
xdotool key Delete
wait_until "$e2e_wait_s" '[ "$(count_presets)" = 3 ]' || fail "Delete left $(count_presets) presets"
# One key press deletes once: a second delete of the same selection would find its file gone (and in a bank
# clear the next slot), and say so in an alert. The list shows the folder and three presets once the delete is over;
# the menus below come later still, and the alert is looked for again after them.
wait_for_rows 4
deleted_once() {
    [ -z "$(find_window '^Not everything was deleted$')" ] \
        || { screen_shot 4-deleted; fail "Delete deleted twice: an alert says not everything was deleted"; }
}
deleted_once
[ -n "$(ls "$HOME/.local/share/Trash/files" 2> /dev/null)" ] || fail "The deleted file is not in the trash"
screen_shot 4-deleted

# 4. The toolbar's "Actions" button (above the list, right of File, Edit and View) shows the list's menu.
xdotool mousemove $((row_x + 126)) $((row_y - 66)) click 1
wait_until "$e2e_wait_s" '[ -n "$(menus)" ]' || fail "The Actions button showed no menu"
screen_shot 5-actions-menu
xdotool key Escape
wait_until "$e2e_wait_s" '[ -z "$(menus)" ]' || fail "Escape left the Actions menu on the screen"
# ... and its "Source" button beside it the menu of the source the list shows.
xdotool mousemove $((row_x + 181)) $((row_y - 66)) click 1
wait_until "$e2e_wait_s" '[ -n "$(menus)" ]' || fail "The Source button showed no menu"
screen_shot 6-source-menu
xdotool key Escape
wait_until "$e2e_wait_s" '[ -z "$(menus)" ]' || fail "Escape left the Source menu on the screen"
deleted_once

# 5. Bank A of the unit in a new view, read from a unit that answers each request 60 ms late.
progress_values() { # first line, text pattern: the bar's values (thousandths) of the lines with such a text, in order
    tail -n +"$1" "$work/app.log" | grep "^view 1 progress [0-9]* $2" | awk '{print $4}'
}
never_back() { # values, one a line: true when none is below the one before
    awk 'NR > 1 && $1 < last { exit 1 } { last = $1 }'
}
echo "--reply-delay=60" >> "$work/commands"
wait_for_line '^fault --reply-delay' > /dev/null
after=$(next_line)
xdotool windowactivate "$manager" 2> /dev/null || true
click_on "manager button View"
wait_for_line '^modal ' "$after" > /dev/null
xdotool key --delay 150 Down Right Return # New View... > Qor-Fx BankA, the submenu's first place
wait_for_line '^view 1 list .* source .*/QorFx/BankA/\?$' "$after" > /dev/null
wait_for_line '^view 1 toolbar NODE_MENU_BUTTON at [0-9]' "$after" > /dev/null
wait_until "$e2e_wait_s" '[ -z "$(menus)" ]' || fail "The View menu stayed open"
screen_shot 7-bank-view

after=$(next_line)
click_on "view 1 toolbar NODE_MENU_BUTTON"
wait_until "$e2e_wait_s" '[ -n "$(menus)" ]' || fail "The Source button showed no menu"
screen_shot 8-bank-source-menu
xdotool key --delay 150 Down Down Down Return # Open, Open in a New View, Download This Bank
# The bar is reported as the app polls it: a preset may come and go between two reports.
wait_for_line '^view 1 progress [0-9]* Receiving preset \([3-9]\|[1-9][0-9]\) of 128 ' "$after" > /dev/null
wait_for_line '^view 1 progress [0-9]* Receiving preset \([89]\|[1-9][0-9]\) of 128 ' "$after" > /dev/null
screen_shot 9-download-progress
values=$(progress_values "$after" "Receiving preset")
echo "$values" | never_back || fail "The download's bar went back: $(echo $values)"
[ "$(echo "$values" | tail -n 1)" -ge 50 ] || fail "Eight presets into the bank the bar shows $(echo "$values" | tail -n 1)/1000"

# Cancel half way: the bar leaves the bank's count, and the unit is asked for no further preset.
cancelled=$(next_line)
click_on "view 1 cancel"
wait_for_line '^view 1 progress [0-9]* [0-9]*%$' "$cancelled" > /dev/null
wait_for_line '^unit quiet$' "$cancelled" > /dev/null
quiet=$(next_line)
round_trip
sleep 1
round_trip
# (A preset is asked for with function 03; the editor's own status polls may go on.)
if tail -n +"$quiet" "$work/app.log" | grep -q -e '^unit received f0 7d 00 00 03 03 ' -e '^view 1 progress [0-9]* Receiving'; then
    fail "The download went on after Cancel"
fi
screen_shot 10-download-cancelled
downloaded=$(echo "$values" | wc -l)

# 6. The bank read whole from a unit that answers at once (an upload sends only the presets read from the unit: a
#    download cancelled half way keeps none of the bank), then sent back: one bar for the whole bank that never
#    empties between presets, then Cancel.
echo "--reply-delay=0" >> "$work/commands"
round_trip
after=$(next_line)
click_on "view 1 toolbar NODE_MENU_BUTTON"
wait_until "$e2e_wait_s" '[ -n "$(menus)" ]' || fail "The Source button showed no menu"
xdotool key --delay 150 Down Down Down Return # Download This Bank
wait_for_line '^view 1 progress [0-9]* Receiving preset 1[0-2][0-9] of 128 ' "$after" > /dev/null
read_whole=$(next_line)
wait_for_line '^unit quiet$' "$read_whole" > /dev/null
screen_shot 11-bank-read

after=$(next_line)
click_on "view 1 toolbar NODE_MENU_BUTTON"
wait_until "$e2e_wait_s" '[ -n "$(menus)" ]' || fail "The Source button showed no menu"
xdotool key --delay 150 Down Down Down Down Return # ... Download This Bank, Upload This Bank
# A whole bank goes to the unit only once the user says so.
question=$(wait_for_window '^Upload Bank to the Qor-Fx')
timeout 10 xdotool windowfocus --sync "$question" key Return 2> /dev/null || xdotool key Return
wait_for_line '^view 1 progress [0-9]* Sending preset \([3-9]\|[1-9][0-9]\) of 128 ' "$after" > /dev/null
screen_shot 12-upload-progress
values=$(progress_values "$after" "Sending preset")
echo "$values" | never_back || fail "The upload's bar went back (it fills and empties per preset): $(echo $values)"
[ "$(echo "$values" | tail -n 1)" -ge 15 ] || fail "Two presets into the bank the bar shows $(echo "$values" | tail -n 1)/1000"
sent=$(tail -n +"$after" "$work/app.log" | grep -c '^unit received f0 7d 00 00 03 77 ' || true)
[ "$sent" -ge 2 ] || fail "The upload's bar moved, but the unit received $sent presets"
cancelled=$(next_line)
click_on "view 1 cancel"
wait_for_line '^view 1 progress [0-9]* [0-9]*%$' "$cancelled" > /dev/null
wait_for_line '^unit quiet$' "$cancelled" > /dev/null
screen_shot 13-upload-cancelled

echo "AssetCommandsE2E: New Folder refused A/B and made AB, Ctrl+C and Ctrl+V made the numbered copy $(basename "$copy"), Delete put a preset in the trash, bank A's download showed one bar over $downloaded steps with the preset count and stopped on Cancel, the bank read whole and sent back showed one bar with the preset count and stopped on Cancel too"
