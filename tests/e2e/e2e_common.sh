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

write_settings() { # [VALUE lines]; a settings file naming the workspace and holding the lines given
    mkdir -p "$(dirname "$settings_file")"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
        printf '  <VALUE name="defaultWorkspaceFolder" val="%s"/>\n' "$workspace"
        for line in "$@"; do printf '  %s\n' "$line"; done
        printf '</PROPERTIES>\n'
    } > "$settings_file"
}
write_settings

pid=""
fail() { echo "$*" >&2; [ -f "$work/app.log" ] && tail -n 20 "$work/app.log" >&2; exit 1; }
trap '[ -n "$pid" ] && kill $pid 2> /dev/null || true' EXIT

# How long a wait for the editor may take: a start on a machine loaded many times over its cores takes minutes.
e2e_wait_s=${E2E_WAIT_S:-240}

# The first window whose title matches the pattern, visible ones only when E2E_VISIBLE_ONLY is set.
find_window() { xdotool search ${E2E_VISIBLE_ONLY:+--onlyvisible} --name "$1" 2> /dev/null | head -n 1 || true; }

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

capture_until_match() { # window id, capture file, reference picture, offset, mask, tolerance (as $compare takes them)
    # The window paints in its own time: captured again until the part at the offset matches the reference or the wait
    # is over. A missing reference is written from the first capture, which fails. The last comparison's output is in
    # $work/compare.log.
    local end=$((SECONDS + e2e_wait_s))
    [ -f "$3" ] || end=$SECONDS
    while :; do
        xwd -silent -id "$1" -out "$2" 2> /dev/null || true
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
        xdotool windowactivate --sync "$1" 2> /dev/null || xdotool windowfocus --sync "$1" 2> /dev/null || true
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
        xdotool windowfocus --sync "$chooser" key Return 2> /dev/null || xdotool key Return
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

start_editor() { # [options]: start_app, then waits for the editor's window: its id in $editor
    start_app "$@"
    editor=$(wait_for_window '^Qor-Edit$')
}

geometry() { # window id: sets X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

menus() { xdotool search --onlyvisible --name '^menu$' 2> /dev/null || true; } # the menu windows on the screen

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
