#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and ends the display with
# it. Xvfb picks a free display number itself (-displayfd), so runs started at
# the same moment never race for one number, as `xvfb-run -a` can.
set -euo pipefail

readonly screen=${XVFB_SCREEN:-1280x800x24}
readonly start_limit_s=30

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

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t "$start_limit_s" number <"$dir/display"; then
    echo "xvfb-run.sh: the virtual display did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
