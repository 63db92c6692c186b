#!/usr/bin/env bash
# Starts the built editor under the current X display with a scratch home folder and works in its grid panel:
#  1. the panel shows the shipped skin's grid (its background colour fills the grid's area);
#  2. a click on the input button selects the input block: the button is drawn pressed, the screenshot differs;
#  3. the input button's context menu (right button) > Block > Save Block, confirmed with Return in the name dialog,
#     writes an effect file named after the input block into the workspace's effects folder;
#  4. a click selects the first cell and Ctrl+U makes it a shunt; the second cell's menu places the first effect of
#     the shipped configuration's first type there; the screen changes with each;
#  5. a cable dragged from the input button to the second cell's input jack joins the first two cells and changes
#     the screen, and Ctrl+Z brings the screen back as it was before the drag;
#  6. the editor's close button ends the application cleanly.
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
effects="$HOME/Documents/Corvane Audio/Workspace/QorEdit/Effects"
start_app

capture() { # window id, name
    window_xwd "$1" "$work/$2.xwd" > /dev/null
    [ -s "$work/$2.xwd" ] || fail "Screenshot $2 failed"
}

# Prints "left top right bottom" of the pixels of one colour (rrggbb) in a capture, or fails when there are fewer
# than a minimum count of them.
colour_box() { # capture, colour, minimum count
    python3 - "$1" "$2" "$3" << 'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
want = int(sys.argv[2], 16)
fields = struct.unpack(">25I", data[:100])
header, order, bpp, bpl, width, height = fields[0], fields[7], fields[11], fields[12], fields[4], fields[5]
masks, colours = fields[14:17], fields[19]
start = header + colours * 12
shifts = [(m & -m).bit_length() - 1 for m in masks]
count, box = 0, [width, height, -1, -1]
for y in range(height):
    row = start + y * bpl
    for x in range(width):
        v = int.from_bytes(data[row + x * 4:row + x * 4 + 4], "little" if order == 0 else "big")
        rgb = (((v & masks[0]) >> shifts[0]) << 16) | (((v & masks[1]) >> shifts[1]) << 8) | ((v & masks[2]) >> shifts[2])
        if rgb == want:
            count += 1
            box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
if count < int(sys.argv[3]):
    sys.exit("only %d pixels of %06x" % (count, want))
print(*box)
PY
}

changed_capture() { # window id, name, earlier name: captured again until the picture differs from the earlier one;
                    # false when the wait ends first
    local end=$((SECONDS + e2e_wait_s))
    until capture "$1" "$2" && ! cmp -s "$work/$3.xwd" "$work/$2.xwd"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.3
    done
}

editor=$(wait_for_window '^Qor-Edit$')

# 1. The grid area is drawn in the skin's grid background colour, once the splash (which lies over the editor and so
#    shows in its captures) has gone and the grid has laid itself out: the same box in two captures running.
wait_for_splash_gone
end=$((SECONDS + e2e_wait_s))
grid_box="" last_box=""
while :; do
    capture "$editor" start
    grid_box=$(colour_box "$work/start.xwd" 14161a 20000 2> /dev/null || true)
    [ -n "$grid_box" ] && [ "$grid_box" = "$last_box" ] && break
    last_box=$grid_box
    [ $SECONDS -lt $end ] || fail "The grid panel does not show the skin's grid (last box: ${grid_box:-none})"
    sleep 0.5
done
read -r left top right bottom <<< "$grid_box"
echo "Grid drawn at $left,$top .. $right,$bottom"

# 2. The input button sits on the grid's left edge, 16 pixels below its top, 184 pixels high.
input_x=$((left + 4))
input_y=$((top + 16 + 92))
xdotool mousemove --window "$editor" "$input_x" "$input_y" click 1
xdotool mousemove --window "$editor" $((left + 400)) $((top - 60))
changed_capture "$editor" input start || fail "Selecting the input block changed nothing on the screen"
end=$((SECONDS + e2e_wait_s))
until colour_box "$work/input.xwd" e08a1e 500 > /dev/null 2>&1; do
    [ $SECONDS -lt $end ] || fail "The input button is not drawn pressed"
    sleep 0.3
    capture "$editor" input
done

# 3. Save Block from the input button's menu.
# Popup menus take no keyboard focus on a bare X server: the items are chosen with the mouse. The menu opens at the
# mouse with its two submenus "Edit" and "Block", one item of 20 pixels each.
menu_count_is() { # test operator, count; waits until the number of menus on the screen compares so with the count
    local end=$((SECONDS + e2e_wait_s))
    until [ "$(menus | wc -l)" "$1" "$2" ]; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}
xdotool mousemove --window "$editor" "$input_x" "$input_y" click 3
menu_count_is -ge 1 || fail "The input button's menu did not open"
main_menu=$(menus | head -n 1)
geometry "$main_menu"
xdotool mousemove "$((X + 20))" "$((Y + 30))" # over Block: its submenu opens beside the menu
menu_count_is -ge 2 || fail "The Block submenu did not open"
block_menu=""
for id in $(menus); do
    [ "$id" = "$main_menu" ] && continue
    block_menu=$id
