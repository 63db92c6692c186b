#!/usr/bin/env bash
# Starts the built editor with a scratch home folder whose workspace Presets folder holds 40 second-generation presets
# (cut from a bank made by the project's own encoder) and one sub-folder, then:
#  1. Ctrl+M opens "Qor-Manage", whose list shows the 41 entries;
#  2. a preset row dragged onto the folder's row moves the preset's file into the folder (a rename: nothing lands in
#     the trash); Ctrl+Z then puts the file back where it was;
#  3. a click on the list's "Name" header reverses the order: the picture of the list changes.
# Then the end-to-end editor, whose unit is a virtual one, with the same 40 presets and the folder and auditioning on
# a click:
#  4. View > New View... > Qor-Edit Presets opens a view of the folder with its 41 rows;
#  5. a single click on a preset row auditions it: the preset reaches the unit's edit buffer, the editor stays on its
#     preset; a double click opens the preset in the editor instead;
#  6. with the unit refusing every request, a click auditions nothing: the unit's edit buffer keeps its preset, the
#     editor still answers (a further click auditions another preset, refused too) and no alert stays open.
set -euo pipefail

app="$1"
work="$2"
make_bank="$3"
e2e_app="$4"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
presets="$HOME/Documents/Corvane Audio/Workspace/QorEdit/Presets"
mkdir -p "$presets/Live Set"

cut_presets "$presets" 40
[ "$(ls "$presets" | wc -l)" = 41 ] || fail "The Presets folder does not hold 40 presets and a folder"

E2E_VISIBLE_ONLY=1
start_editor
open_asset_manager

