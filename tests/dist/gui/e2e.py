"""What the end-to-end runs of the application share: a run in a working
directory of its own with the fake engine as "backend-service.exe", the
checks of its log and of its way out, the window's screens told apart by
their pixels, the limits the C++ code fixes, and the frame that runs a case
beside a tray host, keeps the run's evidence in the test's artifacts folder
and reports a failure with its step and time. Every end-to-end script
imports this module and nothing of another script; it imports only
desktop.py."""

import argparse
import collections
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402

ENGINE = "backend-service.exe"
STORE = "client.bin"
LOGS_DIR = "logs"
LOG = os.path.join(LOGS_DIR, "ui.log")
ENGINE_SCRIPT = "fake-engine.json"
ENGINE_REQUESTS = "fake-engine-requests.log"
STDERR = "stderr.txt"
SCREEN = "screen.png"
VERSION = "3.4.5"
MAC = "0A:1B:2C:3D:4E:5F"
QUIT_ENTRY = "Sair"
OPEN_ENTRY = "Abrir"

STARTING = "Starting backend service..."
INTERFACE = "Starting interface..."
STOPPING = "Stopping backend service..."
RUN_FAILED = "An unknown error occurred while running backend service"
STORE_FAILED = "An error occurred while setting the client"
ERROR_STOPPING = "An error occurred to stop the backend service"
INFO_FAILED = "An unknown error occurred while getting client information"
# Where a count of the requests taken once the application has exited says
# it was taken.
AFTER_EXIT = " once the application and its engine had ended"

# A logged-in account with both folders configured and both tours seen: the
# splash routes it to the main screen, with no tour invitation over it.
CONFIGURED_INFO = {"Error": "", "ClientWebDetailLink": "https://example.com/maquinas/1",
                   "ClientHostname": "fake-engine-host",
                   "UploadFolders": ["/home/usuario/Documentos"],
                   "DownloadFolder": "/home/usuario/Downloads",
                   "UserEmail": "usuario@example.com", "IsAuthenticated": True,
                   "LogsPath": "/tmp/fake-engine/logs", "IsMainTourViewed": True,
                   "IsConfigTourViewed": True}


class Failed(Exception):
    pass


class Timeline:
    """When the latest run was launched and which step it has taken since,
    for the report of a failure."""

    def __init__(self):
        self.launched = None
        self.step = None  # (name, seconds after the launch)

    def launch(self):
        self.launched = time.monotonic()
        self.step = None

    def since_launch(self):
        return None if self.launched is None else time.monotonic() - self.launched

    def begin(self, name):
        self.step = (name, self.since_launch())


TIMELINE = Timeline()


def step(name):
    """Names the step the run takes from here on; a failure names it."""
    TIMELINE.begin(name)


def check(condition, message):
    if not condition:
        raise Failed(message)


class Limits:
    """The intervals and limits the application's C++ code fixes, as the
    program built from its headers (e2e_constants) prints them."""

    def __init__(self, program):
        values = json.loads(subprocess.run([program], capture_output=True, check=True,
                                           text=True).stdout)
        self.exchange_deadline_s = values["exchange_deadline_ms"] / 1000
        self.probe_period_s = values["probe_period_ms"] / 1000
        self.probes_before_giving_up = values["probes_before_giving_up"]
        self.status_poll_period_s = values["status_poll_period_ms"] / 1000
        self.max_reply_line_bytes = values["max_reply_line_bytes"]
        self.engine_port = values["engine_port"]

    @property
    def probe_budget_s(self):
        """How long the launcher gives the engine before the interface starts."""
        return self.probes_before_giving_up * self.probe_period_s


def inheriting(closed_fds, ignored_signals):
    """What the child does before it becomes the program: the standard
    descriptors closed_fds closed, the signals ignored_signals ignored, both
    kept across the exec as a shell's `2>&-` or nohup keeps them."""
    def prepare():
        for number in ignored_signals:
            signal.signal(number, signal.SIG_IGN)
        for fd in closed_fds:
            os.close(fd)
    return prepare


