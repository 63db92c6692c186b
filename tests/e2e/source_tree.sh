#!/usr/bin/env bash
# Starts the built editor with a scratch workspace whose Presets folder holds three presets (cut from a bank made by
# the project's own encoder), then:
#  1. Ctrl+M opens "Qor-Manage", whose source tree shows the workspace's places and the computer (ten rows);
#  2. a click on "Banks" shows that empty folder, a click on "Presets" lists its three files again (the picture of the
#     window changes with each);
#  3. the computer node opened down to its drives lists "/" in the list when the drive is clicked;
#  4. a preset row dragged from the list onto "Banks", answered with Return, moves the file there.
set -euo pipefail

app="$1"
work="$2"
make_bank="$3"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
presets="$workspace/QorEdit/Presets"
banks="$workspace/QorEdit/Banks"
mkdir -p "$presets" "$banks"

cut_presets "$presets" 3

E2E_VISIBLE_ONLY=1
start_editor
open_asset_manager

# A window made again under another id (the framework re-adds a window to the desktop when its look changes) is found
# again by its title.
snap() {
    manager=$(window_xwd "$manager" "$work/manager.xwd" '^Qor-Manage$')
}
# What the window shows: checksum (of everything below the title bar), rows (list rows: each cell ends in the skin's
# bottom border colour 2A2D33), first_row (the first list row's top), tree_top (the first tree row's top), tree_rows
# TOP (how many 20-pixel tree rows from TOP down carry light text between x 40 and 150).
picture() {
    python3 - "$work/manager.xwd" "$@" << 'PY'
import hashlib, struct, sys
data = open(sys.argv[1], "rb").read()
header_size = struct.unpack(">I", data[:4])[0]
w, h = struct.unpack(">II", data[16:24])
bpp, bpl = struct.unpack(">I", data[44:48])[0], struct.unpack(">I", data[48:52])[0]
colours = struct.unpack(">I", data[76:80])[0]
px = data[header_size + colours * 12:]
def rgb(x, y):
    o = y * bpl + x * bpp // 8
    return tuple(px[o:o + 3][::-1])
what = sys.argv[2]
if what == "checksum":
    print(hashlib.sha1(px[bpl * 40:bpl * h]).hexdigest())
    sys.exit(0)
if what == "tree_top":
    # The first tree row's top: its caption's light text starts a few pixels below it.
    lit = [y for y in range(40, h) if any(min(rgb(x, y)) > 0xA8 for x in range(40, 150))]
    print(lit[0] - 6 if lit else "")
    sys.exit(0)
if what == "tree_rows":
    top = int(sys.argv[3])
    rows = 0
    while top + 20 * (rows + 1) <= h:
        y0 = top + 20 * rows
        light = sum(1 for y in range(y0, y0 + 20) for x in range(40, 150) if min(rgb(x, y)) > 0xA8)
        if light < 4:
            break
        rows += 1
    print(rows)
    sys.exit(0)
def share(y):
    return sum(1 for x in range(160, min(w, 700), 4) if rgb(x, y) == (0x2A, 0x2D, 0x33))
borders = [y for y in range(h) if share(y) > 60]
if what == "rows":
    print(len(borders))
else:
    print(borders[0] - 19 if borders else "")
PY
}

wait_for_rows() { # count
    local rows=""
    for _ in $(seq 1 120); do
        snap
        rows=$(picture rows)
        [ "$rows" = "$1" ] && return 0
        sleep 0.5
    done
    fail "The list shows $rows rows, not $1"
}
wait_for_more_rows_than() { # count
    local rows=""
    for _ in $(seq 1 120); do
        snap
        rows=$(picture rows)
        [ "$rows" -gt "$1" ] && return 0
        sleep 0.5
    done
    fail "The list shows $rows rows, not more than $1"
}
wait_for_tree_rows() { # count
    local rows=""
    for _ in $(seq 1 120); do
        snap
        rows=$(picture tree_rows "$top")
        [ "$rows" = "$1" ] && return 0
        sleep 0.5
    done
    fail "The tree shows $rows rows, not $1"
}
row_y() { echo $((Y + top + 20 * $1 + 10)); } # the middle of tree row N on the screen

# 1. The places: Qor-Edit open (Banks, Presets, Effects, Cabs), then Qor-Fx, Qor-Change, Keepers, Utilities, COMPUTER.
wait_for_rows 3
snap
first_row=$(picture first_row)
[ -n "$first_row" ] || fail "No list rows found"
top=$(picture tree_top) # the tree starts at the top of the view, beside the toolbars above the list
[ -n "$top" ] || fail "No tree rows found"
wait_for_tree_rows 10
geometry "$manager"

# 2. Banks shows its empty folder; Presets its three files.
before=$(picture checksum)
xdotool mousemove $((X + 70)) "$(row_y 1)" click 1
wait_for_rows 0
snap
[ "$(picture checksum)" != "$before" ] || fail "Clicking Banks did not change the window"
empty=$(picture checksum)
xdotool mousemove $((X + 70)) "$(row_y 2)" click 1
wait_for_rows 3
snap
[ "$(picture checksum)" != "$empty" ] || fail "Clicking Presets did not change the window"

# 3. The computer (row 9): its box opens it (Workspace, Desktop, Documents, Drives), the box of Drives (row 13) lists
#    the drives, the first being "/" (row 14); a click on it lists "/".
xdotool mousemove $((X + 10)) "$(row_y 9)" click 1
wait_for_tree_rows 14
xdotool mousemove $((X + 26)) "$(row_y 13)" click 1
for _ in $(seq 1 60); do
    snap
    [ "$(picture tree_rows "$top")" -ge 15 ] && break
    sleep 0.5
done
[ "$(picture tree_rows "$top")" -ge 15 ] || fail "The drives node listed no drive"
xdotool mousemove $((X + 80)) "$(row_y 14)" click 1
wait_for_more_rows_than 3
root_entries=$(ls / | wc -l)
echo "The list shows $(picture rows) rows for / ($root_entries entries)"

# 4. Back to Presets; its first row dragged onto Banks (row 1), the question answered with Return.
xdotool mousemove $((X + 70)) "$(row_y 2)" click 1
wait_for_rows 3
snap
first_row=$(picture first_row)
name_x=$((X + 150 + 10 + 24 + 48 + 60))
xdotool mousemove "$name_x" $((Y + first_row + 10))
sleep 0.5
xdotool mousedown 1
sleep 0.5
for i in $(seq 1 20); do
    xdotool mousemove $((name_x + (X + 70 - name_x) * i / 20)) $((Y + first_row + 10 + ($(row_y 1) - Y - first_row - 10) * i / 20))
    sleep 0.1
done
sleep 0.5
xdotool mouseup 1
question=$(wait_for_window 'Drag and Drop')
sleep 0.5
xdotool key Return
# The move writes the file in its new place first and then puts the old one away: wait for both.
end=$((SECONDS + e2e_wait_s))
while [ $SECONDS -lt $end ]; do
    [ -f "$banks/Preset 01.syx" ] && [ ! -e "$presets/Preset 01.syx" ] && break
    sleep 0.2
done
[ -f "$banks/Preset 01.syx" ] || fail "The row dropped on Banks did not move its file there"
[ ! -e "$presets/Preset 01.syx" ] || fail "The moved file is still in the Presets folder"
wait_for_rows 2
echo "SourceTreeE2E: the places shown, Banks and Presets shown by clicks, / listed from the drives, a preset dropped on Banks moved there"
