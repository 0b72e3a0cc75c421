"""The application as the accessibility tree (AT-SPI) shows it: the tray's
balloon notifications with their texts, and the window's controls by name.

On an X11 desktop whose tray is an XEmbed host (trayer), Qt draws a balloon
notification as a small window of its own; its title and message are labels
that nothing but the accessibility tree reads back. The application must run
with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on the session bus this process uses
(a private one from dbus-run-session); the bus launcher of at-spi2-core is
started on demand. The launcher names its socket after the display number,
in $XDG_RUNTIME_DIR: runs side by side, each in a network namespace of its
own where Xvfb may choose the same number, need a runtime directory each. Needs python3-gi and gir1.2-atspi-2.0, that is, the
distribution's own interpreter.

libatspi is used from one thread only: a watcher that polls the tree for
balloons and runs the lookups the test asks for between two polls.
"""

import queue
import subprocess
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import desktop  # noqa: E402

# A balloon stays about 5 s; a poll this often sees every one that is not
# replaced within the same event-loop pass (which the desktop never shows).
POLL_S = 0.05
# How long a lookup takes its walk again while the tree changes under each
# (a window being rebuilt, a balloon going away) before it says that it
# could not read the tree; far above the few polls such a change lasts.
READ_LIMIT_S = 10.0
# Far above one lookup, its walks taken again included; only keeps a broken
# watcher from hanging the test.
CALL_LIMIT_S = 3 * READ_LIMIT_S
WINDOW_ROLE = "frame"
LABEL_ROLE = "label"
BUTTON_ROLE = "push button"


# The accessibility bus starts on demand; on a loaded machine that can take
# longer than a client waits by default.
BUS_START_LIMIT_MS = 60000


