#!/usr/bin/env bash
# Starts the built editor with a scratch home folder whose workspace Presets folder holds 40 second-generation presets
# (cut from a bank made by the project's own encoder) and one sub-folder, then:
#  1. Ctrl+M opens "Qor-Manage", whose list shows the 41 entries;
#  2. a preset row dragged onto the folder's row moves the preset's file into the folder;
#  3. a click on the list's "Name" header reverses the order: the picture of the list changes.
set -euo pipefail

app="$1"
work="$2"
make_bank="$3"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
presets="$HOME/Documents/Corvane Audio/Workspace/QorEdit/Presets"
mkdir -p "$presets/Live Set"

"$make_bank" "$work/bank.syx" || fail "The bank file could not be made"
python3 - "$work/bank.syx" "$presets" << 'PY' || fail "The presets could not be cut from the bank"
import os, sys
data = open(sys.argv[1], "rb").read()
size = 6487
for i in range(40):
    with open(os.path.join(sys.argv[2], "Preset %02d.syx" % (i + 1)), "wb") as f:
        f.write(data[i * size:(i + 1) * size])
PY
[ "$(ls "$presets" | wc -l)" = 41 ] || fail "The Presets folder does not hold 40 presets and a folder"

E2E_VISIBLE_ONLY=1
"$app" > "$work/app.log" 2>&1 &
pid=$!
editor=$(wait_for_window '^Qor-Edit$')
sleep 2
eval "$(xdotool getwindowgeometry --shell "$editor")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool key ctrl+m
manager=$(wait_for_window '^Qor-Manage$')

# The picture of the window as an xwd file, and what the list shows in it: the checksum of its pixels below the title
# bar, the number of rows (each cell ends in the skin's bottom border colour 2A2D33) and the first row's top.
snap() { xwd -silent -id "$manager" -out "$work/manager.xwd"; }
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
    local rows=""
    for _ in $(seq 1 120); do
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
    sleep 1
}
for _ in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$manager")"
    [ "$Y" -le 40 ] || drag $((X + 300)) $((Y + 8)) 300 8                           # by the title bar to the top
    eval "$(xdotool getwindowgeometry --shell "$manager")"
    [ "$HEIGHT" -ge 940 ] || drag $((X + WIDTH / 2)) $((Y + HEIGHT - 2)) $((X + WIDTH / 2)) 995 # by the bottom border
    eval "$(xdotool getwindowgeometry --shell "$manager")"
    [ "$HEIGHT" -ge 940 ] && break
done
[ "$HEIGHT" -ge 940 ] || fail "Qor-Manage could not be made taller ($HEIGHT)"
wait_for_rows 41
settled_picture > /dev/null

# 2. The first preset row ("Slot 1", under the folder "Live Set" in name order) dragged onto the folder's row moves
#    its file into the folder.
first_row=$(picture first_row)
[ -n "$first_row" ] || fail "No rows found"
eval "$(xdotool getwindowgeometry --shell "$manager")"
name_x=$((X + 150 + 10 + 24 + 48 + 60)) # right of the source tree
drag "$name_x" $((Y + first_row + 20 + 10)) "$name_x" $((Y + first_row + 10))
for _ in $(seq 1 100); do
    [ -f "$presets/Live Set/Preset 01.syx" ] && break
    sleep 0.2
done
[ -f "$presets/Live Set/Preset 01.syx" ] || fail "The row dropped on the folder row did not move its file there"
[ ! -e "$presets/Preset 01.syx" ] || fail "The moved file is still in the Presets folder"
wait_for_rows 40
before=$(settled_picture)

# 3. A click on the "Name" header (the header lies just above the first row; "Name" follows the icon and slot columns)
#    reverses the order.
xdotool mousemove "$name_x" $((Y + first_row - 10)) click 1
changed=""
for _ in $(seq 1 60); do
    snap
    [ "$(picture checksum)" != "$before" ] && { changed=1; break; }
    sleep 0.5
done
[ -n "$changed" ] || fail "Clicking the Name header did not change the list"
wait_for_rows 40
echo "AssetListE2E: 41 rows shown, a row dropped on the folder row moved there, the Name header re-sorted the list"
