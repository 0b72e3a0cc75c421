#!/usr/bin/env bash
# Runs a command in a network namespace of its own with only the loopback
# interface up, so that it may listen on the engine's fixed port while other
# tests run beside it. Uses a user namespace when plain unshare is not allowed.
set -euo pipefail
if [[ "${1:-}" == "--inside" ]]; then
    shift
    ip link set lo up
    exec "$@"
fi
self=$(readlink -f "$0")
if unshare -n true 2>/dev/null; then
    exec unshare -n "$self" --inside "$@"
elif unshare -rn true 2>/dev/null; then
    exec unshare -rn "$self" --inside "$@"
fi
echo "netns-run: cannot create a network namespace (unshare -n / -rn both refused)" >&2
exit 1
