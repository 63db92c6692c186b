#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app: the unit is the preset source, and the editor's copy of the unit's
# banks holds only what the start read from the unit) and works on the source tree's node of bank A in "Qor-Manage":
#  1. "Upload This Bank" asks first, saying how many of the bank's slots were never read from the unit and are left
#     out; Escape sends nothing;
#  2. with the unit refusing every request (--busy), "Upload This Bank" answered with Return sends no slot but the
#     ones read from the unit (the first preset, once more after the refusal) and ends with "Bank Not Sent", which
#     says in words how far it got;
#  3. with the unit answering a dozen more requests only (--stop-after=12), "Download This Bank" ends with "Bank Not
#     Received", which says how far it got, and the files of bank A's cache are byte for byte as they were;
#  4. the editor's close button ends the application cleanly.
# A picture of the screen is kept at each step ($work/*.png).
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands"
start_app --commands="$work/commands"

# A preset upload starts with function 119 (77); the unit's save of its edit buffer is function 29 (1d).
preset_uploads_since() { tail -n +"$1" "$work/app.log" | grep -c '^unit received f0 7d 00 00 03 77 ' || true; }

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null
wait_for_line '^unit quiet$' > /dev/null
open_asset_manager

# The tree as it shows now (its last report), and a row of it by its place: "x y w h" (a node's height holds its
# open children's rows).
current_tree() { awk '/^tree row 0 /{block=""} /^tree row /{block=block $0 "\n"} END{printf "%s", block}' "$work/app.log"; }
tree_row() { current_tree | grep "^tree row [0-9]* $1 at " | sed -n 's/.* at \([0-9-]* [0-9-]* [0-9]* [0-9]*\)$/\1/p'; }
# The unit's node shows bank A's node below it, or is opened by its box, left of its icon.
wait_for_line '^tree row [0-9]* QORFX_ROOT at ' > /dev/null
round_trip
for dx in -8 6 -20 16; do
    [ -n "$(tree_row QORFX_BANKA)" ] && break
    read -r x y w h <<< "$(tree_row QORFX_ROOT)"
    xdotool mousemove $((x + dx)) $((y + 10)) click 1
    round_trip
done
[ -n "$(tree_row QORFX_BANKA)" ] || fail "The unit's node did not open to show bank A"
screen_shot 0-unit-node-open

bank_a_menu() { # picture name, then the key presses once the node's menu is open, from its first entry on
    local x y w h
    read -r x y w h <<< "$(tree_row QORFX_BANKA)"
    # A menu is dismissed at once while no window of the editor has the keyboard (there is no window manager to give
    # it): a left click on the node first gives it to Qor-Manage.
    timeout 10 xdotool windowfocus --sync "$manager" 2> /dev/null || true
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    round_trip
    xdotool click 3
    local end=$((SECONDS + e2e_wait_s))
    until [ -n "$(menus)" ]; do
        [ $SECONDS -lt $end ] || fail "The menu of bank A's node did not open"
        sleep 0.2
    done
    # The menu opens at the pointer; the pointer on its first entry ("Open") makes that the highlighted one.
    xdotool mousemove $((x + w / 2 + 24)) $((y + h / 2 + 9))
    sleep 1
    screen_shot "$1"
    shift
    xdotool key "$@"
}
# From "Open": Open in a New View, Download This Bank, Upload This Bank, ...
upload_this_bank() { bank_a_menu "$1" Down Down Down Return; }
download_this_bank() { bank_a_menu "$1" Down Down Return; }

# 1. Asked first; Escape sends nothing.
asked=$(next_line)
upload_this_bank 1-bank-menu
question=$(wait_for_line '^modal Upload Bank to the Qor-Fx\.\.\. : ' "$asked")
screen_shot 1-upload-question
[[ "$question" == *"overwrite bank A"* ]] || fail "The question does not name the bank: $question"
[[ "$question" =~ ([0-9]+)\ slots\ were\ never\ read\ from\ the\ unit\ and\ are\ left\ out ]] \
    || fail "The question does not say what is left out: $question"
left_out=${BASH_REMATCH[1]}
[ "$left_out" -gt 0 ] && [ "$left_out" -lt 128 ] || fail "The question leaves out $left_out slots"
xdotool key Escape
wait_for_line '^modal none$' "$asked" > /dev/null
round_trip
[ "$(preset_uploads_since "$asked")" -eq 0 ] || fail "A preset was sent after the question was cancelled"

# 2. The unit refuses everything: only the slots read from the unit go out, and the end is told in words.
echo "--busy" >> "$work/commands"
wait_for_line '^fault --busy' > /dev/null
sent=$(next_line)
upload_this_bank 2-bank-menu
wait_for_line '^modal Upload Bank to the Qor-Fx\.\.\. : ' "$sent" > /dev/null
xdotool key Return
told=$(wait_for_line '^modal Bank Not Sent : ' "$sent")
screen_shot 2-bank-not-sent
[[ "$told" == *"Bank A was not sent"* ]] || fail "The end of the upload is not told in words: $told"
[[ "$told" == *"refused"* ]] || fail "The end of the upload does not say why: $told"
xdotool key Return
wait_for_line '^modal none$' "$sent" > /dev/null
uploads=$(preset_uploads_since "$sent")
[ "$uploads" -ge 1 ] && [ "$uploads" -le 2 ] || fail "$uploads preset uploads reached the unit, not the read slot's"
echo "--answer" >> "$work/commands" # the unit answers again
wait_for_line '^fault --answer' > /dev/null

# 3. The unit falls silent part of the way through a download of bank A.
round_trip
before=$(bank_a_sums)
[ -n "$before" ] || fail "No cache files of bank A under $HOME"
echo "--stop-after=12" >> "$work/commands"
wait_for_line '^fault --stop-after 12$' > /dev/null
fetched=$(next_line)
download_this_bank 3-bank-menu
told=$(wait_for_line '^modal Bank Not Received : ' "$fetched")
screen_shot 3-bank-not-received
[[ "$told" == *"Bank A was not received"* ]] || fail "The end of the download is not told in words: $told"
[[ "$told" =~ [0-9]+\ of\ 128\ presets\ had\ arrived ]] || fail "The end of the download does not say how far: $told"
xdotool key Return
wait_for_line '^modal none$' "$fetched" > /dev/null
[ "$(bank_a_sums)" == "$before" ] || { diff <(echo "$before") <(bank_a_sums) >&2 || true; fail "Bank A's cache changed"; }

# 4. The editor's own close button.
echo "--answer" >> "$work/commands"
close_editor "$editor"
echo "BankTransfersE2E: an upload asked first and left $left_out unread slots out; a refused upload and a stalled download were told in words; bank A's cache stayed as it was"
