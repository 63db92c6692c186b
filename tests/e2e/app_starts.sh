#!/usr/bin/env bash
# Starts the built editor for real under the current X display with a scratch home folder:
#  1. first start: the workspace window is answered with Return; the "Loading Qor-Edit..." splash shows the shipped skin's splash.png, the skin loads without a
#     failure box; waits for the "Qor-Edit" window, takes a screenshot, presses the close button, and checks that the
#     settings were written where they belong, naming the shipped skin, without the password;
#  2. a corrupt settings file, then one the XML parser could never finish, with a link loop under Skins/: the editor
#     still starts, on defaults, says so, keeps the damaged file aside and closes cleanly;
#  3. hostile files beside a good start: a settings file of 60,000 recent-file entries; one of 60,000 values under
#     keys the editor does not know (kept aside, on defaults); window coordinates at the ends of the range (the window
#     on the screen); a settings file that nobody may write (never written, no message at the exit); a named pipe in
#     place of the MIDI log (the exit does not wait); a 30 MB profile and a 30 MB configuration (refused unread); a
#     workspace named but missing (said with the workspace window, made again only when chosen);
#  4. Alt held at start, with the large settings file in place: the reset question comes before the file is read;
#     answered with OK, the editor quits and the settings file is gone.
set -euo pipefail

app="$1"
work="$2"
compare="${3:-}"
titles="${4:-}" # qe_map_titles, to see the windows mapped while the editor ends
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
settings="$HOME/.config/Corvane Audio/Qor-Edit/Qor-Edit.settings"

return_until_gone() { # window id, its title pattern: Return again while the window stays (a key sent before it has
                       # the keyboard is lost on a loaded machine)
    for _ in $(seq 1 10); do
        timeout 10 xdotool windowfocus --sync "$1" key Return 2> /dev/null || xdotool key Return
        window_gone_within "$1" "$2" 5 && return 0
    done
    wait_for_window_gone "$1" "$2"
}
press_close_button() { # window id
    geometry "$1"
    xdotool mousemove --window "$1" $((WIDTH - 12)) 12 click 1
}
# Closes the window and waits for the exit; fails when any window (a message) was mapped meanwhile. A message shown
# while the editor ends is gone within milliseconds, so the maps are watched rather than the windows looked for.
close_and_exit_without_message() { # window id
    if [ -z "$titles" ]; then
        press_close_button "$1"
        wait_for_exit
        return
    fi
    "$titles" > "$work/titles" &
    local watcher=$!
    for _ in $(seq 1 100); do grep -q '^ready$' "$work/titles" && break; sleep 0.05; done
    press_close_button "$1"
    wait_for_exit
    sleep 0.5
    kill $watcher
    wait $watcher 2> /dev/null || true
    local shown
    shown=$(grep -v '^ready$' "$work/titles" || true)
    [ -z "$shown" ] || fail "Windows shown while the editor ended: $shown"
}

# 1. First start: no settings file; the workspace window comes first, and Return saves the default workspace.
rm -f "$settings"
start_app
answer_workspace_chooser
splash=$(wait_for_window '^Loading Qor-Edit\.\.\.$')
if [ -n "$compare" ]; then
    # The splash stays at least 4 s, but a loaded machine may take longer to show the main window: the splash is
    # captured from the moment it shows, again until it is painted and matches. A bare Xvfb has no window manager to
    # keep the always-on-top splash above a window shown after it: it is raised first. The loading line is written
    # over the picture in its lower left; everything else is the skin's picture.
    end=$((SECONDS + e2e_wait_s))
    until xdotool windowraise "$splash" 2> /dev/null && xwd -silent -id "$splash" -out "$work/splash.xwd" 2> /dev/null \
        && "$compare" "$work/splash.xwd" "$(dirname "$app")/Skins/QE.zip" splash.png "10,100,200,24" 2 \
            > "$work/compare.log" 2>&1; do
        [ $SECONDS -lt $end ] && [ -n "$(find_window '^Loading Qor-Edit\.\.\.$')" ] || {
            cat "$work/compare.log" >&2 || true
            fail "The splash screen does not show the skin's splash.png"
        }
        sleep 0.2
    done
