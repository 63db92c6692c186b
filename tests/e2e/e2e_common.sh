# What the end-to-end scripts share, sourced after they set $work (their scratch folder; the editor logs to
# $work/app.log). Sourcing empties $work and makes $work/home the home folder, so that nothing of the user's is read
# or written, and ends the script when there is no X display. The running editor's process id is kept in $pid; it is
# stopped when the script ends. The home folder starts with a settings file that names the default workspace, as a
# user's does once the first start asked for it; a script of the first start removes it ($settings_file).

rm -rf "$work"
mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_STATE_HOME DBUS_SESSION_BUS_ADDRESS

if [ -z "${DISPLAY:-}" ]; then
    echo "No X display: run the tests under xvfb-run -a" >&2
    exit 1
fi

workspace="$HOME/Documents/Corvane Audio/Workspace"
settings_file="$HOME/.config/Corvane Audio/Qor-Edit/Qor-Edit.settings"

write_settings() { # [VALUE lines]; a settings file naming the workspace (made, as the first start made it: a
                   # workspace named but missing stops the start to ask) and holding the lines given
    mkdir -p "$(dirname "$settings_file")" "$workspace"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
        printf '  <VALUE name="defaultWorkspaceFolder" val="%s"/>\n' "$workspace"
        for line in "$@"; do printf '  %s\n' "$line"; done
        printf '</PROPERTIES>\n'
    } > "$settings_file"
}
write_settings

pid=""
fail() {
    echo "$*" >&2
    [ -f "$work/app.log" ] && { grep -v 'BadAtom\|ALSA\|seq_hw' "$work/app.log" | tail -n 20 >&2 || true; }
    # An editor still running was waited on in vain: where its message thread stands tells a hang from lost input.
    if [ -n "$pid" ] && kill -0 "$pid" 2> /dev/null && command -v gdb > /dev/null; then
        timeout 120 gdb -p "$pid" -batch -ex 'thread apply all bt' > "$work/stacks.txt" 2>&1 || true
        echo "The editor's message thread (all threads in $work/stacks.txt):" >&2
        awk '/^Thread 1 /{on=1} on && /^Thread [0-9]+ / && !/^Thread 1 /{exit} on && n++ < 40' "$work/stacks.txt" >&2 || true
    fi
    exit 1
}
trap '[ -n "$pid" ] && kill $pid 2> /dev/null || true' EXIT

# How long a wait for the editor may take: a start on a machine loaded many times over its cores takes minutes.
e2e_wait_s=${E2E_WAIT_S:-240}
# xdotool's --sync waits until the window has the focus, for ever when the window went meanwhile (a report closed by
# the editor, a menu): every such call in the walks runs under "timeout 10" and falls back to a plain key or nothing.

