#!/usr/bin/env bash
# Starts a copy of the editor's end-to-end build (qe_e2e_app, its Configs, Profiles and Skins beside it) whose skin
# archive is cut in half, under the current X display with a scratch home folder:
#  1. one "Failed to open file..." alert names the archive and pictures the cut took away, and no other alert comes;
#  2. answered with Return, the editor shows its control strip with SOURCE, RECALL, SAVE AS, the tuner and snapshot
#     buttons drawn plainly (placed, with room for their captions);
#  3. a click on SOURCE opens the source menu beside the button;
#  4. the editor's close button ends the application cleanly.
# Screenshots of the alert, the editor and the open menu are kept in the work folder for a person to look at.
set -euo pipefail

app="$1"
work="$2"
E2E_VISIBLE_ONLY=1
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"

install="$work/install"
mkdir -p "$install"
cp "$app" "$install/"
for folder in Configs Profiles Skins; do
    cp -r "$(dirname "$app")/$folder" "$install/"
done
archive="$install/Skins/QE.zip"
truncate -s $(($(stat -c %s "$archive") / 2)) "$archive"
app="$install/$(basename "$app")"

# 1. One alert, naming the archive and the pictures.
start_app
alert=$(wait_for_window '^Failed to open file\.\.\.$')
editor=$(wait_for_window '^Qor-Edit$')
alert_text=$(grep -A12 '^Alert: ' "$work/app.log" || true)
grep -q 'Skins/QE.zip' <<< "$alert_text" || fail "The alert does not name the skin's archive: $alert_text"
grep -q '^grid/panel_background.png: not in the archive$' <<< "$alert_text" \
    || fail "The alert does not name the lost pictures: $alert_text"
screen_shot alert
key_until_gone Return "$alert" '^Failed to open file'

# 2. The strip's buttons drawn plainly, each with room for its caption.
for button in sourceButton recallButton saveAsButton tunerButton snapshotButton; do
    line=$(wait_for_line "^strip $button at ")
    read -r _ _ _ _ _ w h <<< "$line"
    [ "$w" -ge 30 ] && [ "$h" -ge 20 ] || fail "The $button is ${w}x${h}: $line"
done
# The start reads nothing more once its window is up: a second alert would be logged by now.
[ "$(grep -c '^Alert: ' "$work/app.log")" -eq 1 ] || fail "Another alert: $(grep -A4 '^Alert: ' "$work/app.log")"
screen_shot editor

# 3. SOURCE opens its menu beside the button.
read -r _ _ _ sx sy sw sh <<< "$(last_line '^strip sourceButton at ')"
menu=""
# A click given before the dismissed alert let go of the mouse is lost on a loaded machine: given again while no menu
# comes.
for _ in $(seq 1 10); do
    xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) click 1
    for _ in $(seq 1 50); do
        menu=$(menus | head -n 1)
        [ -z "$menu" ] || break 2
        sleep 0.2
    done
done
[ -n "$menu" ] || fail "SOURCE showed no menu"
geometry "$menu"
[ $((X - sx)) -lt 200 ] && [ $((sx - X)) -lt 200 ] && [ $((Y - sy - sh)) -lt 60 ] \
    || fail "The menu at $X,$Y is not beside SOURCE at $sx,$sy"
[ "$HEIGHT" -ge 60 ] || fail "The menu is only $HEIGHT pixels high"
screen_shot source_menu
key_until_gone Escape "$menu" '^menu$'

# 4. A clean end.
close_editor "$editor"
echo "The editor on a cut skin archive said so once, drew its strip plainly and opened the source menu"
