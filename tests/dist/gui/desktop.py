"""A headless desktop for driving the application from outside: a tray host
(trayer) on the current X display, the tray menu clicked and the folder
chooser driven through xdotool, windows read back as pixels. Shared by the
end-to-end tests, the demo and the start-up benchmark."""

import ctypes
import ctypes.util
import os
import subprocess
import time

# Bounds every wait for the desktop or the application; far above what a
# healthy run needs, it only keeps a broken run from hanging.
WAIT_LIMIT_S = 30.0
POLL_S = 0.05
# How long a step whose repetition does no harm (a click that focuses a
# field, text typed over a selection, a keyboard search) is awaited before
# it is done again: a click that came before its target could take it is
# repeated.
QUICK_RETRY_S = 1.0
# The application's tray menu, top to bottom.
TRAY_MENU = ("Abrir", "Sair")
# How long a step whose repetition could undo it or do it twice (a click
# that opens a menu, one that sends a request) is awaited before it is
# done again. Far above what a loaded desktop needs: a right-click on the
# tray icon while the menu it opened is on its way closes that menu again.
STEP_PATIENCE_S = 10.0
POPUP_MENU_TYPE = "_NET_WM_WINDOW_TYPE_POPUP_MENU"
# What a balloon notification of Qt's own declares itself.
TOOLTIP_TYPE = "_NET_WM_WINDOW_TYPE_TOOLTIP"
# Backspaces that bring a folder chooser from wherever it opens to the top
# of the file system (one more at the top does nothing).
CHOOSER_MAX_DEPTH = 16
# A keyboard search in a folder chooser's list that selects nothing (the
# list still being read) is typed again after this; longer than the pause
# after which Qt's item views start a new search (400 ms).
CHOOSER_SEARCH_RETRY_S = 1.0
# The selection colour of Qt's own widgets (Fusion style), and the share of
# a chooser's width, from its right edge, where only the folder list has it
# (its side bar marks the folder shown in that colour as well).
SELECTION_RGB = (0x30, 0x8C, 0xC6)
LIST_SHARE = 0.6
# A selected row of the list is far more than this (counting every second
# pixel across and down); text never is.
SELECTION_PIXELS = 250
SELECTION_STEP = 2
# The share of a chooser's height, from its bottom edge, that holds its
# name field and buttons, and nothing of its folder list.
BOTTOM_SHARE = 0.25
# The focus frame of a line edit of Qt's own widgets (Fusion style): the
# focused name field has far more of it than the chooser's bottom has
# otherwise (the default button's frame).
NAME_FIELD_FOCUS_RGB = (0x26, 0x70, 0x9E)
FOCUS_TOLERANCE = 6
NAME_FIELD_FOCUS_PIXELS = 600


def within(limit, predicate):
    """predicate's first true value within limit seconds, else None."""
    deadline = time.monotonic() + limit
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value or None
        time.sleep(POLL_S)


def wait_for(what, predicate, limit=WAIT_LIMIT_S):
    """predicate's first true value within limit seconds; TimeoutError else."""
    value = within(limit, predicate)
    if value is None:
        raise TimeoutError(f"timed out waiting for {what}")
    return value


class Action:
    """One action of the user under one deadline. Each of its steps acts,
    then looks for its effect, and is done again, alone, when the effect
    has not shown within its patience; a step that has not taken by the
    deadline ends the action with a TimeoutError that names the action, the
    step and what was seen instead."""

    def __init__(self, name, limit=WAIT_LIMIT_S):
        self.name = name
        self.deadline = time.monotonic() + limit
        # A step that was awaited without a failure and has not taken yet.
        self.unfinished = None

    def step(self, what, act, took, seen=None, patience=STEP_PATIENCE_S, sent=None):
        """Does act, then waits up to patience for took(); again until it
        holds. Returns took's value; seen() says what there is instead.

        sent, for an act that sends something on (a request to the engine),
        looks whether it has arrived there: act is done again only while it
        has not, and once it has, took() is awaited up to the deadline: done
        again then, act could send it twice, and only the application's own
        guards would keep the second from going out."""
        while True:
            left = self.left(what, seen)
            act()
            value = within(min(patience, left), took)
            if value:
                self.unfinished = None
                return value
            self.unfinished = (what, seen)
            if sent is not None and sent():
                return self.wait(what, took, seen)

    def wait(self, what, took, seen=None):
        """took's first true value within the deadline."""
        return self.step(what, lambda: None, took, seen, patience=WAIT_LIMIT_S)

    def within(self, what, took, seen=None, patience=STEP_PATIENCE_S):
        """took's first true value within patience, else None; the deadline
        is not passed then, and a later step that finds it passed names
        this one."""
        value = within(min(patience, self.left(what, seen)), took)
        self.unfinished = None if value else (what, seen)
        return value

    def left(self, what, seen):
        """The time left to the deadline; a TimeoutError once it has
        passed, naming what, or the step awaited last that did not take."""
        left = self.deadline - time.monotonic()
        if left > 0:
            return left
        what, seen = self.unfinished or (what, seen)
        instead = f"; seen instead: {seen()}" if seen else ""
        raise TimeoutError(f"{self.name}: did not take: {what}{instead}")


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

    def choose(self, entry, application_pid, chosen, limit=WAIT_LIMIT_S):
        """Chooses entry of the application's tray menu until chosen() holds,
        all within limit (Menu.choose)."""
        return TrayMenu(self, application_pid).choose(entry, chosen, limit)


