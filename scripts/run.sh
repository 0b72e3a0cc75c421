#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it in a working
# directory of its own (build/demo) that holds the fake engine as
# "backend-service.exe", a client store and the window icon. Without a
# display it runs on a virtual one, saves a screenshot of the window as
# build/demo-screenshot.png and ends the program through its tray menu.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The binary directory of the "default" preset in CMakePresets.json, which
# CMake reads from the current directory.
build=$root/build
cd "$root"

"$root/scripts/install-deps.sh"

cmake --preset default
cmake --build --preset default

app=$build/src/dist/gui/trevolin
demo=$build/demo
mkdir -p "$demo"
cp -f "$build/tests/fake_engine/fake_engine" "$demo/backend-service.exe"
cp -f "$build/src/dist/gui/favicon.ico" "$demo/favicon.ico"
printf '%s' '{"CurrentVersion":"1.0.0","MacAddress":"0A:1B:2C:3D:4E:5F","GUI":{"Filename":"","PID":0}}' \
    >"$demo/client.bin"
# The engine starts with nobody logged in, so the demo opens on the login screen.
printf '%s' '{"state":{"authenticated":false}}' >"$demo/fake-engine.json"
cd "$demo"

if [[ -n "${DISPLAY:-}" ]]; then
    exec "$app"
fi
echo "No display: running on a virtual one; the log is $demo/logs/ui.log"
# A network namespace of its own, so that nothing else on this machine
# answers on the engine's port.
exec "$root/tests/netns-run.sh" "$root/tests/xvfb-run.sh" \
    python3 "$root/scripts/demo_headless.py" --app "$app" --screenshot "$build/demo-screenshot.png"
