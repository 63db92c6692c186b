#!/usr/bin/env bash
# Starts the built editor under the current X display with a scratch home folder and drives its window frame:
#  1. resizes the editor window by its right border: the height follows the fixed aspect ratio, the top stays;
#  2. Ctrl+M opens the asset manager window "Qor-Manage";
#  3. drags the editor window by its title bar onto the asset manager's panel: it docks (its own X window goes);
#  4. closes "Qor-Manage": the editor window comes back on the desktop at its own size, not the panel's;
#  5. the editor's title bar is drawn in the skin's main title-bar style: a pixel halfway along it lies between the
#     two colours of that style's gradient (active or inactive) in the asset manager's skin beside the editor;
#  6. docked, the editor's bar in the panel shows the status after the skin's icon, not under it (compared with a
#     reference picture; a missing one is written from the capture: look at it, then commit it).
set -euo pipefail

app="$1"
work="$2"
compare="$3"
dock_bar_reference="$(dirname "${BASH_SOURCE[0]}")/reference/window_frame_dock_bar.png"
skin_document="$(dirname "$app")/Skins/QM.sqory"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
start_app

wait_for_no_window() { # title pattern
    local end=$((SECONDS + e2e_wait_s))
    while [ $SECONDS -lt $end ]; do
        [ -z "$(find_window "$1")" ] && return 0
        sleep 0.2
    done
    fail "The window named $1 is still on the desktop after $e2e_wait_s s"
}

settled_geometry() { # window id: like geometry, once the window has stopped moving (a busy editor takes the queued
                     # moves of a drag long after the mouse was released)
    local last="" now="" same=0
    for _ in $(seq 1 300); do
        now=$(xdotool getwindowgeometry --shell "$1")
        if [ "$now" = "$last" ]; then
            same=$((same + 1))
            [ $same -ge 3 ] && break
        else
            same=0
        fi
        last=$now
        sleep 0.3
    done
    eval "$now"
}

drag() { # from x y, to x y: pressed, moved in small steps, released; slow enough for a busy machine, where the
          # editor takes each step in its own turn of the message loop
    local fx=$1 fy=$2 tx=$3 ty=$4 steps=20
    xdotool mousemove "$fx" "$fy"
    sleep 0.5
    xdotool mousedown 1
    sleep 0.5
    for i in $(seq 1 $steps); do
        xdotool mousemove $((fx + (tx - fx) * i / steps)) $((fy + (ty - fy) * i / steps))
        sleep 0.1
    done
    sleep 0.8
    xdotool mousemove "$tx" "$((ty + 1))"
    sleep 0.8
    xdotool mouseup 1
    sleep 1
}

editor=$(wait_for_window '^Qor-Edit$')
settled_geometry "$editor"
x0=$X y0=$Y w0=$WIDTH h0=$HEIGHT

# 1. Narrower by 300 pixels from the right border: the height shrinks in proportion. A press that a starting editor
# has not taken yet moves nothing: the drag is made again from the border while the width stays.
for attempt in 1 2 3 4 5; do
    drag $((X + WIDTH - 2)) $((Y + HEIGHT / 2)) $((x0 + w0 - 302)) $((y0 + h0 / 2))
    settled_geometry "$editor"
    [ "$WIDTH" -lt $((w0 - 200)) ] && break