fi
# The window on the screen: the framework makes a window again when its look changes, and the one made first goes.
window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
xdotool search --name '^Failed to open file' > /dev/null 2>&1 && fail "The shipped skin did not load"
settled_shot "$window" "$work/window.xwd" '^Qor-Edit$'
[ -s "$work/window.xwd" ] || fail "Screenshot failed"
command -v convert > /dev/null && convert "$work/window.xwd" "$work/window.png" 2> /dev/null || true
close_editor "$window"

[ -f "$settings" ] || { find "$HOME" >&2; fail "No settings file at $settings"; }
for key in windowWidth filterState DefaultProfile MIDIBufferDelay; do
    grep -q "\"$key\"" "$settings" || fail "$key not saved"
done
grep -q '"userPass"' "$settings" && fail "Password key in the settings file"
grep -q '"defaultSkinFile" val="QE.sqory"' "$settings" || fail "The settings do not name the shipped skin"
[ -d "$workspace/QorEdit/Banks" ] || fail "The workspace folders were not created"
grep -q "\"defaultWorkspaceFolder\" val=\"$workspace\"" "$settings" || fail "The settings do not name the workspace"

# 2. A corrupt or hostile settings file starts on defaults; a link loop under Skins/ does not hold the start up.
skins="$(dirname "$app")/Skins"
loop="$skins/e2e-loop"
ln -sfn .. "$loop"
trap '[ -n "$pid" ] && kill $pid 2> /dev/null || true; rm -f "$loop"' EXIT
for content in '<?xml version="1.0"?>\n<PROPERTIES><VALUE name="windowX" val=' '<PROPERTIES><?x?>b</PROPERTIES>'; do
    rm -f "$settings.damaged"
    printf "$content" > "$settings"
    start_app
    answer_workspace_chooser # the defaults name no workspace
    window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
    report=$(wait_for_window '^Qor-Edit Settings Could Not Be Read$')
    timeout 10 xdotool windowfocus --sync "$report" key Return 2> /dev/null || xdotool key Return
    sleep 0.5
    close_editor "$window"
    grep -q '"DefaultProfile" val="3"' "$settings" || fail "Defaults not written after the settings file $content"
    [ -f "$settings.damaged" ] || fail "The damaged settings file was not kept"
done
rm -f "$loop"

# 3. Hostile files beside a good start.
#  a. A settings file of 60,000 recent-file entries (3 MB): the editor starts, keeps five and writes the rest away.
write_many_entries() {
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
        printf '  <VALUE name="DefaultProfile" val="3"/>\n'
        printf '  <VALUE name="defaultWorkspaceFolder" val="%s"/>\n' "$workspace"
        seq 0 59999 | awk '{ printf "  <VALUE name=\"MRUPresetFiles%d\" val=\"/p/%d.syx\"/>\n", $1, $1 }'
        printf '</PROPERTIES>\n'
    } > "$settings"
}
write_many_entries
start_app
window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
close_editor "$window"
grep -q '"MRUPresetFiles4"' "$settings" || fail "The first recent-file entries were not kept"
grep -q '"MRUPresetFiles5"' "$settings" && fail "The recent-file entries past the fifth were kept"
good_settings=$(cat "$settings")

#  a2. 60,000 values under keys the editor does not know: the file is kept aside as a damaged one is, the start says
#      so and goes on with defaults.
rm -f "$settings.damaged"
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
    seq 0 59999 | awk '{ printf "  <VALUE name=\"unknownKey%d\" val=\"%d\"/>\n", $1, $1 }'
    printf '</PROPERTIES>\n'
} > "$settings"
start_app
answer_workspace_chooser # the defaults name no workspace
window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
report=$(wait_for_window '^Qor-Edit Settings Could Not Be Read$')
timeout 10 xdotool windowfocus --sync "$report" key Return 2> /dev/null || xdotool key Return
wait_for_window_gone "$report" '^Qor-Edit Settings Could Not Be Read$'
close_editor "$window"
grep -q '"unknownKey' "$settings" && fail "The values under unknown keys were written back"
grep -q '"unknownKey59999"' "$settings.damaged" || fail "The settings file of unknown values was not kept aside"
rm -f "$settings.damaged"

