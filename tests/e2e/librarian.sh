#!/usr/bin/env bash
# Starts the built editor with a scratch home folder whose settings name a bank file as the source of the last
# session (the smart start-up keys), then:
#  1. the bank file is the editor's source at once (no unit is needed for a bank file);
#  2. Ctrl+Shift+S writes a snapshot file named after the edited preset into the workspace's snapshot folder;
#  3. Ctrl+S rewrites the bank file, which is still a valid bank of 128 second-generation presets;
#  4. after quitting, the "QESmartStartup" keys name the bank file and the preset of the snapshot.
set -euo pipefail

app="$1"
work="$2"
make_bank="$3"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
settings_dir="$HOME/.config/Corvane Audio/Qor-Edit"
settings="$settings_dir/Qor-Edit.settings"
snapshots="$HOME/Documents/Corvane Audio/Workspace/Utilities/Snapshots"
bank="$work/bank.syx"

"$make_bank" "$bank" || fail "The bank file could not be made"
write_smart_startup_bank "$bank"

bank_is_valid() {
    python3 - "$bank" << 'PY'
import sys
data = open(sys.argv[1], "rb").read()
size = 6487
ok = len(data) == 128 * size and all(
    data[i * size] == 0xF0 and data[i * size + size - 1] == 0xF7 and data[i * size + 4] == 3 for i in range(128))
sys.exit(0 if ok else 1)
PY
}
bank_is_valid || fail "The bank file made for the test is not a bank"

start_editor
wait_for_splash_gone # the click below gives the editor's window the keyboard: it must not land on the splash
geometry "$editor"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 40)) click 1
sleep 0.5

# Presses the keys until the check holds or the wait is over: a key that reaches a busy editor before it takes keys is
# lost, so it is pressed again every ten seconds while nothing came of it.
press_until() { # keys, check command...
    local keys=$1 end=$((SECONDS + e2e_wait_s)) next=0
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        [ $SECONDS -ge $next ] && { xdotool key "$keys"; next=$((SECONDS + 10)); }
        sleep 0.2
    done
}

# 2. A snapshot named after the edited preset.
snapshot_written() {
    snapshot=$(ls "$snapshots" 2> /dev/null | grep -E '^Slot [0-9]+\.syx$' | head -n 1 || true)
    [ -n "$snapshot" ]
}
snapshot=""
press_until ctrl+shift+s snapshot_written || true
[ -n "$snapshot" ] || { ls -la "$snapshots" >&2 || true; fail "Ctrl+Shift+S wrote no snapshot named after the preset"; }
[ "$(stat -c %s "$snapshots/$snapshot")" = 6487 ] || fail "The snapshot is not one preset image"
number=$(echo "$snapshot" | sed -E 's/^Slot ([0-9]+)\.syx$/\1/')

# 3. Ctrl+S rewrites the bank file, which stays a valid bank.
inode=$(stat -c %i "$bank")
bank_rewritten() { [ "$(stat -c %i "$bank")" != "$inode" ]; }
press_until ctrl+s bank_rewritten || fail "Ctrl+S did not rewrite the bank file"
bank_is_valid || fail "The rewritten bank file is not a valid bank"

# 4. Quit; the smart start-up keys name the bank and the preset.
close_editor "$editor"
grep -q "name=\"QESmartStartupMode\" val=\"1\"" "$settings" || fail "The source mode saved is not the bank file's"
grep -q "name=\"QESmartStartupPath\" val=\"$bank\"" "$settings" || fail "The bank file is not the saved source"
grep -q "name=\"QESmartStartupIndex\" val=\"$number\"" "$settings" \
    || fail "The saved preset is not the edited one ($number): $(grep QESmartStartupIndex "$settings")"
echo "librarian: source $bank, preset $number, snapshot and store written"