class Run:
    """One run of the application in a fresh working directory."""

    def __init__(self, args, with_store=True, with_engine=True, engine_script=None, env=None,
                 log_fifo=False, logs_a_file=False, stderr_closed=False, closed_fds=(),
                 ignored_signals=(), search_first=None):
        """The program inherits the standard descriptors closed_fds closed
        and the signals ignored_signals ignored; search_first is a directory
        searched for programs before the system's own."""
        self.args = args
        # The requests the run's actions sent the engine, by command.
        self.sent = collections.Counter()
        # The rules that tell the requests the application sends on its own
        # from its actions' of the same command, by name: (command, matches).
        self.own = {}
        self.dir = tempfile.mkdtemp(prefix="trevolin-e2e-")
        shutil.copy(args.favicon, os.path.join(self.dir, "favicon.ico"))
        if with_store:
            with open(os.path.join(self.dir, STORE), "w") as store:
                json.dump({"CurrentVersion": VERSION, "MacAddress": MAC,
                           "GUI": {"Filename": "old.exe", "PID": 1}}, store,
                          separators=(",", ":"))
        if with_engine:
            shutil.copy(args.engine, os.path.join(self.dir, ENGINE))
        if engine_script is not None:
            self.script(engine_script)
        if log_fifo:
            os.mkdir(self.path(LOGS_DIR))
            os.mkfifo(self.path(LOG))
        if logs_a_file:
            # Where the log's directory belongs: logs/ui.log cannot be made.
            open(self.path(LOGS_DIR), "w").close()
        if stderr_closed:
            # A pipe whose reader is gone before the program writes a byte.
            reader, stderr = os.pipe()
            os.close(reader)
            self.stderr = None
        else:
            stderr = self.stderr = open(self.path(STDERR), "w+")
        app_env = dict(os.environ, **(env or {}))
        # Nothing along the search path may stand in for a missing engine.
        app_env["PATH"] = ":".join(([search_first] if search_first else []) + ["/usr/bin", "/bin"])
        TIMELINE.launch()
        self.launched = TIMELINE.launched
        self.process = subprocess.Popen([args.app], cwd=self.dir, env=app_env,
                                        stdout=subprocess.DEVNULL, stderr=stderr,
                                        preexec_fn=inheriting(closed_fds, ignored_signals))
        if stderr_closed:
            os.close(stderr)

    def path(self, name):
        return os.path.join(self.dir, name)

    def script(self, script):
        """Scripts the fake engine; it reads the script again for every
        request, and a script written again starts its lists of actions
        again. Written whole and renamed into place: the engine never reads
        half of it."""
        part = self.path(ENGINE_SCRIPT + ".part")
        with open(part, "w") as out:
            json.dump(script, out)
        os.replace(part, self.path(ENGINE_SCRIPT))

    def log_lines(self):
        try:
            with open(self.path(LOG), errors="replace") as log:
                return [line for line in log if line.strip()]
        except (FileNotFoundError, NotADirectoryError):
            return []

    def entries(self):
        return [json.loads(line) for line in self.log_lines()]

    def messages(self):
        return [entry["msg"] for entry in self.entries()]

    def wait_for_message(self, message, limit=desktop.WAIT_LIMIT_S):
        desktop.wait_for(f'"{message}" in the log', lambda: message in self.messages(), limit)

    def requests(self, name=None):
        """The requests the fake engine received so far, in order, as JSON
        objects: all of them, or those of the command name."""
        try:
            with open(self.path(ENGINE_REQUESTS)) as log:
                lines = [json.loads(line) for line in log if line.endswith("\n")]
        except FileNotFoundError:
            return []
        return [line for line in lines if name is None or line.get("Name") == name]

    def request_names(self):
        return [request["Name"] for request in self.requests()]

    def sends_on_its_own(self, name, command, matches):
        """Names name the requests of command for which matches(request)
        holds: the application sends them on its own, and no count of the
        actions' requests takes them in. A rule that also matches an
        action's request leaves its step waiting for it, and one that
        misses one of the application's own leaves it in the actions'
        count: either way the run fails."""
        self.own[name] = (command, matches)

    def own_requests(self, name):
        """The requests the rule name matches that the engine received so
        far, in order."""
        command, matches = self.own[name]
        return [request for request in self.requests(command) if matches(request)]

    def is_own(self, request):
        """Whether a rule says the application sent request on its own."""
        return any(request.get("Name") == command and matches(request)
                   for command, matches in self.own.values())

    def actions_requests(self, name):
        """The requests of command name that the engine received so far, in
        order, less those the application sent on its own."""
        return [request for request in self.requests(name) if not self.is_own(request)]

    def sending(self, name):
        """A request of command name that a step of an action is about to
        send, counted among those the run's actions sent; every one sent
        before must have reached the engine once."""
        self.check_sent()
        self.sent[name] += 1
        return Sending(self, name)

    def check_sent(self, when=""):
        """Each command the run's actions sent has reached the engine as
        often as they sent it: a second request for one action, early or
        late, fails the run. when says when the count is taken."""
        for name, count in self.sent.items():
            arrived = len(self.actions_requests(name))
            check(arrived == count,
                  f"{arrived} {name} at the engine{when}, where the run's actions sent "
                  f"{count}{self.own_so_far()}")

    def own_so_far(self):
        """How many requests the application sent on its own so far, by the
        names of their rules, for the report of a count that failed;
        nothing when the run has no rules."""
        if not self.own:
            return ""
        counts = ", ".join(f"{len(self.own_requests(name))} {name} ({command})"
                           for name, (command, _) in self.own.items())
        return f"; the application's own so far: {counts}"

    def wait_for_late_requests(self):
        """Waits until the application's status poller has sent two status
        requests since the last request an action sent: a whole poll period
        later on the application's own timer, so that a second request the
        application sends that late has gone out before the run quits. The
        ticks keep coming while the GUI thread stalls with a second request
        still queued behind it, so the count waits for the exit
        (check_sent_after_exit)."""
        last = max((at for at, request in enumerate(self.requests())
                    if request["Name"] in self.sent and not self.is_own(request)), default=None)
        if last is None:
            return
        desktop.wait_for(
            "two status ticks after the last request of an action",
            lambda: self.request_names()[last + 1:].count("GET_CLIENT_STATUS_CMD") >= 2,
            limit=desktop.WAIT_LIMIT_S + 2 * self.args.limits.status_poll_period_s)

    def check_sent_after_exit(self):
        """check_sent once the application has exited and every engine of
        the run has ended: the engine's request log is final then, so a
        second request, however late the application sent it, even on its
        way out, is counted."""
        desktop.wait_for("the run's engines to end", lambda: not self.engines())
        self.check_sent(AFTER_EXIT)

    def engines(self):
        return [pid for pid in desktop.pids_of_executable(self.path(ENGINE))
                if desktop.is_running(pid)]

    def quit_through_tray(self, host):
        """Chooses "Sair" in the tray menu until the program has ended; its
        exit status. A run whose actions sent requests quits only two status
        ticks after the last of them (wait_for_late_requests) and counts them
        once the program has ended (check_sent_after_exit)."""
        self.wait_for_late_requests()
        host.choose(QUIT_ENTRY, self.process.pid, lambda: self.process.poll() is not None)
        if self.sent:
            self.check_sent_after_exit()
        return self.process.returncode

    def stderr_text(self):
        if self.stderr is None:
            return ""
        self.stderr.seek(0)
        return self.stderr.read()

    def stderr_messages(self):
        """The messages of the logger's own lines on standard error."""
        return re.findall(r'^time=\S+ level=\w+ msg="([^"]*)"', self.stderr_text(), re.MULTILINE)

    def close(self):
        self.keep_screen()
        status = self.process.poll()
        if status is None:
            self.process.kill()
            self.process.wait()
        elif status != 0:
            # What the program said before it failed (a sanitizer's report,
            # for one) goes into the test's output; its directory goes away.
            sys.stderr.write(self.stderr_text())
        for pid in self.engines():
            os.kill(pid, signal.SIGKILL)
        if self.stderr is not None:
            self.stderr.close()
        self.keep_evidence()
        shutil.rmtree(self.dir, ignore_errors=True)

    def keep_screen(self):
        """The screen as the run leaves it, into the test's artifacts folder."""
        subprocess.run(["import", "-window", "root", os.path.join(self.args.artifacts, SCREEN)],
                       capture_output=True)

    def keep_evidence(self):
        """Copies what a failure is read from into the test's artifacts
        folder: the log, the engine's requests and standard error. A named
        pipe in the log's place is not read."""
        for name in (LOG, ENGINE_REQUESTS, STDERR):
            if os.path.isfile(self.path(name)):
                shutil.copy(self.path(name), self.args.artifacts)


