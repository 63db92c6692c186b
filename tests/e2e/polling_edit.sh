#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app) with parameter polling on; once the unit's preset is loaded the
# unit answers each request 100 ms late, so that a pass of requests over the amplifier's parameters takes about
# eleven seconds, and a knob is turned while that pass runs:
#  1. a click on the amplifier's cell selects it and starts a pass of parameter requests;
#  2. while the pass runs, each of two wheel notches on the page's first knob reaches the unit at once as exactly one
#     parameter message, and the pass goes on (or starts again) after them. "At once" is counted in the pass's own
#     requests, not in time: fewer than ten of them (a second of the pass) reach the unit between the turn and the
#     message, where a message queued behind the pass would follow all its remaining requests. The time each took
#     is printed, not checked: on a loaded machine the turn alone can take longer to reach the editor;
#  3. the editor's close button ends the application cleanly.
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands"
start_app --poll --commands="$work/commands"

now_ms() { date +%s%3N; }

# The amplifier's (effect 106) parameter requests and sets: function 2, effect 106 as 6a 00, then the parameter, the
# value and the set byte (00 asks, 01 sets).
asks='^unit received f0 7d 00 00 03 02 6a 00 .. .. .. .. .. 00 '
sets='^unit received f0 7d 00 00 03 02 6a 00 .. .. .. .. .. 01 '

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null
echo "--reply-delay=100" >> "$work/commands"
wait_for_line '^fault --reply-delay 100$' > /dev/null
read -r _ _ _ cx cy cw ch <<< "$(grep '^cell 106 at ' "$work/app.log" | tail -n 1)"

# 1. Select the amplifier: its page is built and the pass begins.
after=$(next_line)
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1
wait_for_line '^grid shows effect 106$' $after > /dev/null
read -r _ knob _ kx ky kw kh <<< "$(wait_for_line '^widget [^ ]* Knob ' $after)"
wait_for_line "$asks" $after > /dev/null
# A few replies into the pass: it runs for seconds more.
end=$((SECONDS + e2e_wait_s))
while [ "$(tail -n +"$after" "$work/app.log" | grep -c -e "$asks")" -lt 5 ]; do
    [ $SECONDS -lt $end ] || fail "The pass did not get five requests far"
    kill -0 $pid 2> /dev/null || fail "The editor ended"
    sleep 0.2
done
[ "$(tail -n +"$after" "$work/app.log" | grep -c -e "$sets")" -eq 0 ] || fail "A value was set before any edit"

# 2. Two wheel notches on the knob while the pass runs, the second once the first has arrived: each reaches the unit
#    at once (within the pass's next requests), once.
xdotool mousemove $((kx + kw / 2)) $((ky + kh / 2))
sleep 0.3
turned=$(next_line)
elapsed=""
for notch in 1 2; do
    from=$(next_line)
    start=$(now_ms)
    xdotool click 4
    wait_for_line "$sets" "$from" > /dev/null
    took=$(($(now_ms) - start))
    # The pass's requests that reached the unit between the turn and the notch's message.
    asked_before=$(tail -n +"$from" "$work/app.log" | sed "/$sets/q" | grep -c -e "$asks" || true)
    [ "$asked_before" -lt 10 ] || fail "Notch $notch reached the unit after $asked_before requests of the pass"
    elapsed="$elapsed $took"
done
# The pass goes on after the edits: further requests follow the last set.
set_line=$(($(tail -n +"$turned" "$work/app.log" | grep -n -e "$sets" | tail -n 1 | cut -d: -f1) + turned - 1))
end=$((SECONDS + e2e_wait_s))
while [ "$(tail -n +"$((set_line + 1))" "$work/app.log" | grep -c -e "$asks")" -lt 3 ]; do
    [ $SECONDS -lt $end ] || fail "The pass did not go on"
    kill -0 $pid 2> /dev/null || fail "The editor ended"
    sleep 0.2
done
sent=$(tail -n +"$turned" "$work/app.log" | grep -e "$sets" || true)
[ "$(echo "$sent" | wc -l)" -eq 2 ] && [ "$(echo "$sent" | sort -u | wc -l)" -eq 2 ] \
    || fail "Two notches sent these parameter messages:
$sent"

# 3. The editor's own close button.
close_editor "$editor"
echo "Each notch of $knob during a polling pass reached the unit once, ms after the turn:$elapsed"
