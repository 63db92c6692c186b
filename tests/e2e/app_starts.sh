#!/usr/bin/env bash
# Starts the built editor for real under the current X display with a scratch home folder:
#  1. first start: the "Loading Qor-Edit..." splash shows the shipped skin's splash.png, the skin loads without a
#     failure box; waits for the "Qor-Edit" window, takes a screenshot, presses the close button, and checks that the
#     settings were written where they belong, naming the shipped skin, without the password;
#  2. a corrupt settings file, then one the XML parser could never finish, with a link loop under Skins/: the editor
#     still starts, on defaults, says so, keeps the damaged file aside and closes cleanly;
#  3. Alt held at start: answers the reset question with OK, the editor quits and the settings file is gone.
set -euo pipefail

app="$1"
work="$2"
compare="${3:-}"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
settings="$HOME/.config/Corvane Audio/Qor-Edit/Qor-Edit.settings"

start_app() {
    "$app" > "$work/app.log" 2>&1 &
    pid=$!
}
press_close_button() { # window id
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" $((WIDTH - 12)) 12 click 1
}

# 1. First start.
start_app
splash=$(wait_for_window '^Loading Qor-Edit\.\.\.$')
window=$(wait_for_window '^Qor-Edit$')
# A bare Xvfb has no window manager to keep the always-on-top splash above the window shown after it: raise it.
xdotool windowraise "$splash"
sleep 0.5 # let it paint (it stays at least 4 s)
xwd -silent -id "$splash" -out "$work/splash.xwd"
if [ -n "$compare" ]; then
    # The loading line is written over the picture in its lower left; everything else is the skin's picture.
    "$compare" "$work/splash.xwd" "$(dirname "$app")/Skins/QE.zip" splash.png "10,100,200,24" 2 \
        || fail "The splash screen does not show the skin's splash.png"
fi
xdotool search --name '^Failed to open file' > /dev/null 2>&1 && fail "The shipped skin did not load"
sleep 1 # let it paint
xwd -silent -id "$window" -out "$work/window.xwd"
[ -s "$work/window.xwd" ] || fail "Screenshot failed"
command -v convert > /dev/null && convert "$work/window.xwd" "$work/window.png" 2> /dev/null || true
press_close_button "$window"
wait_for_exit

[ -f "$settings" ] || { find "$HOME" >&2; fail "No settings file at $settings"; }
for key in windowWidth filterState DefaultProfile MIDIBufferDelay; do
    grep -q "\"$key\"" "$settings" || fail "$key not saved"
done
grep -q '"userPass"' "$settings" && fail "Password key in the settings file"
grep -q '"defaultSkinFile" val="QE.sqory"' "$settings" || fail "The settings do not name the shipped skin"
[ -d "$HOME/Documents/Corvane Audio/Workspace" ] || fail "The workspace folders were not created"

# 2. A corrupt or hostile settings file starts on defaults; a link loop under Skins/ does not hold the start up.
skins="$(dirname "$app")/Skins"
loop="$skins/e2e-loop"
ln -sfn .. "$loop"
trap '[ -n "$pid" ] && kill $pid 2> /dev/null || true; rm -f "$loop"' EXIT
for content in '<?xml version="1.0"?>\n<PROPERTIES><VALUE name="windowX" val=' '<PROPERTIES><?x?>b</PROPERTIES>'; do
    rm -f "$settings.damaged"
    printf "$content" > "$settings"
    start_app
    window=$(wait_for_window '^Qor-Edit$')
    report=$(wait_for_window '^Qor-Edit Settings Could Not Be Read$')
    xdotool windowfocus --sync "$report" key Return 2> /dev/null || xdotool key Return
    sleep 0.5
    press_close_button "$window"
    wait_for_exit
    grep -q '"DefaultProfile" val="3"' "$settings" || fail "Defaults not written after the settings file $content"
    [ -f "$settings.damaged" ] || fail "The damaged settings file was not kept"
done
rm -f "$loop"

# 3. Alt held at start: reset.
# The server releases a client's held keys when it disconnects, so one xdotool holds Alt while the editor starts.
xdotool keydown alt sleep 4 keyup alt &
holder=$!
sleep 0.5
start_app
question=$(wait_for_window '^Reset Qor-Edit\?$')
wait $holder || true
xdotool windowfocus --sync "$question" key Return 2> /dev/null || xdotool key Return
wait_for_window '^Qor-Edit Settings Have Been Reset!$' > /dev/null
sleep 0.5
xdotool key Return
wait_for_exit
[ -f "$settings" ] && fail "The settings file survived the reset"

echo "Window $window shown and closed; screenshot $work/window.png; settings written, reset and deleted"
