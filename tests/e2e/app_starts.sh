#!/usr/bin/env bash
# Starts the built editor under the current X display with a scratch home folder, waits for its "Qor-Edit" window,
# takes a screenshot, closes the window and checks that the settings file was written where it belongs.
set -euo pipefail

app="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_STATE_HOME
settings="$HOME/.config/Corvane Audio/Qor-Edit/Qor-Edit.settings"

if [ -z "${DISPLAY:-}" ]; then
    echo "No X display: run the tests under xvfb-run -a" >&2
    exit 1
fi

"$app" > "$work/app.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 150); do
    window=$(xdotool search --name '^Qor-Edit$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    if ! kill -0 $pid 2>/dev/null; then
        echo "The editor ended before its window appeared:" >&2
        cat "$work/app.log" >&2
        exit 1
    fi
    sleep 0.2
done
[ -n "$window" ] || { echo "No Qor-Edit window after 30 s" >&2; exit 1; }

# Give the window a moment to paint, then keep a picture of it.
sleep 1
xwd -silent -id "$window" -out "$work/window.xwd"
[ -s "$work/window.xwd" ] || { echo "Screenshot failed" >&2; exit 1; }
if command -v convert > /dev/null; then
    convert "$work/window.xwd" "$work/window.png" 2> /dev/null || true
fi

# Press the window's own close button (right end of its title bar) as a user would.
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
xdotool mousemove --window "$window" $((WIDTH - 12)) 12 click 1

for _ in $(seq 1 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.2
done
if kill -0 $pid 2>/dev/null; then
    echo "The editor did not quit after its close button" >&2
    exit 1
fi
wait $pid || { echo "The editor exited with an error:" >&2; cat "$work/app.log" >&2; exit 1; }
trap - EXIT

[ -f "$settings" ] || { echo "No settings file at $settings" >&2; find "$HOME" >&2; exit 1; }
grep -q 'windowWidth' "$settings" || { echo "Window bounds not saved" >&2; exit 1; }
grep -q 'filterState' "$settings" || { echo "Filter state not saved" >&2; exit 1; }
grep -q 'DefaultProfile' "$settings" || { echo "Settings not saved" >&2; exit 1; }
if grep -q 'userPass' "$settings"; then echo "Password key in the settings file" >&2; exit 1; fi
echo "Window $window shown (${WIDTH}x${HEIGHT}), screenshot $work/window.xwd, settings at $settings"