def start_bus():
    """Starts the accessibility bus and waits until it answers, so that the
    application finds it at once: the balloon shown at start-up lasts only
    a few seconds, and it is seen only once the application has joined."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                      GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, BUS_START_LIMIT_MS, None)


class Balloon:
    """One balloon notification as it was shown."""

    def __init__(self, path, title, message, extents):
        self.path = path
        self.title = title
        self.message = message
        self.extents = extents  # x, y, width, height on the screen
        self.seen = time.monotonic()

    def __repr__(self):
        return f"Balloon({self.title!r}, {self.message!r}, at {self.extents})"


class TreeChanged(Exception):
    """The children of an object changed while they were being read."""


def _children(accessible):
    """The children present now. One that went away between the count and
    the fetch comes back as None, and one that came meanwhile shifts the
    others: either way they were not all read, and TreeChanged says so."""
    count = accessible.get_child_count()
    children = [accessible.get_child_at_index(i) for i in range(count)]
    if None in children or accessible.get_child_count() != count:
        raise TreeChanged(f"the children of {accessible.get_role_name()!r} changed")
    return children


# What a walk meets when an object it reached went away before it was read.
TREE_CHANGED = (GLib.Error, AttributeError, TypeError, TreeChanged)


def _extents(accessible):
    box = accessible.get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def _labels(accessible):
    return [child.get_name() for child in _children(accessible)
            if child.get_role_name() == LABEL_ROLE]


class Watcher:
    """Follows one application process: records every balloon it shows, in
    order, and answers lookups of its window's controls."""

    def __init__(self, pid, shots_dir=None):
        self._pid = pid
        self._shots_dir = shots_dir
        self._balloons = []
        self._current = None  # the balloon seen at the last poll
        self._last_recorded = None  # its key and its window on the display
        self._lock = threading.Lock()
        self._calls = queue.Queue()
        self._stopping = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def close(self):
        self._stopping.set()
        self._thread.join()

    def balloons(self):
        with self._lock:
            return list(self._balloons)

    def messages(self):
        return [balloon.message for balloon in self.balloons()]

    def sync(self):
        """Looks for a balloon once more, with questions the application
        gets only after this call: a balloon it showed before them is
        recorded by the time this returns (the application answers them on
        its GUI thread, after the work handed to that thread before)."""
        self._call(lambda: self._read("a balloon", self._look_for_balloon))

    def button(self, name):
        """The screen extents of the window's visible push button named
        name, or None when the window shows none. Only a walk that read the
        tree whole answers: a TimeoutError says that none could."""
        return self._call(lambda: self._read(f'the button "{name}"',
                                             lambda app: self._walk_for_button(app, name)))

    def _read(self, what, walk):
        """walk(app) of the application's tree, taken again while the tree
        changes under it, for up to READ_LIMIT_S; a TimeoutError after that,
        since nothing could be read: "not there" is an answer only from a
        walk that read everything it met."""
        deadline = time.monotonic() + READ_LIMIT_S
        while True:
            try:
                app = self._application()
                if app is not None:
                    return walk(app)
                failure = "the application is not in the tree"
            except TREE_CHANGED as error:
                failure = f"the tree changed under the walk ({error!r})"
            if time.monotonic() >= deadline:
                raise TimeoutError(f"could not read {what} from the accessibility tree "
                                   f"within {READ_LIMIT_S:.0f} s: {failure}")
            time.sleep(POLL_S)

    def _call(self, fn):
        done = queue.Queue()
        self._calls.put((fn, done))
        try:
            ok, value = done.get(timeout=CALL_LIMIT_S)
        except queue.Empty:
            raise TimeoutError("the accessibility watcher did not answer") from None
        if not ok:
            raise value
        return value

    def _application(self):
        desktop = Atspi.get_desktop(0)
        for app in _children(desktop):
            try:
                if app.get_process_id() == self._pid:
                    return app
            except GLib.Error:
                pass
        return None

    def _run(self):
        while not self._stopping.is_set():
            try:
                app = self._application()
                if app is not None:
                    self._look_for_balloon(app)
            except TREE_CHANGED:
                # The tree changed under the walk (a balloon went away):
                # an object vanished between two calls. The next poll sees
                # the new state.
                pass
            while True:
                try:
                    fn, done = self._calls.get_nowait()
                except queue.Empty:
                    break
                try:
                    done.put((True, fn()))
                except Exception as failure:  # handed to the caller
                    done.put((False, failure))
            time.sleep(POLL_S)

    def _look_for_balloon(self, app):
        """Records the balloon shown now when it is another one than at the
        last poll. A balloon that replaces another at once may take over its
        object path (Qt hands out freed ids again), so a balloon is told
        apart by its path and its texts, and one that went away is
        forgotten. Around its end, or while the application is starved, a
        balloon may drop out of the tree for a poll and come back: it is
        still the one recorded last when its window on the display is the
        same (a new balloon has a window of its own)."""
        shown = None
        for top in _children(app):
            if top.get_role_name() == WINDOW_ROLE:
                continue
            labels = _labels(top)
            # A balloon caught while it is being built or taken down may
            # read with an empty text; the next poll sees it whole.
            if len(labels) == 2 and all(labels):
                shown = top
                break
        if shown is None:
            self._current = None
            return
        key = (shown.path, *labels)
        if key == self._current:
            return
        self._current = key
        extents = _extents(shown)
        seen = (key, self._window_at(extents))
        if seen[1] is not None and seen == self._last_recorded:
            return
        balloon = Balloon(shown.path, labels[0], labels[1], extents)
        self._save_shot(balloon)
        with self._lock:
            self._balloons.append(balloon)
        self._last_recorded = seen

    def _window_at(self, extents):
        """The application's balloon window on the display at extents, or None."""
        for window in desktop.visible_windows(self._pid):
            if (desktop.geometry(window) == extents
                    and desktop.TOOLTIP_TYPE in desktop.window_types(window)):
                return window
        return None

    def _save_shot(self, balloon):
        if not self._shots_dir:
            return
        x, y, w, h = balloon.extents
        name = f"{self._shots_dir}/notification-{len(self._balloons) + 1}.png"
        subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", name],
                       capture_output=True)

    @staticmethod
    def _walk_for_button(app, name):
        pending = [top for top in _children(app) if top.get_role_name() == WINDOW_ROLE]
        while pending:
            node = pending.pop()
            if node.get_role_name() == BUTTON_ROLE and node.get_name() == name:
                states = node.get_state_set()
                if states.contains(Atspi.StateType.SHOWING):
                    return _extents(node)
            pending.extend(_children(node))
        return None