class Menu:
    """A menu that a click opens and a click on an entry closes. The
    subclass says how it is opened, seen and clicked."""

    name = "the menu"

    def opener(self, action):
        """The act that opens the menu, once what it opens from is there
        (awaited under action's deadline)."""
        raise NotImplementedError

    def shown(self):
        """The menu while its entries show, else a false value."""
        raise NotImplementedError

    def click(self, menu, entry):
        """Clicks entry in the menu shown."""
        raise NotImplementedError

    def describe(self):
        """What there is instead of the menu's entries."""
        return f"{self.name} not shown"

    def choose(self, entry, chosen, limit=WAIT_LIMIT_S):
        """Chooses entry until chosen() holds, under one deadline: the menu
        opened, then a wait for its entries; the entry clicked, then a wait
        for the menu to close and for chosen(). A step whose outcome does
        not show in time is taken again: the menu is opened again only
        while none shows (a click that opens it closes it when it is open),
        and the entry clicked again only while the menu still shows."""
        action = Action(f'choosing "{entry}" in {self.name}', limit)
        while not chosen():
            open_menu = self.opener(action)
            action.step(f"{self.name}'s entries shown", lambda: self.shown() or open_menu(),
                        self.shown, self.describe)
            action.step(f'"{entry}" taken',
                        lambda: (menu := self.shown()) and self.click(menu, entry),
                        lambda: chosen() or not self.shown(), lambda: f"{self.name} still open")
            action.within(f'"{entry}" to take effect', chosen)


class TrayMenu(Menu):
    """The application's tray menu: a window of its own that a right-click
    on the tray icon opens."""

    name = "the tray menu"

    def __init__(self, host, application_pid):
        self.host = host
        self.pid = application_pid

    def opener(self, action):
        icon = action.wait("the tray icon", lambda: self.host.icon_of(self.pid))
        return lambda: click_centre(icon, "3")

    def shown(self):
        return window_of_type(self.pid, POPUP_MENU_TYPE)

    def click(self, menu, entry):
        click_entry(menu, TRAY_MENU.index(entry), len(TRAY_MENU))


def window_of_type(pid, window_type):
    """A window of process pid shown now that declares window_type, or None:
    its tray menu and its balloon notifications are windows of their own."""
    for window in visible_windows(pid):
        if window_type in window_types(window):
            return window
    return None


def window_types(window):
    """The window types (_NET_WM_WINDOW_TYPE) the window declares."""
    result = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"],
                            capture_output=True, text=True)
    _, _, types = result.stdout.partition("=")
    return {name.strip() for name in types.split(",")}


def click_in(window, point):
    """One click of the left button at point (x, y) of the window."""
    xdotool("mousemove", "--window", window, str(point[0]), str(point[1]), "click", "1")


def click_centre(window, button):
    x, y, w, h = geometry(window)
    xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", button)


