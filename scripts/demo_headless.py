#!/usr/bin/env python3
"""The demo without a display (run under xvfb-run): a tray host, the
application in its working directory, a screenshot of its window once it is
up, then the application ended through its tray menu entry "Sair"."""

import argparse
import os
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "dist", "gui"))
import desktop  # noqa: E402

WINDOW_TITLE = "Trevolin® - Veldana"
# Past the splash screen (1.5 s), so that the screenshot shows the screen the
# user goes on to work with.
DRAW_WAIT_S = 3.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--screenshot", required=True)
    args = parser.parse_args()

    host = desktop.TrayHost()
    app = subprocess.Popen([args.app])
    try:
        host.wait_for_icon(app.pid)
        print("demo: the tray icon is up")
        try:
            window = desktop.wait_for(
                "the window",
                lambda: desktop.xdotool("search", "--onlyvisible", "--name", WINDOW_TITLE),
                limit=desktop.WAIT_LIMIT_S / 3)[0]
        except TimeoutError:
            window = "root"
            print("demo: no window showed; the screenshot shows the whole screen")
        time.sleep(DRAW_WAIT_S)
        subprocess.run(["import", "-window", window, args.screenshot], check=True)
        print(f"demo: screenshot in {args.screenshot}")

        host.choose("Sair", app.pid, lambda: app.poll() is not None)
        status = app.returncode
        print(f'demo: "Sair" chosen in the tray menu; the application ended with status {status}')
        return status
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        host.close()


if __name__ == "__main__":
    sys.exit(main())
