#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and ends the display with
# it. Xvfb picks a free display number itself (-displayfd), so runs started at
# the same moment never race for one number, as `xvfb-run -a` can.
set -euo pipefail

readonly screen=${XVFB_SCREEN:-1280x800x24}
readonly start_limit_s=30
readonly start_attempts=3

dir=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

# Starts Xvfb and reads the display number it chose; fails when it does not
# come up. A start can fail now and then on a loaded machine (xkbcomp, the
# keymap compiler Xvfb runs, is one cause), so it is tried a few times.
start_xvfb() {
    rm -f "$dir/display"
    mkfifo "$dir/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" \
        >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Xvfb holds the fifo's only writer: when it dies before writing, the read
    # ends at once with nothing.
    if read -r -t "$start_limit_s" number <"$dir/display" && [[ -n "$number" ]]; then
        return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    return 1
}

started=0
for ((attempt = 1; attempt <= start_attempts; attempt++)); do
    if start_xvfb; then
        started=1
        break
    fi
done
if ((!started)); then
    echo "xvfb-run.sh: the virtual display did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
