#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app, the unit as the preset source) and syncs bank A from a unit that
# stops answering part of the way through it:
#  1. the strip's preset-up button steps from the unit's first preset to its fifth ("UNIT PRESET 5");
#  2. with the unit staged to answer only a dozen more requests, the preset menu's "Sync This Bank From Hardware..."
#     of bank A runs the sync, which ends with the failure box (closed with Return);
#  3. the files of bank A's cache are byte for byte as they were before the sync, the editor still shows the fifth
#     preset and the unit was sent no preset to store;
#  4. the editor's close button ends the application cleanly.
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
: > "$work/commands"
start_app --commands="$work/commands"

editor=$(wait_for_window '^Qor-Edit$')
wait_for_line '^unit connected' > /dev/null
wait_for_line '^cell 106 at ' > /dev/null
wait_for_line '^editor preset 1 AMP CELL$' > /dev/null
wait_for_line '^start-up recalls over$' > /dev/null

# 1. Step to the fifth preset, one recall at a time. A click is given again only when the app has shown that it
#    took none: one that reached the button and stepped nothing is a fault of the editor.
for n in 2 3 4 5; do
    after=$(next_line)
    click_once_until_line '^strip presetUpButton at ' '^mouse up left presetUpButton at [0-9]* [0-9]*$' $after > /dev/null
    wait_for_line "^strip preset $n\$" $after > /dev/null
    if [ "$n" -eq 2 ]; then name="SECOND PRESET"; else name="UNIT PRESET $n"; fi
    wait_for_line "^editor preset $n $name\$" $after > /dev/null
done
# The load writes the unit's reply into the cache before the editor reports the preset; the editor's own reading of
# the unit after the start writes the cache too: the cache is looked at once the unit has been asked nothing for a
# while and no file of it is half written.
wait_for_line '^unit quiet$' $after > /dev/null
shown=$(last_line '^editor preset ')
end=$((SECONDS + e2e_wait_s))
while before=$(bank_a_sums) && grep -q '/\.[^/]*$' <<< "$before"; do
    [ $SECONDS -lt $end ] || fail "A file of bank A's cache stays half written"
    round_trip
done
[ -n "$before" ] || fail "No cache files of bank A under $HOME"

# 2. The unit answers a dozen more requests, then nothing; sync bank A from the preset menu.
echo "--stop-after=12" >> "$work/commands"
wait_for_line '^fault --stop-after 12$' > /dev/null
synced=$(next_line)
click_once_until_line '^strip presetMenuButton at ' '^modal menu$' $synced > /dev/null
xdotool key Down Right Return # BANK A > Sync This Bank From Hardware...
wait_for_line '^modal Sync And Backup\.\.\.$' $synced > /dev/null
# The bank stalls; the host gives it up, then the system bank, and the run ends with its box.
result=$(wait_for_line '^modal Sync And Backup\.\.\. : ' $synced)
[[ "$result" == *"Failed"* ]] || fail "The sync did not report its failure: $result"
xdotool key Return
wait_for_line '^modal none$' $synced > /dev/null

# 3. Nothing of bank A was written; the editor shows what it showed; no preset went to the unit to be stored.
[ "$(bank_a_sums)" == "$before" ] || { diff <(echo "$before") <(bank_a_sums) >&2 || true; fail "Bank A's cache changed"; }
[ "$(last_line '^editor preset ')" == "$shown" ] || fail "The editor shows $(last_line '^editor preset ') after the sync"
# A preset upload starts with function 119 (77); the unit's save of its edit buffer is function 29 (1d).
if tail -n +"$synced" "$work/app.log" | grep -q -e '^unit received f0 7d 00 00 03 77 ' -e '^unit received f0 7d 00 00 03 1d '; then
    fail "A preset was sent to the unit to be stored"
fi

# 4. The editor's own close button.
close_editor "$editor"
echo "A sync that failed on bank A left its cache and the shown preset ($shown) as they were"