class Sending:
    """One request of command name that a step of an action sends the engine
    (Run.sending): whether it has arrived, and the check of what arrived."""

    def __init__(self, run, name):
        self.run = run
        self.name = name
        self.before = len(run.actions_requests(name))

    def arrived(self):
        """The requests of the command that reached the engine since the step
        began, less those the application sent on its own; none (a false
        value) before the first."""
        return self.run.actions_requests(self.name)[self.before:]

    def missing(self):
        return f"no {self.name} at the engine{self.run.own_so_far()}"

    def check(self):
        """The request, checked to be the only one of its command since the
        step began, and every request the run's actions sent, this one among
        them, to be at the engine as often as they sent it."""
        arrived = self.arrived()
        check(len(arrived) == 1, f"{len(arrived)} {self.name} at the engine for one action"
                                 f"{self.run.own_so_far()}")
        self.run.check_sent()
        return arrived[0]


def send(run, name, what, act, took=None, seen=None, action=None):
    """Does act, a step of action (or an action of its own) that sends the
    engine one request of command name, until took() holds (by default,
    until the request has arrived; seen() says what there is instead); done
    again only while the request has not arrived. Returns the request, once
    it has arrived, checked (Sending.check)."""
    request = run.sending(name)
    action = action or desktop.Action(what)
    action.step(what, act, took or request.arrived, seen or request.missing, sent=request.arrived)
    action.wait(f"{name} at the engine", request.arrived, request.missing)
    return request.check()