# The picture of the window as an xwd file, and what the list shows in it: the checksum of its pixels below the title
# bar, the number of rows (each cell ends in the skin's bottom border colour 2A2D33) and the first row's top.
# A window made again under another id (the framework re-adds a window to the desktop when its look changes) is
# found again by its title.
snap() {
    manager=$(window_xwd "$manager" "$work/manager.xwd" '^Qor-Manage$')
}
picture() { # what: checksum | rows | first_row
    python3 - "$work/manager.xwd" "$1" << 'PY'
import hashlib, struct, sys
data = open(sys.argv[1], "rb").read()
header_size = struct.unpack(">I", data[:4])[0]
w, h = struct.unpack(">II", data[16:24])
bpp, bpl = struct.unpack(">I", data[44:48])[0], struct.unpack(">I", data[48:52])[0]
colours = struct.unpack(">I", data[76:80])[0]
px = data[header_size + colours * 12:]
if sys.argv[2] == "checksum":
    print(hashlib.sha1(px[bpl * 40:bpl * h]).hexdigest())
    sys.exit(0)
def share(y, rgb):
    row = px[y * bpl:(y + 1) * bpl]
    return sum(1 for x in range(40, min(w, 600), 4) if tuple(row[x * bpp // 8:x * bpp // 8 + 3][::-1]) == rgb)
borders = [y for y in range(h) if share(y, (0x2A, 0x2D, 0x33)) > 60]
if sys.argv[2] == "rows":
    print(len(borders))
else:
    print(borders[0] - 19 if borders else "")
PY
}

wait_for_rows() { # count: waits until the list shows that many rows (a busy machine scans the folder slowly)
    local rows="" end=$((SECONDS + e2e_wait_s))
    while [ $SECONDS -lt $end ]; do
        snap
        rows=$(picture rows)
        [ "$rows" = "$1" ] && return 0
        sleep 0.5
    done
    cp "$work/manager.xwd" "$work/rows.xwd"
    fail "The list shows $rows rows, not $1"
}

settled_picture() { # waits until two pictures a second apart agree; prints the last checksum
    local last="" now=""
    for _ in $(seq 1 90); do
        snap
        now=$(picture checksum)
        [ "$now" = "$last" ] && { echo "$now"; return 0; }
        last=$now
        sleep 1
    done
    fail "The list never settled"
}

# 1. The rows: tall enough for every row, the list shows 41 of them (40 presets and the folder).
drag() { # from x y, to x y, in small steps a busy editor takes one by one
    xdotool mousemove "$1" "$2"
    sleep 0.5
    xdotool mousedown 1
    sleep 0.5
    for i in $(seq 1 20); do
        xdotool mousemove $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20))
        sleep 0.1
    done
    sleep 0.5
    xdotool mouseup 1
}
geometry_until() { # test on X Y WIDTH HEIGHT: true once the manager's geometry passes it, false after 20 s
    for _ in $(seq 1 100); do
        geometry "$manager"
        eval "$1" && return 0
        sleep 0.2
    done
    return 1
}
for _ in 1 2 3; do
    geometry "$manager"
    [ "$Y" -le 40 ] || { drag $((X + 300)) $((Y + 8)) 300 8; geometry_until '[ "$Y" -le 40 ]' || continue; } # by the title bar to the top
    [ "$HEIGHT" -ge 940 ] || { drag $((X + WIDTH / 2)) $((Y + HEIGHT - 2)) $((X + WIDTH / 2)) 995; geometry_until '[ "$HEIGHT" -ge 940 ]' || continue; } # by the bottom border
    break
done
geometry "$manager"
[ "$Y" -le 40 ] && [ "$HEIGHT" -ge 940 ] || fail "Qor-Manage could not be moved up and made taller ($Y, $HEIGHT)"
wait_for_rows 41
settled_picture > /dev/null

# 2. The first preset row ("Slot 1", under the folder "Live Set" in name order) dragged onto the folder's row moves
#    its file into the folder.
first_row=$(picture first_row)
[ -n "$first_row" ] || fail "No rows found"
geometry "$manager"
name_x=$((X + 150 + 10 + 24 + 48 + 60)) # right of the source tree
drag "$name_x" $((Y + first_row + 20 + 10)) "$name_x" $((Y + first_row + 10))
# The move writes the file in its new place first and then puts the old one away: wait for both.
end=$((SECONDS + e2e_wait_s))
until { [ -f "$presets/Live Set/Preset 01.syx" ] && [ ! -e "$presets/Preset 01.syx" ]; } || [ $SECONDS -ge $end ]; do
    sleep 0.2
done
[ -f "$presets/Live Set/Preset 01.syx" ] || fail "The row dropped on the folder row did not move its file there"
[ ! -e "$presets/Preset 01.syx" ] || fail "The moved file is still in the Presets folder"
wait_for_rows 40
trashed() { find "$HOME/.local/share/Trash/files" -mindepth 1 2> /dev/null | wc -l; }
[ "$(trashed)" = 0 ] || fail "The move left $(trashed) files in the trash"
cp "$work/manager.xwd" "$work/moved.xwd"

# Ctrl+Z right after the drop, as the user's hand comes off the mouse, takes the move back.
xdotool key ctrl+z
end=$((SECONDS + e2e_wait_s))
until { [ -f "$presets/Preset 01.syx" ] && [ ! -e "$presets/Live Set/Preset 01.syx" ]; } || [ $SECONDS -ge $end ]; do
    sleep 0.2
done
[ -f "$presets/Preset 01.syx" ] || fail "Ctrl+Z after the drop did not put the file back: $(ls "$presets")"
[ ! -e "$presets/Live Set/Preset 01.syx" ] || fail "Ctrl+Z left the moved file in the folder too"
wait_for_rows 41
[ "$(trashed)" = 0 ] || fail "The undone move left $(trashed) files in the trash"
cp "$work/manager.xwd" "$work/undone.xwd"
before=$(settled_picture)

# 3. A click on the "Name" header (the header lies just above the first row; "Name" follows the icon and slot columns)
#    reverses the order.
xdotool mousemove "$name_x" $((Y + first_row - 10)) click 1
changed=""
end=$((SECONDS + e2e_wait_s))
while [ $SECONDS -lt $end ]; do
    snap
    [ "$(picture checksum)" != "$before" ] && { changed=1; break; }
    sleep 0.5
done
[ -n "$changed" ] || fail "Clicking the Name header did not change the list"
wait_for_rows 41
cp "$work/manager.xwd" "$work/sorted.xwd"
echo "41 rows shown, a row dropped on the folder row moved there with nothing in the trash, Ctrl+Z put it back," \
    "the Name header re-sorted the list"

# The editor stopped (its quitting is not what this test looks at).
kill $pid 2> /dev/null || true
wait $pid 2> /dev/null || true
pid=""

# 4. The end-to-end editor with auditioning on a click; View > New View... > Qor-Edit Presets.
write_settings '<VALUE name="QMAutoAuditionOnClick" val="1"/>'
"$e2e_app" --commands="$work/commands" --received-log="$work/received.hex" > "$work/app.log" 2>&1 &
pid=$!
wait_for_line '^start-up recalls over$' > /dev/null
editor=$(wait_for_window '^Qor-Edit$')
after=$(next_line)
manager=$(open_manager "$editor")
read -r bx by bw bh <<< "$(wait_for_line '^manager button View at ' "$after" | awk '{print $5, $6, $7, $8}')"
xdotool windowactivate "$manager" 2> /dev/null || true
after=$(next_line)
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
wait_for_line '^modal ' "$after" > /dev/null
# The menu's first entry is "New View..."; Right opens it at "Qor-Fx BankA", "Qor-Edit Presets" is five further down.
xdotool key --delay 150 Down Right Down Down Down Down Down Return
wait_for_line '^modal none' "$after" > /dev/null
view=$(wait_for_line '^asset view Presets rows 41 at ' "$after")
read -r rx ry rw rh <<< "$(echo "$view" | awk '{print $7, $8, $9, $10}')"
[ "$rh" -gt 0 ] || fail "The new view's rows have no height: $view"
snap
cp "$work/manager.xwd" "$work/new_view.xwd"
echo "View > New View... > Qor-Edit Presets: a view of the Presets folder with 41 rows"

# The list's rows by name, from the view's report (the folder sorts first).
row_named() { # row number; prints the name the view reported for that row
    last_line "^asset view Presets row $1 " | cut -d' ' -f6-
}
row_y() { echo $((ry + $1 * rh + rh / 2)); }
row_x=$((rx + rw / 3))
first=$(row_named 1)
second=$(row_named 2)
third=$(row_named 3)
[ -n "$first" ] && [ -n "$second" ] && [ -n "$third" ] || fail "The view reported no preset rows"
editor_before=$(last_line '^editor preset ')

# 5. A single click auditions the preset on the unit; the editor keeps its preset.
after=$(next_line)
received_before=$(wc -l < "$work/received.hex")
xdotool mousemove "$row_x" "$(row_y 2)" click 1
wait_for_line '^unit received f0 7d 00 00 03 77 ' "$after" > /dev/null # the preset's start,
wait_for_line '^unit received f0 7d 00 00 03 79 ' "$after" > /dev/null # its end,
wait_for_line "^unit edit buffer $second\$" "$after" > /dev/null      # and the unit holds it
[ "$(last_line '^editor preset ')" = "$editor_before" ] || fail "A single click opened the preset in the editor"
# The preset as the unit received it, decoded from the whole messages: a start (function 77), 32 data messages (78)
# of 64 words in three 7-bit groups each, low group first, from byte 8, and an end (79) whose word from byte 6 is the
# exclusive OR of all the words; the name is in words 2 .. 33, one character a word, up to the first zero.
decoded=$(tail -n +"$((received_before + 1))" "$work/received.hex" | python3 -c '
import sys
messages = [bytes.fromhex(line) for line in sys.stdin.read().split("\n") if line.strip()]
start = next(i for i, m in enumerate(messages) if m[:6] == bytes.fromhex("f07d00000377"))
data, end = messages[start + 1:start + 33], messages[start + 33]
assert all(m[5] == 0x78 and len(m) == 202 and m[6] == 64 for m in data), "data messages"
assert end[5] == 0x79, "end message"
words = [m[8 + 3 * w] | m[9 + 3 * w] << 7 | m[10 + 3 * w] << 14 for m in data for w in range(64)]
check = 0
for w in words:
    check ^= w
assert check == end[6] | end[7] << 7 | end[8] << 14, "word checksum"
name = "".join(chr(w) for w in words[2:34]).split(chr(0))[0]
print(name.rstrip())
') || fail "The preset the unit received could not be decoded from $work/received.hex"
[ "$decoded" = "$second" ] || fail "The unit received the preset \"$decoded\", not \"$second\""
echo "A single click on \"$second\" auditioned it: the unit's edit buffer holds it"

# A double click opens the preset in the editor (which sends it to the unit once) instead of auditioning it.
after=$(next_line)
xdotool mousemove "$row_x" "$(row_y 3)" click --repeat 2 --delay 60 1
wait_for_line "^editor preset [0-9]* $third\$" "$after" > /dev/null
wait_for_line "^unit edit buffer $third\$" "$after" > /dev/null
sends=$(tail -n +"$after" "$work/app.log" | grep -c '^unit received f0 7d 00 00 03 77 ' || true)
[ "$sends" = 1 ] || fail "The double click sent the preset $sends times: opening it also auditioned it"
echo "A double click on \"$third\" opened it in the editor"

# 6. The unit refuses everything: a click auditions nothing, nothing hangs and no alert waits for an answer.
after=$(next_line)
echo "--busy" >> "$work/commands"
wait_for_line '^fault --busy' "$after" > /dev/null
buffer_before=$(last_line '^unit edit buffer ')
after=$(next_line)
xdotool mousemove "$row_x" "$(row_y 1)" click 1
wait_for_line '^unit received f0 7d 00 00 03 79 ' "$after" > /dev/null # the audition reached the unit, which refused it
[ "$(last_line '^unit edit buffer ')" = "$buffer_before" ] || fail "The refused audition changed the unit's preset"
# The editor still answers: another preset's click auditions it at once (refused again) and no alert is left open.
after=$(next_line)
xdotool mousemove "$row_x" "$(row_y 4)" click 1
wait_for_line '^unit received f0 7d 00 00 03 77 ' "$after" > /dev/null
wait_for_line '^unit received f0 7d 00 00 03 79 ' "$after" > /dev/null
[ "$(last_line '^unit edit buffer ')" = "$buffer_before" ] || fail "A refused audition changed the unit's preset"
modal=$(last_line '^modal ')
[ -z "$modal" ] || [ "$modal" = "modal none" ] || fail "An alert stays open after a refused audition: $modal"
snap
cp "$work/manager.xwd" "$work/refused.xwd"
echo "AssetListE2E: 41 rows in the first view and through View > New View...; a click auditioned \"$second\", a double click opened \"$third\", a busy unit kept its preset"
