#!/usr/bin/env bash
# Starts the editor's end-to-end build (qe_e2e_app) with settings whose smart start-up keys reopen a bank file as the
# source of the last session, as a user who chose that bank would find it:
#  1. the bank file is the source and one of its presets is shown;
#  2. the app's own start-up (which makes the unit the source when nothing else is open) leaves that choice alone:
#     no recall of the unit's preset, and the bank's preset is still shown once the start-up is over;
#  3. the editor's close button ends the application cleanly.
set -euo pipefail

app="$1"
work="$2"
make_bank="$3"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
bank="$work/bank.syx"

"$make_bank" "$bank" || fail "The bank file could not be made"
write_smart_startup_bank "$bank"

start_editor

# 1. A preset of the bank.
shown=$(wait_for_line '^editor preset [0-9]* Slot [0-9]*$')
wait_for_line '^unit connected' > /dev/null

# 2. The start-up ends without taking the source back (once over, it recalls nothing more).
wait_for_line '^start-up recalls over$' > /dev/null
! grep -q '^unit preset recalled$' "$work/app.log" || fail "The start-up made the unit the source again"
last=$(grep '^editor preset ' "$work/app.log" | tail -n 1)
[ "$last" == "$shown" ] || fail "The editor shows \"$last\" instead of the bank's preset ($shown)"

# 3. The editor's own close button.
geometry "$editor"
xdotool mousemove $((X + WIDTH - 12)) $((Y + 12)) click 1
wait_for_exit
echo "The bank file reopened at start stayed the source"
