#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app) with parameter polling on; once the unit's preset is loaded the
# unit answers each request 100 ms late, so that a pass of requests over the amplifier's parameters takes seconds, and
# the amplifier's DRIVE knob is pressed and dragged round for three seconds while passes run (the load's, then the one
# that follows the edits while the knob is still held):
#  1. a click on the amplifier's cell selects it and starts a pass of parameter requests;
#  2. a second into the pass DRIVE is pressed and dragged: while the knob is held the unit is never asked for DRIVE,
#     the drag's values reach it (more than the press's one) and what the knob shows moves only with the pointer;
#  3. after the release the unit holds the value the knob shows, and it stays so once the unit has gone quiet;
#  4. the editor's close button ends the application cleanly.
# Screenshots of the page while held and after the release are kept in the work folder.
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands"
start_app --poll --watch-effect=106 --commands="$work/commands"

# The amplifier's (effect 106) requests for DRIVE (parameter 1): function 2, effect 106 as 6a 00, parameter 1 as
# 01 00, the value and the set byte (00 asks, 01 sets).
asks='^unit received f0 7d 00 00 03 02 6a 00 .. .. .. .. .. 00 '
drive_asks='^unit received f0 7d 00 00 03 02 6a 00 01 00 .. .. .. 00 '
drive_sets='^unit received f0 7d 00 00 03 02 6a 00 01 00 .. .. .. 01 '
count_from() { # first line, pattern: how many lines from there on match
    tail -n +"$1" "$work/app.log" | grep -c -e "$2" || true
}
count_between() { # first line, line after the last, pattern
    sed -n "$1,$(($2 - 1))p" "$work/app.log" | grep -c -e "$3" || true
}

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null
echo "--reply-delay=100" >> "$work/commands"
wait_for_line '^fault --reply-delay 100$' > /dev/null

# 1. Select the amplifier: its page is built and the pass begins.
after=$(next_line)
click_until_line '^cell 106 at ' '^grid shows effect 106$' $after > /dev/null
wait_for_line '^widget DISTORT_DRIVE Knob ' $after > /dev/null
read -r _ _ _ _ dx dy dw dh <<< "$(wait_for_line '^widget DISTORT_DRIVE dial at ' $after)"
wait_for_line "$asks" $after > /dev/null
end=$((SECONDS + e2e_wait_s))
while [ "$(count_from "$after" "$asks")" -lt 5 ]; do
    [ $SECONDS -lt $end ] || fail "The pass did not get five requests far"
    kill -0 $pid 2> /dev/null || fail "The editor ended"
    sleep 0.2
done
shown_before=$(last_line '^widget DISTORT_DRIVE shows ' | cut -d' ' -f4)

# 2. Press DRIVE right of the top of its dial and drag round clockwise, for three seconds.
cx=$((dx + dw / 2)) cy=$((dy + dh / 2)) radius=$(((dw < dh ? dw : dh) * 2 / 5))
[ "$radius" -ge 8 ] || fail "The dial of DRIVE is ${dw}x${dh}"
point() { # angle in degrees from the top, clockwise: "x y" on a circle round the dial's centre
    awk -v a="$1" -v x="$cx" -v y="$cy" -v d="$radius" \
        'BEGIN { r = a * 3.14159265 / 180; printf "%d %d", x + d * sin(r), y - d * cos(r) }'
}
read -r px py <<< "$(point 10)"
xdotool mousemove "$px" "$py"
round_trip
pressed=$(next_line)
xdotool mousedown 1
for angle in $(seq 14 4 130); do
    read -r px py <<< "$(point "$angle")"
    xdotool mousemove "$px" "$py"
    sleep 0.1
done
screen_shot held
released=$(next_line)
xdotool mouseup 1
# The app says when the press reached the knob: what it reports from there on is the drag's.
pressed=$(($(tail -n +"$pressed" "$work/app.log" | grep -n -m 1 '^mouse down left knobOverlay ' | cut -d: -f1) + pressed - 1))

# While held: no request for DRIVE, the drag's values went out, and the knob only moved with the pointer (upwards).
held_asks=$(count_between "$pressed" "$released" "$drive_asks")
held_sets=$(count_between "$pressed" "$released" "$drive_sets")
other_asks=$(count_between "$pressed" "$released" "$asks")
[ "$held_asks" -eq 0 ] || fail "The unit was asked for DRIVE $held_asks times while the knob was held"
[ "$held_sets" -ge 2 ] || fail "Only $held_sets of the drag's DRIVE values reached the unit while it was held"
# (The app reports what the knob shows on its own ticks: under load none may fall inside the hold.)
shown_held=$(sed -n "$pressed,$((released - 1))p" "$work/app.log" | grep '^widget DISTORT_DRIVE shows ' | cut -d' ' -f4 || true)
previous=-1
for value in $shown_held; do
    [ "$value" -ge "$previous" ] || fail "The held knob went back from $previous to $value: $(echo $shown_held)"
    previous=$value
done

# 3. After the release the unit holds what the knob shows, and still does once the unit has gone quiet.
knob_value() { last_line '^widget DISTORT_DRIVE shows ' | cut -d' ' -f4; }
unit_value() { last_line '^unit parameter 106 1 ' | cut -d' ' -f5; }
end=$((SECONDS + e2e_wait_s))
until [ -n "$(unit_value)" ] && [ "$(knob_value)" = "$(unit_value)" ]; do
    [ $SECONDS -lt $end ] || fail "The knob shows $(knob_value), the unit holds $(unit_value)"
    kill -0 $pid 2> /dev/null || fail "The editor ended"
    sleep 0.2
done
# "unit quiet" is said when the requests stop: under load the unit may have gone quiet while the knob was still held
# (the pass yields to it), so only requests after the release call for a new one.
wait_for_line '^mouse up left knobOverlay ' "$released" > /dev/null
up=$(($(tail -n +"$released" "$work/app.log" | grep -n -m 1 '^mouse up left knobOverlay ' | cut -d: -f1) + released - 1))
last_request=$(grep -n '^unit received ' "$work/app.log" | tail -n 1 | cut -d: -f1)
if [ "${last_request:-0}" -gt "$up" ]; then
    wait_for_line '^unit quiet$' "$last_request" > /dev/null
fi
[ "$(knob_value)" = "$(unit_value)" ] || fail "Once quiet the knob shows $(knob_value), the unit holds $(unit_value)"
[ "$(knob_value)" != "$shown_before" ] || fail "The drag did not move DRIVE from $shown_before"
screen_shot released
all_sets=$(count_from "$pressed" "$drive_sets")

# 4. The editor's own close button.
close_editor "$editor"
echo "DRIVE dragged for three seconds during polling passes: $other_asks other requests and $held_sets values of" \
    "DRIVE while held, no request for it; $all_sets values in all; the unit and the knob both at $(knob_value)" \
    "(from $shown_before)"