# Whether the window still exists with a title matching the pattern (as xdotool matches titles: extended, any case)
# and, when E2E_VISIBLE_ONLY is set, is on the screen. A title search can report a window that went while the search
# ran (the start-up's splash, a closed menu) under the title of the window looked at before it: each window found is
# asked again, by a tool that fails on a window that is gone.
window_matches() { # window id, title pattern
    local info title
    info=$(xwininfo -id "$1" 2> /dev/null) || return 1
    title=$(sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p' <<< "$info")
    grep -qiE -- "$2" <<< "$title" || return 1
    [ -z "${E2E_VISIBLE_ONLY:-}" ] || grep -q 'Map State: IsViewable' <<< "$info"
}

windows_named() { # title pattern: the windows whose titles match, visible ones only when E2E_VISIBLE_ONLY is set
    local id found=""
    for id in $(xdotool search ${E2E_VISIBLE_ONLY:+--onlyvisible} --name "$1" 2> /dev/null || true); do
        window_matches "$id" "$1" && found+="$id"$'\n'
    done
    printf '%s' "$found" # in one write: a reader that stops after the first line leaves no writer to end by SIGPIPE
}

# The first window whose title matches the pattern, visible ones only when E2E_VISIBLE_ONLY is set.
find_window() {
    local found
    found=$(windows_named "$1")
    [ -z "$found" ] || echo "${found%%$'\n'*}"
}

wait_for_window() { # title pattern; prints the window id
    local found="" end=$((SECONDS + e2e_wait_s))
    while [ $SECONDS -lt $end ]; do
        found=$(find_window "$1")
        [ -n "$found" ] && { echo "$found"; return 0; }
        kill -0 $pid 2> /dev/null || fail "The editor ended before a window named $1 appeared"
        sleep 0.2
    done
    fail "No window named $1 after $e2e_wait_s s"
}

window_gone_within() { # window id, its title pattern, seconds; true once that window is no longer on the screen
    local end=$((SECONDS + $3))
    while [ $SECONDS -lt $end ]; do
        xdotool search --onlyvisible --name "$2" 2> /dev/null | grep -qx "$1" || return 0
        sleep 0.2
    done
    return 1
}

key_until_gone() { # key, window id, its title pattern: the key given to the window until the window has gone
    # A key sent before the window has the keyboard is lost on a loaded machine: it is given again every 10 s while
    # the window stays.
    local end=$((SECONDS + e2e_wait_s))
    while :; do
        timeout 10 xdotool windowfocus --sync "$2" key "$1" 2> /dev/null || xdotool key "$1"
        window_gone_within "$2" "$3" 10 && return 0
        [ $SECONDS -lt $end ] || fail "The window $3 is still on the screen after $1 for $e2e_wait_s s"
    done
}

wait_for_window_gone() { # window id, its title pattern
    window_gone_within "$1" "$2" "$e2e_wait_s" || fail "The window $1 is still on the screen after $e2e_wait_s s"
}

wait_for_exit() {
    # Without the editor's id (one started in a subshell) the wait would end at once and leave it running.
    [ -n "$pid" ] || fail "No editor process to wait for: its id is not known to this shell"
    local end=$((SECONDS + e2e_wait_s))
    while [ $SECONDS -lt $end ]; do
        kill -0 $pid 2> /dev/null || break
        sleep 0.2
    done
    kill -0 $pid 2> /dev/null && fail "The editor did not quit"
    wait $pid || fail "The editor exited with an error"
    pid=""
}

close_editor() { # window id: clicks the window's close button and waits for the editor to end
    # The button answers once the start-up has laid the title bar out and a dismissed message has let go of the
    # mouse, which a loaded machine can take longer for than the click: it is given again every 10 s while the
    # editor runs.
    [ -n "$pid" ] || fail "No editor process to close: its id is not known to this shell"
    local end=$((SECONDS + e2e_wait_s))
    geometry "$1"
    while kill -0 $pid 2> /dev/null && [ $SECONDS -lt $end ]; do
        xdotool mousemove --window "$1" $((WIDTH - 12)) 12 click 1 2> /dev/null || true
        for _ in $(seq 1 50); do kill -0 $pid 2> /dev/null || break; sleep 0.2; done
    done
    wait_for_exit
}

window_xwd() { # window id, file, [title pattern]: the window's picture as an xwd file; prints the id captured
    # The framework makes a window again when its look changes, and the one made first goes: a capture that finds the
    # window gone captures the visible window of the same title (the pattern, else the title the window has now)
    # once it shows. Never ends on an X error.
    local id="$1" pattern="${3:-}" end=$((SECONDS + e2e_wait_s)) name
    if [ -z "$pattern" ] && name=$(xdotool getwindowname "$1" 2> /dev/null); then
        pattern="^$(sed 's/[][\\.*^$(){}?+|]/\\&/g' <<< "$name")\$"
    fi
    while ! xwd -silent -id "$id" -out "$2" 2> /dev/null; do
        [ -n "$pattern" ] || fail "The window $1 went before it could be captured"
        [ $SECONDS -lt $end ] || fail "No window named $pattern could be captured for $e2e_wait_s s"
        sleep 0.2
        id=$(E2E_VISIBLE_ONLY=1 find_window "$pattern")
        [ -n "$id" ] || id="$1"
    done
    echo "$id"
}

capture_until_match() { # window id, capture file, reference picture, offset, mask, tolerance (as $compare takes them)
    # The window paints in its own time: captured again until the part at the offset matches the reference or the wait
    # is over. A missing reference is written from the first capture, which fails. The last comparison's output is in
    # $work/compare.log.
    local end=$((SECONDS + e2e_wait_s)) id="$1"
    [ -f "$3" ] || end=$SECONDS
    while :; do
        id=$(window_xwd "$id" "$2") || exit 1
        "$compare" "$2" "$3" "$4" "$5" "$6" > "$work/compare.log" 2>&1 && return 0
        [ $SECONDS -lt $end ] || return 1
        sleep 0.5
    done
}

screen_shot() { # name: the whole screen as $work/<name>.png, kept for a person to look at; never fails the walk
    xwd -silent -root -out "$work/$1.xwd" || return 0
    python3 - "$work/$1.xwd" "$work/$1.png" << 'PY' || true
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
header_size = struct.unpack(">I", data[:4])[0]
w, h = struct.unpack(">II", data[16:24])
bpp, bpl = struct.unpack(">I", data[44:48])[0], struct.unpack(">I", data[48:52])[0]
colours = struct.unpack(">I", data[76:80])[0]
px, step = data[header_size + colours * 12:], bpp // 8
raw = bytearray()
for y in range(h):
    row = px[y * bpl:y * bpl + w * step]
    line = bytearray(3 * w)
    line[0::3], line[1::3], line[2::3] = row[2::step], row[1::step], row[0::step]
    raw += b"\0" + line
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open(sys.argv[2], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))
PY
    rm -f "$work/$1.xwd"
}

