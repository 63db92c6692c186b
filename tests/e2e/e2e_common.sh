# What the end-to-end scripts share, sourced after they set $work (their scratch folder; the editor logs to
# $work/app.log). Sourcing empties $work and makes $work/home the home folder, so that nothing of the user's is read
# or written, and ends the script when there is no X display. The running editor's process id is kept in $pid; it is
# stopped when the script ends.

rm -rf "$work"
mkdir -p "$work/home"
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_STATE_HOME DBUS_SESSION_BUS_ADDRESS

if [ -z "${DISPLAY:-}" ]; then
    echo "No X display: run the tests under xvfb-run -a" >&2
    exit 1
fi

pid=""
fail() { echo "$*" >&2; [ -f "$work/app.log" ] && tail -n 20 "$work/app.log" >&2; exit 1; }
trap '[ -n "$pid" ] && kill $pid 2> /dev/null || true' EXIT

# The first window whose title matches the pattern, visible ones only when E2E_VISIBLE_ONLY is set.
find_window() { xdotool search ${E2E_VISIBLE_ONLY:+--onlyvisible} --name "$1" 2> /dev/null | head -n 1 || true; }

wait_for_window() { # title pattern; prints the window id
    local found=""
    for _ in $(seq 1 450); do
        found=$(find_window "$1")
        [ -n "$found" ] && { echo "$found"; return 0; }
        kill -0 $pid 2> /dev/null || fail "The editor ended before a window named $1 appeared"
        sleep 0.2
    done
    fail "No window named $1 after 90 s"
}

wait_for_exit() {
    for _ in $(seq 1 450); do
        kill -0 $pid 2> /dev/null || break
        sleep 0.2
    done
    kill -0 $pid 2> /dev/null && fail "The editor did not quit"
    wait $pid || fail "The editor exited with an error"
    pid=""
}

wait_for_line() { # pattern [first line]; prints the first matching line of $work/app.log from that line on
    for _ in $(seq 1 450); do
        local line
        line=$(tail -n +"${2:-1}" "$work/app.log" | grep -m 1 -e "$1" || true)
        [ -n "$line" ] && { echo "$line"; return 0; }
        kill -0 $pid 2> /dev/null || fail "The editor ended before \"$1\""
        sleep 0.2
    done
    fail "No \"$1\" after 90 s"
}

last_line() { # pattern; the last matching line of $work/app.log
    grep -e "$1" "$work/app.log" | tail -n 1
}

next_line() { # the number of the line the app writes next
    echo $(($(wc -l < "$work/app.log") + 1))
}

write_smart_startup_bank() { # bank file; settings whose smart start-up keys reopen it, at its fifth preset, as the
                             # source of the last session
    local dir="$HOME/.config/Corvane Audio/Qor-Edit"
    mkdir -p "$dir"
    cat > "$dir/Qor-Edit.settings" << XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="QESmartStartup" val="1"/>
  <VALUE name="QESmartStartupMode" val="1"/>
  <VALUE name="QESmartStartupIndex" val="5"/>
  <VALUE name="QESmartStartupPath" val="$1"/>
</PROPERTIES>
XML
}