done
[ -n "$block_menu" ] || fail "The Block submenu did not open"
geometry "$block_menu"
xdotool mousemove "$((X + 20))" "$((Y + 10))"
sleep 0.5
xdotool click 1
dialog=$(wait_for_window '^Add Custom Effect\.\.\.$')
sleep 0.5
timeout 10 xdotool windowfocus --sync "$dialog" key Return 2> /dev/null || xdotool key Return
end=$((SECONDS + e2e_wait_s))
until [ -f "$effects/NoiseGate.syx" ] || [ $SECONDS -ge $end ]; do
    sleep 0.2
done
[ -f "$effects/NoiseGate.syx" ] || { ls -la "$effects" >&2 || true; fail "Save Block wrote no NoiseGate.syx"; }
size=$(stat -c %s "$effects/NoiseGate.syx")
[ "$size" -eq 2157 ] || fail "NoiseGate.syx holds $size bytes, not an effect file's 2157"

# 4. Cells, at the skin's metrics: bodies of 54 x 40 every 76 x 52 pixels from (30, 12) in the grid.
cell_x() { echo $((left + 30 + 76 * $1 + 27)); }
cell_y() { echo $((top + 12 + 52 * $1 + 20)); }
park_mouse() { xdotool mousemove --window "$editor" $((left + 400)) $((top - 60)); }

grid_differs() { # capture, capture: true when the grid's areas agree; prints how many of their pixels differ
    python3 - "$1" "$2" "$left" "$top" "$right" "$bottom" << 'PY'
import struct, sys
def pixels(name):
    data = open(name, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    return data, fields[0] + fields[19] * 12, fields[12]
(a, start, bpl), (b, _, _) = pixels(sys.argv[1]), pixels(sys.argv[2])
left, top, right, bottom = (int(v) for v in sys.argv[3:7])
differing = 0
for y in range(top, bottom + 1):
    row = start + y * bpl
    # Borders drawn at fractional places after an animation may round a few channels differently.
    differing += sum(1 for x in range(left, right + 1)
                     if max(abs(p - q) for p, q in zip(a[row + 4 * x:row + 4 * x + 3], b[row + 4 * x:row + 4 * x + 3])) > 24)
print("grid pixels differing: %d" % differing)
sys.exit(0 if differing == 0 else 1)
PY
}

settled_capture() { # window id, name: captured again until three captures a moment apart show the same grid
    # A closed menu's pixels stay on the screen until the editor repaints what it covered.
    local end=$((SECONDS + e2e_wait_s)) same=0
    capture "$1" "$2"
    until [ $same -ge 2 ]; do
        [ $SECONDS -lt $end ] || fail "The grid never settled for the capture $2"
        cp "$work/$2.xwd" "$work/$2.before.xwd"
        sleep 0.5
        capture "$1" "$2"
        if grid_differs "$work/$2.before.xwd" "$work/$2.xwd" > /dev/null; then same=$((same + 1)); else same=0; fi
    done
}

xdotool mousemove --window "$editor" "$(cell_x 0)" "$(cell_y 0)" click 1
sleep 0.5
xdotool key ctrl+u
park_mouse
changed_capture "$editor" shunt input || fail "Ctrl+U on the selected cell changed nothing on the screen"

# The cell menu, by keys: the items that can be chosen in an empty cell begin with Shunt and the Edit and Block
# submenus, then the submenu of the first effect type; its first instance is free.
xdotool mousemove --window "$editor" "$(cell_x 1)" "$(cell_y 0)" click 3
menu_count_is -ge 1 || fail "The cell menu did not open"
cell_menu=$(menus | head -n 1)
park_mouse
timeout 10 xdotool windowfocus --sync "$cell_menu" 2> /dev/null || true
xdotool key Down Down Down Down Right
# Return only once the type's submenu is open beside the menu: sooner, it would open the submenu, not choose.
menu_count_is -ge 2 || fail "The first effect type's submenu did not open"
xdotool key Return
menu_count_is -eq 0 || fail "The cell menu is still open"
timeout 10 xdotool windowfocus --sync "$editor" 2> /dev/null || true
park_mouse
settled_capture "$editor" placed
cmp -s "$work/shunt.xwd" "$work/placed.xwd" && fail "Placing an effect from the cell menu changed nothing on the screen"

# 5. A cable from the input button to the second cell's input jack (the jack's centre is 8 pixels left of the body):
#    the first cell of that row feeds the second.
jack_x=$((left + 30 + 76 - 8))
xdotool mousemove --window "$editor" "$input_x" "$(cell_y 0)"
sleep 0.3
xdotool mousedown 1
for step in $(seq 1 10); do
    xdotool mousemove --window "$editor" $((input_x + (jack_x - input_x) * step / 10)) "$(cell_y 0)"
    sleep 0.1
done
sleep 0.5
xdotool mouseup 1
park_mouse
changed_capture "$editor" cable placed || fail "Dragging a cable from the input button changed nothing on the screen"

xdotool key ctrl+z
park_mouse
# The grid's area (the toolbar beside it shows the redo tool enabled now) is as it was before the cable, once the
# grid has repainted: captured again until it is or the wait is over.
end=$((SECONDS + e2e_wait_s))
until capture "$editor" undone && grid_differs "$work/placed.xwd" "$work/undone.xwd" > "$work/undo.log"; do
    [ $SECONDS -lt $end ] || { cat "$work/undo.log" >&2; fail "Ctrl+Z did not bring back the grid from before the cable"; }
    sleep 0.5
done

# 6. The editor's close button ends the application.
close_editor "$editor"
echo "The grid shows, saves the input block, shunts and places blocks, draws a cable and undoes it"