#  a3. Window coordinates at the ends of the range: the window comes up on the screen.
for position in "-2147483648 2147483647" "2147483647 -2147483648"; do
    read -r stored_x stored_y <<< "$position"
    printf '%s\n' "$good_settings" | sed '/"windowX"\|"windowY"/d' \
        | sed "s|<PROPERTIES>|<PROPERTIES>\n  <VALUE name=\"windowX\" val=\"$stored_x\"/>\n  <VALUE name=\"windowY\" val=\"$stored_y\"/>|" \
        > "$settings"
    grep -q "\"windowX\" val=\"$stored_x\"" "$settings" || fail "The stored position could not be written"
    start_app
    window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
    geometry "$window"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1600 ] && [ $((Y + HEIGHT)) -le 1000 ] \
        || fail "A window stored at $position came up at $X $Y ($WIDTH x $HEIGHT), off the screen"
    close_editor "$window"
done

#  b. A settings file nobody may write (the bits say so, for the superuser too): read, never written, said once at the
#     start, and the exit says nothing (a message would hold the exit up).
# One key less than the exit writes, so that the exit has a change to save.
sed -i '/"windowX"/d' "$settings"
chmod 0444 "$settings"
sum=$(md5sum < "$settings")
start_app
window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
report=$(wait_for_window '^Qor-Edit Settings Could Not Be Read$')
timeout 10 xdotool windowfocus --sync "$report" key Return 2> /dev/null || xdotool key Return
wait_for_window_gone "$report" '^Qor-Edit Settings Could Not Be Read$'
close_and_exit_without_message "$window"
[ "$(md5sum < "$settings")" = "$sum" ] || fail "The write-protected settings file was written"
[ -z "$(find "$(dirname "$settings")" -name '.*')" ] || fail "A write of the write-protected settings was begun"
chmod 0644 "$settings"

#  c. A named pipe in place of the MIDI log, with the log on: nothing waits for a reader at the exit. The failed
#     write is said once.
log="$HOME/.local/state/Qor-Edit.log"
rm -f "$log"
mkdir -p "$(dirname "$log")"
mkfifo "$log"
sed -i 's/"MIDILogEnabled" val="0"/"MIDILogEnabled" val="1"/' "$settings"
grep -q '"MIDILogEnabled" val="1"' "$settings" || fail "The MIDI log could not be switched on"
start_app
window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
press_close_button "$window"
# The failed write is said over the editor before the quit begins; once it is answered the close goes on, or is given
# again while the editor's window still shows.
for i in $(seq 1 150); do
    kill -0 $pid 2> /dev/null || break
    report=$(find_window '^MIDI Log$')
    if [ -n "$report" ]; then
        timeout 10 xdotool windowfocus --sync "$report" key Return 2> /dev/null || xdotool key Return
    elif [ $((i % 15)) -eq 0 ] && [ -n "$(find_window '^Qor-Edit$')" ]; then
        press_close_button "$window" || true
    fi
    sleep 0.2
done
wait_for_exit
[ -p "$log" ] || fail "The named pipe in place of the MIDI log was replaced"
rm -f "$log"