open_manager() { # editor window id; prints the id of "Qor-Manage" once Ctrl+M in the editor has opened it
    # A key sent before the editor has the keyboard is lost: it is sent again while no manager shows (a second
    # Ctrl+M only raises the window).
    local found="" end=$((SECONDS + e2e_wait_s))
    while [ -z "$found" ]; do
        [ $SECONDS -lt $end ] || fail "Ctrl+M showed no Qor-Manage window after $e2e_wait_s s"
        kill -0 $pid 2> /dev/null || fail "The editor ended before Ctrl+M opened Qor-Manage"
        timeout 10 xdotool windowactivate --sync "$1" 2> /dev/null || timeout 10 xdotool windowfocus --sync "$1" 2> /dev/null || true
        xdotool key ctrl+m
        for _ in $(seq 1 15); do
            found=$(find_window '^Qor-Manage$')
            [ -n "$found" ] && break
            sleep 0.2
        done
    done
    echo "$found"
}

wait_for_line() { # pattern [first line]; prints the first matching line of $work/app.log from that line on
    local end=$((SECONDS + e2e_wait_s))
    while [ $SECONDS -lt $end ]; do
        local line
        line=$(tail -n +"${2:-1}" "$work/app.log" | grep -m 1 -e "$1" || true)
        [ -n "$line" ] && { echo "$line"; return 0; }
        kill -0 $pid 2> /dev/null || fail "The editor ended before \"$1\""
        sleep 0.2
    done
    fail "No \"$1\" after $e2e_wait_s s"
}

click_until_line() { # bounds line pattern, awaited line pattern, first line, [mouse button]; prints the awaited line
    # Clicks the middle of the bounds the app last reported ("... at <x> <y> <w> <h>") until the awaited line comes
    # from the first line on. The click is given again when the line has not come for 10 s: a widget can move after
    # its report (the grid lays its cells out again after a load) and a loaded editor can lose a click it takes before
    # its window answers. When the app reads $work/commands (--commands), the click is given again only once the app
    # has also come round to commands sent after it (round_trip): a click the app was too busy to take yet is not
    # doubled. Only for clicks that do no harm when given twice.
    local end=$((SECONDS + e2e_wait_s)) line="" x y w h
    while :; do
        read -r x y w h <<< "$(last_line "$1" | sed -n 's/.* at \([0-9-]* [0-9-]* [0-9]* [0-9]*\)$/\1/p')"
        [ -n "$h" ] || fail "No \"$1\" reported to click"
        xdotool mousemove $((x + w / 2)) $((y + h / 2)) click "${4:-1}"
        for _ in $(seq 1 50); do
            line=$(tail -n +"$3" "$work/app.log" | grep -m 1 -e "$2" || true)
            [ -n "$line" ] && { echo "$line"; return 0; }
            kill -0 $pid 2> /dev/null || fail "The editor ended before \"$2\""
            sleep 0.2
        done
        [ $SECONDS -lt $end ] || fail "No \"$2\" after clicking \"$1\" for $e2e_wait_s s"
        if [ -f "$work/commands" ]; then
            round_trip
            line=$(tail -n +"$3" "$work/app.log" | grep -m 1 -e "$2" || true)
            [ -n "$line" ] && { echo "$line"; return 0; }
        fi
    done
}

pings=0
round_trip() { # the end-to-end app's message thread has come round three times since now (it reads $work/commands
               # once a report, before the report's lines: the second report since now has written all of its lines)
    local n
    for _ in 1 2 3; do
        n=$((++pings))
        echo "--ping=$n" >> "$work/commands"
        wait_for_line "^pong $n\$" > /dev/null
    done
}

click_once_until_line() { # bounds line pattern, awaited line pattern, first line; prints the awaited line
    # As click_until_line, for a click that must not be given twice: it is given again only once the app has
    # answered commands sent after it and gone on with its reports without the awaited line, so that a click the app
    # was too busy to take yet is never doubled. The app must read $work/commands (--commands).
    local line="" x y w h
    for _ in 1 2 3 4 5; do
        read -r x y w h <<< "$(last_line "$1" | sed -n 's/.* at \([0-9-]* [0-9-]* [0-9]* [0-9]*\)$/\1/p')"
        [ -n "$h" ] || fail "No \"$1\" reported to click"
        xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
        round_trip
        line=$(tail -n +"$3" "$work/app.log" | grep -m 1 -e "$2" || true)
        [ -n "$line" ] && { echo "$line"; return 0; }
    done
    fail "No \"$2\" after clicking \"$1\" five times"
}