done
[ "$WIDTH" -lt $((w0 - 200)) ] || fail "The border drag did not resize the window ($w0 -> $WIDTH)"
expected_height=$((h0 * WIDTH / w0))
diff=$((HEIGHT - expected_height))
[ ${diff#-} -le 12 ] || fail "The height did not follow the aspect: ${w0}x${h0} -> ${WIDTH}x${HEIGHT}, expected about $expected_height"
[ "$Y" -eq "$y0" ] || fail "The right border's drag moved the window's top: $y0 -> $Y"
x1=$X y1=$Y w1=$WIDTH h1=$HEIGHT

# 5. The title bar, sampled halfway along it, away from the title text and the buttons.
editor=$(window_xwd "$editor" "$work/editor.xwd" '^Qor-Edit$')
python3 - "$work/editor.xwd" $((w1 / 2)) 6 "$skin_document" << 'PY' || fail "The title bar is not drawn in the skin's main style"
import struct, sys
import xml.etree.ElementTree as ET
data = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
fields = struct.unpack(">25I", data[:100])
header_size, byte_order, bits_per_pixel, bytes_per_line = fields[0], fields[7], fields[11], fields[12]
masks, colours = fields[14:17], fields[19]
offset = header_size + colours * 12 + y * bytes_per_line + x * bits_per_pixel // 8
value = int.from_bytes(data[offset:offset + bits_per_pixel // 8], "little" if byte_order == 0 else "big")
pixel = [(value & m) >> ((m & -m).bit_length() - 1) for m in masks]

root = ET.parse(sys.argv[4]).getroot()
style_name = root.get("titlebar")
style = next(t for t in root.iter("TITLEBAR") if t.get("name") == style_name)
def rgb(argb):
    argb = "".join(c for c in argb if c in "0123456789abcdefABCDEF")[-6:]
    return [int(argb[i:i + 2], 16) for i in (0, 2, 4)]
for kind in ("gradientActive", "gradientInactive"):
    tokens = style.get(kind).split(",")
    first, second = rgb(tokens[0]), rgb(tokens[3])
    if all(min(a, b) - 2 <= p <= max(a, b) + 2 for p, a, b in zip(pixel, first, second)):
        print("title bar pixel %s lies in the %s gradient of style %s" % (pixel, kind, style_name))
        sys.exit(0)
print("title bar pixel %s is outside style %s's gradients" % (pixel, style_name), file=sys.stderr)
sys.exit(1)
PY

# 2. Ctrl+M in the editor.
xdotool mousemove $((x1 + w1 / 2)) $((y1 + h1 / 2)) click 1
sleep 0.3
xdotool key ctrl+m
manager=$(wait_for_window '^Qor-Manage$')
settled_geometry "$manager"
[ "$WIDTH" -ge 1000 ] || fail "Qor-Manage is ${WIDTH}x${HEIGHT}"

# Qor-Manage opens over the editor: move it down by its title bar so the editor's title bar shows.
drag $((X + 200)) $((Y + 8)) $((X + 200)) $((Y + 8 + 420))
settled_geometry "$manager"
mx=$X my=$Y mw=$WIDTH
geometry "$editor"
[ $((Y + 20)) -lt "$my" ] || fail "The editor's title bar is still covered (editor y $Y, Qor-Manage y $my)"

# 3. The editor by its title bar into the middle of the panel.
drag $((X + 150)) $((Y + 8)) $((mx + mw / 2)) $((my + 200))
wait_for_no_window '^Qor-Edit$'
kill -0 $pid 2> /dev/null || fail "The editor ended while docking"

# 6. The docked editor's bar in the panel: the status starts after the skin's icon, not under it. The panel lays the
# docked editor out and paints it in its own time: capture again until the bar matches or the wait is over.
# The panel shows its asset list in the first column; the docked editor takes the second, from the middle on.
capture_until_match "$manager" "$work/docked.xwd" "$dock_bar_reference" "$((mw / 2 + 4)),31" "0,0,0,0" 24 || {
    cat "$work/compare.log" >&2
    fail "The docked editor's bar does not look as expected (its status and icon)"
}

# 4. Closing Qor-Manage by its close button returns the editor window.
geometry "$manager"
xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
wait_for_no_window '^Qor-Manage$'
editor=$(wait_for_window '^Qor-Edit$')
sleep 0.5
geometry "$editor"
echo "Editor back at ${X},${Y} ${WIDTH}x${HEIGHT}"
dw=$((WIDTH - w1)) dh=$((HEIGHT - h1))
[ ${dw#-} -le 2 ] && [ ${dh#-} -le 2 ] || fail "The editor came back at ${WIDTH}x${HEIGHT}, not at its own ${w1}x${h1}"

# The editor's own close button ends the application.
xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
wait_for_exit
echo "Resized, opened Qor-Manage, docked and undocked the editor"
