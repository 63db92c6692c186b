# Sourced by the measuring scripts: qe_start_xvfb starts an X server of its own on a free-looking display, exports
# DISPLAY and sets xvfb_pid (the caller's exit trap kills it), and returns once the server answers.
qe_start_xvfb()
{
    local display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
}