def click_entry(menu, index, count):
    """Clicks the entry at index (from the top) of a menu of count entries
    of one height."""
    x, y, w, h = geometry(menu)
    xdotool("mousemove", str(x + w // 2), str(y + h * (2 * index + 1) // (2 * count)),
            "click", "1")


class _ClientMessage(ctypes.Structure):
    """Xlib's XClientMessageEvent, with its data as 32-bit items."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    """Xlib's XEvent: every event is sent in a union of 24 longs."""
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33  # X.h's ClientMessage
_NO_EVENT_MASK = 0


def close_window(window):
    """Asks the window to close as a window manager's close button does: the
    WM_DELETE_WINDOW message of the window manager protocol. (xdotool's
    windowclose destroys the window instead, and the virtual display has no
    window manager to ask.)"""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    try:
        event = _Event()
        message = event.client
        message.type = _CLIENT_MESSAGE
        message.window = int(window)
        message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
        message.format = 32
        message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", False)
        x11.XSendEvent(display, int(window), False, _NO_EVENT_MASK, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


def window_titled(pid, title):
    """The visible window of process pid whose title is exactly title, or None.
    (Without --all, xdotool would match either the process or the name.)"""
    found = xdotool("search", "--all", "--onlyvisible", "--pid", str(pid),
                    "--name", f"^{title}$")
    return found[0] if found else None


def choose_folder(pid, title, path, chosen, seen=None, limit=WAIT_LIMIT_S, sent=None):
    """Chooses the folder at the absolute path in the folder chooser titled
    title until chosen() holds (the application has the choice; seen() says
    what it has instead), all within limit; the chooser is accepted again
    only while sent() does not hold (Action.step).

    Without a platform theme the application's chooser is Qt's own file
    dialog. It reports as chosen the folder it is showing, not one selected
    or typed in its name field; and the folder it opens in depends on what
    the process did before (on its first showing it ignores the folder it
    was asked to open in). So the chooser is walked as a keyboard user would:
    from its name field, where it opens, shift+Tab into its folder list,
    Backspace up to the top, then from the root each folder of the path
    found by a keyboard search (the name field then shows it) and entered
    with Return; last, Tab back to the name field, empty again, and Return
    accepts the folder shown. A name is searched by its first word (a blank
    would select the row in Qt's views), which must be unique beside it.
    Each step is checked on the chooser's pixels and done again only when
    it did not take."""
    action = Action(f'choosing "{path}" in the folder chooser "{title}"', limit)
    dialog = action.wait("the folder chooser shown", lambda: window_titled(pid, title))

    def focused_window():
        return (xdotool("getwindowfocus") or [None])[0]

    action.step("the folder chooser focused", lambda: xdotool("windowfocus", "--sync", dialog),
                lambda: focused_window() == dialog,
                lambda: f"the keyboard focus in window {focused_window()}", QUICK_RETRY_S)
    name_field = NameField(dialog)
    action.wait("the name field focused", name_field.focused, name_field.describe)
    action.step("the folder list focused", lambda: xdotool("key", "shift+Tab"),
                name_field.unfocused, name_field.describe)
    for index, name in enumerate(["/"] + path.strip("/").split("/")):
        # Until the first search selects the root, the list may not be at the top yet.
        up = ["key", *(["BackSpace"] * CHOOSER_MAX_DEPTH)] if index == 0 else None
        word = name.split(" ")[0]

        def search():
            if up:
                xdotool(*up)
            xdotool("type", word)
        action.step(f'"{name}" selected in the folder list', search,
                    lambda: list_selection(dialog), lambda: "no row selected",
                    CHOOSER_SEARCH_RETRY_S)
        before = folder_list(dialog)
        action.step(f'"{name}" entered', lambda: xdotool("key", "Return"),
                    lambda: folder_list(dialog) not in (before, None)
                    and list_selection(dialog) is False,
                    lambda: "the list as it was, or a row still selected")
    action.step("the name field focused again",
                lambda: name_field.focused() or xdotool("key", "Tab"),
                name_field.focused, name_field.describe)
    action.step("the folder chooser accepted", lambda: xdotool("key", "Return"),
                lambda: not window_titled(pid, title), lambda: "the chooser still open",
                sent=sent)
    action.wait("the chosen folder taken", chosen, seen)


class NameField:
    """Whether the chooser's name field, along its bottom, has the keyboard
    focus: its frame takes the focus colour of Qt's own widgets then (the
    default button keeps a little of it all the time)."""

    def __init__(self, dialog):
        self.dialog = dialog
        self.pixels = None

    def focused(self):
        return self.look() >= NAME_FIELD_FOCUS_PIXELS

    def unfocused(self):
        return 0 <= self.look() < NAME_FIELD_FOCUS_PIXELS

    def look(self):
        shot = try_grab(self.dialog)
        if shot is None:
            self.pixels = -1
        else:
            width, height, _ = shot
            top = int(height * (1 - BOTTOM_SHARE))
            self.pixels = count_colour(shot, (0, top, width, height - top), NAME_FIELD_FOCUS_RGB,
                                       FOCUS_TOLERANCE)
        return self.pixels

    def describe(self):
        if self.pixels is None or self.pixels < 0:
            return "no picture of the chooser"
        return f"{self.pixels} pixels of the focus colour along the bottom"


def list_selection(dialog):
    """Whether a row of the chooser's folder list is selected; None when the
    chooser is gone."""
    shot = try_grab(dialog)
    if shot is None:
        return None
    width, height, _ = shot
    left = int(width * (1 - LIST_SHARE))
    return count_colour(shot, (left, 0, width - left, height),
                        SELECTION_RGB, 0, SELECTION_STEP) >= SELECTION_PIXELS


def folder_list(dialog):
    """The pixels of the chooser's folder list and its path above it, or
    None when the chooser is gone."""
    shot = try_grab(dialog)
    if shot is None:
        return None
    width, height, rgb = shot
    return rgb[:int(height * (1 - BOTTOM_SHARE)) * width * 3]


def try_grab(window):
    """grab(window), or None when the window is gone."""
    try:
        return grab(window)
    except subprocess.CalledProcessError:
        return None


def grab(window):
    """The window's pixels as (width, height, rgb bytes), read from a PPM."""
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    return int(fields[1]), int(fields[2]), data[at + 1:]


def count_colour(shot, area, colour, tolerance, step=1):
    """How many pixels of area (x, y, width, height) of shot are colour, each
    channel within tolerance; with step, of every step-th pixel across and
    down (a large area is read faster)."""
    return len(colour_points(shot, area, colour, tolerance, step))


def colour_points(shot, area, colour, tolerance, step=1):
    width, height, rgb = shot
    x0, y0, w, h = area
    points = []
    for y in range(max(y0, 0), min(y0 + h, height), step):
        row = y * width
        for x in range(max(x0, 0), min(x0 + w, width), step):
            i = (row + x) * 3
            if all(abs(rgb[i + c] - colour[c]) <= tolerance for c in range(3)):
                points.append((x, y))
    return points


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
