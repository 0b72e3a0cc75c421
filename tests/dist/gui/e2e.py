"""What the end-to-end runs of the application share: a run in a working
directory of its own with the fake engine as "backend-service.exe", the
checks of its log and of its way out, the window's screens told apart by
their pixels, the limits the C++ code fixes, and the frame that runs a case
beside a tray host, keeps the run's evidence in the test's artifacts folder
and reports a failure with its step and time. Every end-to-end script
imports this module and nothing of another script; it imports only
desktop.py."""

import argparse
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

    def engines(self):
        return [pid for pid in desktop.pids_of_executable(self.path(ENGINE))
                if desktop.is_running(pid)]

    def quit_through_tray(self, host):
        """Chooses "Sair" in the tray menu until the program has ended; its
        exit status."""
        host.choose(QUIT_ENTRY, self.process.pid, lambda: self.process.poll() is not None)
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


def wait_for_screen(window, name):
    """Waits until the splash ("Splash") or login screen stands still with the
    logo where name puts it: while screens are being replaced, both slide
    across the window."""
    area, other = ((LOGO_ON_SPLASH, LOGO_ON_LOGIN) if name == "Splash"
                   else (LOGO_ON_LOGIN, LOGO_ON_SPLASH))
    seen = []

    def settled():
        shot = desktop.grab(window)
        seen.append((colour(shot, area, LOGO_RGB), colour(shot, other, LOGO_RGB)))
        here, elsewhere = seen[-1]
        return (len(seen) > 1 and seen[-2] == seen[-1] and here >= LOGO_PIXELS
                and elsewhere < LOGO_PIXELS)
    desktop.wait_for(f"the {name} screen", settled)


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


def click(window, point):
    desktop.xdotool("mousemove", "--window", window, str(point[0]), str(point[1]), "click", "1")


def type_into(window, point, text):
    click(window, point)
    desktop.xdotool("type", "--delay", "20", text)


def log_in(window, email, password):
    """Types the credentials into the login screen's form and sends it."""
    desktop.xdotool("windowfocus", "--sync", window)
    type_into(window, EMAIL_FIELD, email)
    type_into(window, PASSWORD_FIELD, password)
    desktop.xdotool("key", "Return")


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