#  d. A 30 MB profile, then a 30 MB configuration: refused before it is read (a message says so) and the editor
#     starts. A copy of the editor with folders of its own, so that the editors of other tests never see the document.
for document in Profiles/Tavo/default.profile Configs/Tavo/default.qorml; do
    copy="$work/editor"
    mkdir -p "$copy"
    ln "$app" "$copy/" 2> /dev/null || cp "$app" "$copy/"
    for folder in Configs Profiles Skins Banks Manual; do
        [ -d "$(dirname "$app")/$folder" ] && cp -r "$(dirname "$app")/$folder" "$copy/"
    done
    padded="$copy/$document"
    truncate -s 30M "$padded.blanks"
    tr '\0' ' ' < "$padded.blanks" >> "$padded"
    rm -f "$padded.blanks"
    "$copy/$(basename "$app")" > "$work/app.log" 2>&1 &
    pid=$!
    wait_for_window '^Failed to open file' > /dev/null
    # Each load of the configuration loads the profile and says so, over the editor's window once it shows: every such
    # message is answered, and the window is closed once none is left (a message that comes later is answered too).
    dismiss_reports() { # prints 1 when a message was answered
        local report
        report=$(find_window '^Failed to open file')
        [ -n "$report" ] || return 0
        timeout 10 xdotool windowfocus --sync "$report" key Return 2> /dev/null || xdotool key Return
        echo 1
    }
    closed=""
    for _ in $(seq 1 450); do
        kill -0 $pid 2> /dev/null || break
        if [ -z "$(dismiss_reports)" ]; then
            window=$(find_window '^Qor-Edit$')
            [ -n "$window" ] && [ -z "$closed" ] && { press_close_button "$window"; closed=1; }
        else
            closed="" # the message held the close up: close once more when it is gone
        fi
        sleep 0.2
    done
    [ -n "$closed" ] || fail "No editor window to close after the large $document was refused"
    wait_for_exit
    rm -rf "$copy"
done

#  e. The workspace named is missing, as a library on a disk that is not mounted: the workspace window comes first
#     and nothing is made there until it is answered; Return ("Save Changes" with the path shown) makes it again where
#     it was.
missing="$HOME/media/Library"
mkdir -p "$(dirname "$missing")"
printf '%s\n' "$good_settings" | sed "s|\"defaultWorkspaceFolder\" val=\"[^\"]*\"|\"defaultWorkspaceFolder\" val=\"$missing\"|" \
    > "$settings"
grep -q "\"defaultWorkspaceFolder\" val=\"$missing\"" "$settings" || fail "The missing workspace could not be named"
start_app
chooser=$(wait_for_window '^Workspace Settings\.\.\.$')
[ -z "$(find_window '^Qor-Edit$')" ] || fail "The editor's window showed before the missing workspace was answered"
[ -e "$missing" ] && fail "The missing workspace was made again before the user chose"
settled_shot "$chooser" "$work/missing_workspace.xwd" '^Workspace Settings\.\.\.$'
command -v convert > /dev/null && convert "$work/missing_workspace.xwd" "$work/missing_workspace.png" 2> /dev/null || true
answer_workspace_chooser
window=$(E2E_VISIBLE_ONLY=1 wait_for_window '^Qor-Edit$')
close_editor "$window"
[ -d "$missing/QorEdit/Banks" ] || fail "Save Changes did not make the workspace again where it was"
grep -q "\"defaultWorkspaceFolder\" val=\"$missing\"" "$settings" || fail "The settings no longer name the workspace"
printf '%s\n' "$good_settings" > "$settings"

# 4. Alt held at start: reset, asked before the settings file is read (a large one too).
write_many_entries
# The server releases a client's held keys when it disconnects, so one xdotool holds Alt while the editor starts,
# until the question shows (a loaded machine can take longer than any fixed hold to reach it).
xdotool keydown alt sleep "$e2e_wait_s" keyup alt &
holder=$!
sleep 0.5 # the holder has pressed the key
start_app
question=$(wait_for_window '^Reset Qor-Edit\?$')
kill $holder 2> /dev/null || true
wait $holder 2> /dev/null || true
xdotool keyup alt
return_until_gone "$question" '^Reset Qor-Edit\?$'
return_until_gone "$(wait_for_window '^Qor-Edit Settings Have Been Reset!$')" '^Qor-Edit Settings Have Been Reset!$'
wait_for_exit
[ -f "$settings" ] && fail "The settings file survived the reset"

echo "Window $window shown and closed; screenshot $work/window.png; settings written, reset and deleted"