def check_log_is_json(run):
    """Every line of the log file is one JSON object: nothing else the
    process writes (its standard error, a library's warnings) ends up there."""
    for line in run.log_lines():
        try:
            entry = json.loads(line)
        except ValueError:
            entry = None
        check(isinstance(entry, dict), f"a log line that is not a JSON object: {line!r}")


def check_process_fields(entries, mac, version):
    hostname = socket.gethostname()
    for entry in entries:
        for key, expected in (("hostname", hostname), ("mac", mac), ("version", version)):
            check(entry.get(key) == expected,
                  f'"{entry["msg"]}" has {key}={entry.get(key)!r}, expected {expected!r}')


def check_ordinary_end(run, status, engines=(), messages=None):
    """The way out of "Sair": exit status 0, the three messages in order (from
    the log, or those given), and every engine listed terminated."""
    check(status == 0, f"exit status {status}")
    messages = run.messages() if messages is None else messages
    check(messages == [STARTING, INTERFACE, STOPPING], f"log messages {messages}")
    check_engines_terminated(engines)


def check_engines_terminated(engines):
    for engine in engines:
        desktop.wait_for("the engine to be terminated", lambda: not desktop.is_running(engine))


def one_engine_once_shown(run, host):
    """Waits for the tray icon and returns the one engine running, as a list."""
    host.wait_for_icon(run.process.pid)
    engines = run.engines()
    check(len(engines) == 1, f"one engine running, found {engines}")
    return engines


# The window, and its screens told apart by their pixels.

WINDOW_TITLE = "Veldana"
WINDOW_SIZE = (670, 524)
COLOUR_TOLERANCE = 24

