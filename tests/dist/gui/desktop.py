"""A headless desktop for driving the application from outside: a tray host
(trayer) on the current X display, and the tray menu clicked through xdotool.
Shared by the end-to-end tests, the demo and the start-up benchmark."""

import os
import subprocess
import time

# Bounds every wait for the desktop or the application; far above what a
# healthy run needs, it only keeps a broken run from hanging.
WAIT_LIMIT_S = 30.0
POLL_S = 0.05
# A click that came before the icon could take it is repeated after this.
MENU_RETRY_S = 1.0


def wait_for(what, predicate, limit=WAIT_LIMIT_S):
    deadline = time.monotonic() + limit
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out waiting for {what}")
        time.sleep(POLL_S)


def xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return result.stdout.split() if result.returncode == 0 else []


class TrayHost:
    """trayer docked at the top right; the application's icon is embedded in
    its panel window."""

    def __init__(self):
        self._process = subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
             "--height", "32", "--SetDockType", "true", "--transparent", "false",
             "--expand", "true"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.panel = wait_for("the tray host's panel",
                              lambda: (xdotool("search", "--classname", "^panel$") or [None])[0])

    def close(self):
        self._process.kill()
        self._process.wait()

    def icon_of(self, pid):
        """The application's tray icon: its viewable window inside the panel."""
        px, py, pw, ph = geometry(self.panel)
        for window in visible_windows(pid):
            x, y, w, h = geometry(window)
            if px <= x + w // 2 < px + pw and py <= y + h // 2 < py + ph:
                return window
        return None

    def wait_for_icon(self, pid):
        return wait_for("the tray icon", lambda: self.icon_of(pid))

    def choose(self, entry_from_bottom, application_pid):
        """Right-clicks the tray icon until its menu shows, then chooses the
        entry counted from the bottom (1 is the last one) with the keyboard."""
        x, y, w, h = geometry(self.wait_for_icon(application_pid))
        x, y = x + w // 2, y + h // 2
        known = set(visible_windows(application_pid))

        def menu_shown():
            xdotool("mousemove", str(x), str(y), "click", "3")
            try:
                return wait_for("the tray menu",
                                lambda: set(visible_windows(application_pid)) - known,
                                limit=MENU_RETRY_S)
            except TimeoutError:
                return None
        wait_for("the tray menu", menu_shown)
        xdotool("key", *(["Up"] * entry_from_bottom), "Return")


def geometry(window):
    """x, y, width, height of a window on the screen."""
    shell = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window))
    return tuple(int(shell.get(key, 0)) for key in ("X", "Y", "WIDTH", "HEIGHT"))


def visible_windows(pid):
    return xdotool("search", "--onlyvisible", "--pid", str(pid))


def is_running(pid):
    """True while the process exists and has not ended (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def pids_of_executable(path):
    path = os.path.realpath(path)
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") == path:
                    found.append(int(entry))
            except OSError:
                pass
    return found