settled_shot() { # window id, file, [title pattern]: captured again until two captures running agree (the window has
                 # painted); a window made again meanwhile is captured again under its title (window_xwd)
    local end=$((SECONDS + e2e_wait_s)) id
    id=$(window_xwd "$1" "$2" "${3:-}") || exit 1
    while :; do
        cp "$2" "$2.before"
        sleep 0.3
        id=$(window_xwd "$id" "$2" "${3:-}") || exit 1
        cmp -s "$2.before" "$2" && break
        [ $SECONDS -lt $end ] || { rm -f "$2.before"; fail "The window $1 never stopped changing"; }
    done
    rm -f "$2.before"
}

bounds_of() { # what ("view 1 toolbar LIST_MODE_BUTTON"): its last reported screen bounds "x y w h"
    local line
    line=$(last_line "^$1 at ")
    [ -n "$line" ] || fail "The app reported no bounds for $1"
    echo "${line##* at }"
}

click_on() { # what: a click in the middle of its last reported bounds
    local x y w h
    read -r x y w h <<< "$(bounds_of "$1")"
    [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || fail "$1 is not on the screen ($w x $h)"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

last_line() { # pattern; the last matching line of $work/app.log
    grep -e "$1" "$work/app.log" | tail -n 1
}

next_line() { # the number of the line the app writes next
    echo $(($(wc -l < "$work/app.log") + 1))
}

write_smart_startup_bank() { # bank file; settings whose smart start-up keys reopen it, at its fifth preset, as the
                             # source of the last session
    write_settings '<VALUE name="QESmartStartup" val="1"/>' '<VALUE name="QESmartStartupMode" val="1"/>' \
        '<VALUE name="QESmartStartupIndex" val="5"/>' "<VALUE name=\"QESmartStartupPath\" val=\"$1\"/>"
}

answer_workspace_chooser() { # the first start's workspace window, answered with Return ("Save Changes")
    local chooser
    chooser=$(wait_for_window '^Workspace Settings\.\.\.$')
    # A key sent before the window has the keyboard is lost (a loaded machine): Return again while it stays.
    for attempt in $(seq 1 6); do
        sleep $((attempt == 1 ? 1 : 3))
        [ -z "$(E2E_VISIBLE_ONLY=1 find_window '^Workspace Settings\.\.\.$')" ] && return 0
        timeout 10 xdotool windowfocus --sync "$chooser" key Return 2> /dev/null || xdotool key Return
        for _ in $(seq 1 25); do
            [ -z "$(E2E_VISIBLE_ONLY=1 find_window '^Workspace Settings\.\.\.$')" ] && return 0
            sleep 0.2
        done
    done
    fail "The workspace window did not close on Return"
}

start_app() { # [options]: starts $app with the options, its output in $work/app.log, its id in $pid. Call it in this
              # shell, never in a command substitution: $pid must name the editor here, for the waits and the exit trap
    "$app" "$@" > "$work/app.log" 2>&1 &
    pid=$!
}

wait_for_splash_gone() { # the start-up's splash, which lies over the middle of the editor's window, has gone
    local end=$((SECONDS + e2e_wait_s))
    while [ -n "$(find_window '^Loading Qor-Edit\.\.\.$')" ]; do
        [ $SECONDS -lt $end ] || fail "The splash is still on the screen after $e2e_wait_s s"
        sleep 0.2
    done
}

start_editor() { # [options]: start_app, then waits for the editor's window: its id in $editor
    start_app "$@"
    editor=$(wait_for_window '^Qor-Edit$')
}

geometry() { # window id: sets X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

menus() { E2E_VISIBLE_ONLY=1 windows_named '^menu$'; } # the menu windows on the screen

open_asset_manager() { # once the editor's window ($editor) shows, Ctrl+M opens "Qor-Manage": its id in $manager
    manager=$(open_manager "$editor")
}

cut_presets() { # folder, then a count or names: the first presets of a bank made by $make_bank, one file each in the
                # folder, named "Preset 01.syx" on for a count, else by the names given
    "$make_bank" "$work/bank.syx" || fail "The bank file could not be made"
    python3 - "$work/bank.syx" "$@" << 'PY' || fail "The presets could not be cut from the bank"
import os, sys
data = open(sys.argv[1], "rb").read()
folder, names = sys.argv[2], sys.argv[3:]
if len(names) == 1 and names[0].isdigit():
    names = ["Preset %02d" % (i + 1) for i in range(int(names[0]))]
size = 6487
for i, name in enumerate(names):
    with open(os.path.join(folder, name + ".syx"), "wb") as f:
        f.write(data[i * size:(i + 1) * size])
PY
}

bank_a_sums() { # a checksum of every file of the unit's bank A cache, in name order
    find "$HOME" -path '*Bank*A*' -name '*.syx' -type f -print0 | sort -z | xargs -0 -r md5sum
}