# The full logo (240 x 60, dark blue) on the splash and login screens, in
# window pixels: centred on the splash, near the top on the login screen.
LOGO_RGB = (0x1D, 0x41, 0x6E)
LOGO_ON_SPLASH = (215, 232, 240, 60)
LOGO_ON_LOGIN = (215, 56, 240, 60)
# Enough pixels of the logo's colour to say the logo is there; the glyphs
# fill far more than this, a stray pixel of another screen far less.
LOGO_PIXELS = 500

# Centres of the two fields of the login form: the form starts 54 below the
# logo; an input is a label of line height 22, a gap of 4 and a field 32
# high; the password input comes 16 below the e-mail input.
FORM_TOP = 56 + 60 + 54
INPUT_HEIGHT = 22 + 4 + 32
EMAIL_FIELD = (335, FORM_TOP + 22 + 4 + 16)
PASSWORD_FIELD = (335, FORM_TOP + INPUT_HEIGHT + 16 + 22 + 4 + 16)
# "Esqueceu a senha?", at the left of the form (300 wide, centred) in the row
# 16 under the password input, centred on the 32-high button beside it.
FORGOT_PASSWORD_LINK = ((670 - 300) // 2 + 30, FORM_TOP + 2 * INPUT_HEIGHT + 16 + 16 + 32 // 2)
# The alert of a failed login takes 40 above the form and a gap of 16.
ALERT_SHIFT = 40 + 16
# A field of the form is as wide as the form, 32 high; its frame takes the
# focus colour while it has the keyboard focus.
FIELD_SIZE = (300, 32)
FOCUS_RGB = (0x3C, 0xA9, 0xE1)
# Of the 292 pixels of the frame's top edge between its rounded corners.
FOCUS_PIXELS = 250
# What a field shows is told by its ink, the pixels at least this dark (the
# text is grey 0x73, its edges lighter; the placeholder is grey 0xB3); the
# ink of a column taller than a bullet is the cursor's in a password field.
INK_LEVEL = 140
BULLET_HEIGHT = 8
# The width of a typed text, per character, at the fields' 14 px: about 8,
# so that an empty field, a text half lost or one typed twice over all fall
# outside.
TEXT_ADVANCE_PX = (5, 10)
# "Entrar": 32 high at the right of the form, in the row of "Esqueceu a
# senha?"; its fill is green while it is enabled, grey otherwise.
LOGIN_BUTTON_AREA = ((670 + 300) // 2 - 70, FORGOT_PASSWORD_LINK[1] - 8, 64, 16)
LOGIN_ENABLED_RGB = (0x47, 0xC6, 0x61)
LOGIN_ENABLED_PIXELS = 500
# A button's fill is one colour; text and edges blend into others.
SOLID = 4
# Text typed into a field is typed again over itself after this.
TYPING_RETRY_S = 3.0

# The configuration and main screens: the content stands 32 inside the
# window (40 at the bottom); the header is 24 high; the title 52 below it,
# 19 high; the upload card 24 below the title and the download card 8 below
# that one, each 138 high.
HEADER = (32, 32, 160, 24)
HEADER_LOGO_PIXELS = 300
UPLOAD_CARD = (32, 32 + 24 + 52 + 19 + 24, 606, 138)
DOWNLOAD_CARD = (32, UPLOAD_CARD[1] + 138 + 8, 606, 138)
CARD_RGB = (0xF5, 0xF5, 0xF5)
# Most of a card is its background (over 5000 of its pixels, reading every
# fourth across and down); a veil over the window darkens it all.
CARD_STEP = 4
CARD_PIXELS = 3500
# The buttons in the bottom corners: 32 high, their bottom 40 above the
# window's. The main screen's "Ver detalhes no Veldana" reaches further
# left than "Salvar" of the configuration screen, where nothing of that
# screen stands.
BUTTON_Y = 524 - 40 - 16
MAIN_BUTTON_AREA = (440, BUTTON_Y - 8, 110, 16)
BUTTON_RGB = (0x20, 0x74, 0xBA)
BUTTON_PIXELS = 600


def window_of(pid):
    """The application's window while it is shown, else None."""
    for window in desktop.xdotool("search", "--onlyvisible", "--pid", str(pid),
                                  "--name", WINDOW_TITLE):
        if desktop.geometry(window)[2:] == WINDOW_SIZE:
            return window
    return None


def colour(shot, area, rgb, tolerance=COLOUR_TOLERANCE):
    return desktop.count_colour(shot, area, rgb, tolerance)


def wait_for_screen(window, name, limit=desktop.WAIT_LIMIT_S):
    """Waits up to limit until the splash ("Splash") or login screen stands
    still with the logo where name puts it: while screens are being
    replaced, both slide across the window."""
    area, other = ((LOGO_ON_SPLASH, LOGO_ON_LOGIN) if name == "Splash"
                   else (LOGO_ON_LOGIN, LOGO_ON_SPLASH))
    seen = []

    def settled():
        shot = desktop.grab(window)
        seen.append((colour(shot, area, LOGO_RGB), colour(shot, other, LOGO_RGB)))
        here, elsewhere = seen[-1]
        return (len(seen) > 1 and seen[-2] == seen[-1] and here >= LOGO_PIXELS
                and elsewhere < LOGO_PIXELS)
    desktop.wait_for(f"the {name} screen", settled, limit)


def card_background(shot, card):
    return desktop.count_colour(shot, card, CARD_RGB, 2, CARD_STEP) >= CARD_PIXELS


def cards_shown(shot):
    return (colour(shot, HEADER, LOGO_RGB) >= HEADER_LOGO_PIXELS
            and card_background(shot, UPLOAD_CARD) and card_background(shot, DOWNLOAD_CARD))


def is_config(shot):
    return cards_shown(shot) and colour(shot, MAIN_BUTTON_AREA, BUTTON_RGB) < BUTTON_PIXELS


def is_main(shot):
    return cards_shown(shot) and colour(shot, MAIN_BUTTON_AREA, BUTTON_RGB) >= BUTTON_PIXELS


def settle(window, what, predicate, still=True):
    """Waits until predicate holds for two pictures of the window in a row,
    and, when still, until the two are the same (a screen sliding in moves,
    a spinner never stands still); returns the last picture."""
    seen = []

    def settled():
        shot = desktop.grab(window)
        seen.append(predicate(shot) and shot)
        if len(seen) > 1 and seen[-2] and seen[-1] and (not still or seen[-2] == seen[-1]):
            return seen[-1]
        return None
    return desktop.wait_for(what, settled)


# A modal: 418 wide, centred, its content 16 inside; its primary button
# filled with the window's blue at the right, the secondary one at the
# left, in the same row. It veils the window around it.
MODAL_AREA = ((670 - 418) // 2, 60, 418, 424)
SECONDARY_BUTTON_X = (670 - 418) // 2 + 16 + 40


def modal_shown(shot):
    return (not card_background(shot, DOWNLOAD_CARD)
            and desktop.colour_points(shot, MODAL_AREA, BUTTON_RGB, SOLID, 2))


def modal_closed(shot):
    return card_background(shot, DOWNLOAD_CARD)


def modal_buttons(window):
    """Waits for a modal over the window; the points of its secondary and
    primary buttons."""
    shot = settle(window, "a modal", modal_shown, still=False)
    points = desktop.colour_points(shot, MODAL_AREA, BUTTON_RGB, SOLID)
    xs, ys = [x for x, _ in points], [y for _, y in points]
    row = (min(ys) + max(ys)) // 2
    return (SECONDARY_BUTTON_X, row), ((min(xs) + max(xs)) // 2, row)


def click(window, point, what, took, seen=None, patience=desktop.STEP_PATIENCE_S, action=None):
    """Clicks point of the window until took() holds (seen() says what
    there is instead), as a step of action or as an action of its own: a
    click that came before its target could take it is repeated, once
    patience has passed."""
    action = action or desktop.Action(f"a click at {point}")
    return action.step(what, lambda: desktop.click_in(window, point), took, seen, patience)


def looks(window, predicate):
    """A look for took: whether predicate holds for a picture of the window."""
    return lambda: predicate(desktop.grab(window))


class Field:
    """A field of the login form, by the centre the layout gives it: whether
    it has the keyboard focus and what it shows, read from its pixels. A
    secret field shows a bullet for each character."""

    def __init__(self, name, centre, secret=False):
        self.name = name
        self.secret = secret
        width, height = FIELD_SIZE
        self.centre = centre
        self.frame = (centre[0] - width // 2, centre[1] - height // 2, width, height)

    def focused(self, shot):
        x, y, width, _ = self.frame
        return colour(shot, (x + 4, y, width - 8, 1), FOCUS_RGB, SOLID) >= FOCUS_PIXELS

    def ink_runs(self, shot):
        """The runs of adjacent columns inside the frame that hold ink, each
        as (first column, last column, height of its ink); in a secret field
        without the cursor's columns."""
        x0, y0, width, height = self.frame
        runs = []
        for x, rows in self.ink_columns(shot, (x0 + 1, y0 + 1, width - 2, height - 2)):
            tall = max(rows) - min(rows) + 1
            if self.secret and tall > BULLET_HEIGHT:
                continue
            if runs and runs[-1][1] == x - 1:
                first, _, run_tall = runs[-1]
                runs[-1] = (first, x, max(run_tall, tall))
            else:
                runs.append((x, x, tall))
        return runs

    @staticmethod
    def ink_columns(shot, area):
        width, _, rgb = shot
        x0, y0, w, h = area
        for x in range(x0, x0 + w):
            rows = [y for y in range(y0, y0 + h)
                    if max(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3]) <= INK_LEVEL]
            if rows:
                yield x, rows

    def shows(self, shot, text):
        """Whether the field shows text: as many bullets as it has
        characters, or ink as wide as its characters take."""
        runs = self.ink_runs(shot)
        if self.secret:
            return len(runs) == len(text)
        least, most = (advance * len(text.strip()) for advance in TEXT_ADVANCE_PX)
        return bool(runs) and least <= runs[-1][1] - runs[0][0] + 1 <= most

    def describe(self, shot, text):
        runs = self.ink_runs(shot)
        focus = "focused" if self.focused(shot) else "not focused"
        if self.secret:
            return f"{self.name} {focus}, showing {len(runs)} of {len(text)} bullets"
        if not runs:
            return f"{self.name} {focus}, empty"
        least, most = (advance * len(text.strip()) for advance in TEXT_ADVANCE_PX)
        return (f"{self.name} {focus}, showing text {runs[-1][1] - runs[0][0] + 1} px wide "
                f"where {text!r} takes {least} to {most}")


class LoginForm:
    """The login screen's form where the layout puts it: below the alert of
    a failed login with below_alert."""

    def __init__(self, window, below_alert=False):
        shift = ALERT_SHIFT if below_alert else 0
        self.window = window
        self.email = Field("the e-mail field", (EMAIL_FIELD[0], EMAIL_FIELD[1] + shift))
        self.password = Field("the password field", (PASSWORD_FIELD[0], PASSWORD_FIELD[1] + shift),
                              secret=True)
        x, y, w, h = LOGIN_BUTTON_AREA
        self.button = (x, y + shift, w, h)

    def shot(self):
        return desktop.grab(self.window)

    def focus(self, action, field):
        """Clicks field until it has the keyboard focus."""
        click(self.window, field.centre, f"{field.name} focused",
              lambda: field.focused(self.shot()),
              lambda: f"{field.name} without the keyboard focus", desktop.QUICK_RETRY_S, action)

    def type_into(self, action, field, text):
        """Types text into field until it shows it: the field clicked until
        it has the focus, then its text selected and typed over."""
        self.focus(action, field)

        def retype():
            # Keys are typed only into the field that has the focus.
            if field.focused(self.shot()):
                desktop.xdotool("key", "ctrl+a")
                desktop.xdotool("type", "--delay", "20", text)
            else:
                desktop.click_in(self.window, field.centre)
        action.step(f"{field.name} showing the text", retype,
                    lambda: field.shows(self.shot(), text),
                    lambda: field.describe(self.shot(), text), TYPING_RETRY_S)

    def send(self, action, run, email):
        """Once "Entrar" is enabled, Return in the focused field until the
        engine has received a login (send); checks that it names email and
        returns it."""
        action.wait('"Entrar" enabled',
                    lambda: colour(self.shot(), self.button, LOGIN_ENABLED_RGB, SOLID)
                    >= LOGIN_ENABLED_PIXELS, lambda: '"Entrar" disabled')
        sent = send(run, "AUTHENTICATE_CMD", "the login sent",
                    lambda: desktop.xdotool("key", "Return"), action=action)
        check(sent.get("Email") == email, f"the login sent {sent}, expected the e-mail {email!r}")
        return sent


def log_in(run, window, email, password):
    """Types the credentials into the login screen's form, each until its
    field shows it, and sends the form with Return once "Entrar" is
    enabled; checks that the engine received the login once, with the
    e-mail trimmed, and returns it."""
    action = desktop.Action("logging in")
    form = LoginForm(window)
    action.step("the window focused", lambda: desktop.xdotool("windowfocus", "--sync", window),
                lambda: (desktop.xdotool("getwindowfocus") or [None])[0] == window,
                patience=desktop.QUICK_RETRY_S)
    form.type_into(action, form.email, email)
    form.type_into(action, form.password, password)
    # Text meant for one field that went into the other shows here.
    action.wait("both fields showing their text",
                lambda: (shot := form.shot()) and form.email.shows(shot, email)
                and form.password.shows(shot, password),
                lambda: f"{form.email.describe(form.shot(), email)}; "
                        f"{form.password.describe(form.shot(), password)}")
    return form.send(action, run, email.strip())


# Running a case.

def parse_run_arguments(add_options=None):
    """The options of every end-to-end run (the executable, the fake engine,
    the window icon, the program that prints the C++ limits, the test's
    artifacts folder), with the run's own added by add_options(parser);
    args.limits holds those limits."""
    parser = argparse.ArgumentParser()
    if add_options:
        add_options(parser)
    parser.add_argument("--app", required=True)
    parser.add_argument("--engine", required=True)
    parser.add_argument("--favicon", required=True)
    parser.add_argument("--constants", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    args.app = os.path.abspath(args.app)
    args.limits = Limits(args.constants)
    return args


def run_beside_tray(label, case, args):
    """Runs case(args, host) with a tray host on the display; the exit
    status of the run: 0 when it passed, 1 with the failure on stderr. The
    artifacts folder starts empty, so that it holds this run's evidence
    alone."""
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    host = desktop.TrayHost()
    try:
        case(args, host)
    except (Failed, TimeoutError, subprocess.TimeoutExpired) as failure:
        print(f"FAILED {label} {where(failure)}: {failure}\n"
              f"  the log, the engine's requests, standard error and the screen at the end "
              f"are in {args.artifacts}", file=sys.stderr)
        return 1
    finally:
        host.close()
    print(f"passed {label}")
    return 0


def where(failure):
    """The failure's step: the line of the script it came from, the step
    named last, and the time since the launch."""
    script = os.path.abspath(sys.argv[0])
    frames = [frame for frame in traceback.extract_tb(failure.__traceback__)
              if os.path.abspath(frame.filename) == script]
    place = (f"at {os.path.basename(script)}:{frames[-1].lineno} ({frames[-1].line})"
             if frames else "")
    if TIMELINE.step is not None:
        name, begun = TIMELINE.step
        place += f', in step "{name}"'
        if begun is not None:
            place += f" (begun {begun:.1f} s after the launch)"
    elapsed = TIMELINE.since_launch()
    return place + (f", {elapsed:.1f} s after the launch" if elapsed is not None
                    else ", before the launch")
