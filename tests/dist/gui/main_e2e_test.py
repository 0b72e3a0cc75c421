#!/usr/bin/env python3
"""End-to-end session on the main screen: a login through the real window,
the tour, then the fake engine scripted through processing, sending finished
with document errors, downloading finished, the connection lost and back,
the upload folder's lost read permission found by the 30-minute folder check
(the application's clock is moved forward for it) and the session lost, one
status tick of the application after the other. Screenshots of the main
screen in each state and of each tour step go to the artifacts directory;
the tray's notifications are read as the desktop shows them, from the
accessibility tree, and checked against what each tick must announce.

The engine holds the status request of the tick after each scripted one
until the next script is written: the scripted tick has then handed all its
results and notifications to the GUI thread, which answers the accessibility
tree's questions only after them, so what the run reads belongs to that tick
alone, however slow the machine.

Run by CTest in a network namespace of its own, on a virtual display; it
starts itself again inside a private D-Bus session (the accessibility bus is
started on it):

    main_e2e_test.py --app PATH --engine PATH --favicon PATH --constants PATH --clock-shift PATH
                     --artifacts DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accessibility  # noqa: E402
import desktop  # noqa: E402
from e2e import (Run, check, log_in, parse_run_arguments, run_beside_tray, send,  # noqa: E402
                 step, wait_for_screen, window_of)

# Set in the environment once the script runs in its own D-Bus session.
PRIVATE_SESSION = "TREVOLIN_E2E_PRIVATE_SESSION"

EMAIL = "ana@veldana.example"
PASSWORD = "s3nh@"
TITLE = "Trevolin"

STARTING = "Iniciando aplicativo..."
UPLOAD_FINISHED = "O envio dos documentos terminou"
DOWNLOAD_FINISHED = "O download dos documentos terminou"
CONNECTION_LOST = "Sem conexão com a internet"

# How far a balloon's arrow may reach out to the icon it points at.
ARROW_REACH = 24
# Lets the window draw a tick's values before its screenshot (a picture
# only: nothing is asserted on it).
SETTLE_S = 0.8
# Read by the clock-shifting library relative to the application's working
# directory: the run's own, so that runs side by side never move each
# other's clocks.
CLOCK_SHIFT = "clock-shift"

TOUR_INVITATION = "Começar o Tour"
TOUR_NEXT = "Avançar"
TOUR_LAST = "Finalizar"
TOUR_STEPS = 6


def status(upload, download, sent=0, total=0, document_error=False, downloaded=0):
    return {"reply": {"Error": "",
                      "Upload": {"ProcessingStatus": upload, "TotalDocuments": total,
                                 "TotalSent": sent, "HasDocumentError": document_error},
                      "Download": {"ProcessingStatus": download,
                                   "TotalDownloaded": downloaded}}}


IDLE = status("STATUS_DEFAULT", "STATUS_DEFAULT")
HELD = {"mode": "held"}

# The session, one state per status tick: (name, engine script, the
# notification the tick must show or None). The tray's flags make the order
# matter: a finished direction is announced once until it processes again,
# the lost connection once until either direction processes again.
SESSION = [
    ("processing",
     status("STATUS_PROCESSING", "STATUS_PROCESSING", sent=3, total=10, downloaded=7),
     None),
    ("upload-finished-document-errors",
     status("STATUS_FINISHED", "STATUS_PROCESSING", sent=8, total=10, document_error=True,
            downloaded=9),
     UPLOAD_FINISHED),
    ("download-finished",
     status("STATUS_FINISHED", "STATUS_FINISHED", sent=8, total=10, document_error=True,
            downloaded=12),
     DOWNLOAD_FINISHED),
    ("connection-lost",
     status("STATUS_ERROR_CONNECTION", "STATUS_ERROR_CONNECTION", sent=8, total=10),
     CONNECTION_LOST),
    ("connection-still-lost",
     status("STATUS_ERROR_CONNECTION", "STATUS_ERROR_CONNECTION", sent=8, total=10),
     None),
]

BACK_ONLINE = status("STATUS_FINISHED", "STATUS_FINISHED", sent=10, total=10,
                             downloaded=12)
SESSION_LOST_BUTTON = "Ir para Login"
FOLDER_MODAL_BUTTON = "Corrigir agora"
FOLDER_MODAL_CLOSE = "Fechar"
FOLDER_CHECK_PERIOD_S = 30 * 60
# The download folder the account has as the main screen opens: the screen
# asks the engine to validate it every period on its own, under the command
# the configuration screen's folder chooser sends as well.
DOWNLOAD_FOLDER = "/home/usuario/Downloads"
FOLDER_CHECK = "periodic download folder check"
# An "Error" of any text, even an empty one, would make the check a failure,
# which changes no folder.
FOLDER_UNREADABLE = {"CHECK_UPLOAD_FOLDERS_CMD": {"reply": {
    "Error": None, "Folders": [{"Code": "NO_READ_PERMISSION", "Path": "/home/usuario/Documentos"}]}}}
# The engine until the tour: nobody logged in at first, nothing happening.
AFTER_THE_SPLASH = {"GET_CLIENT_STATUS_CMD": IDLE, **FOLDER_UNREADABLE}
LOGGED_OUT_INFO = {"reply": {"Error": "", "ClientWebDetailLink": "",
                             "ClientHostname": "fake-engine-host", "UploadFolders": None,
                             "DownloadFolder": "", "UserEmail": "", "IsAuthenticated": False,
                             "LogsPath": "/tmp/fake-engine/logs", "IsMainTourViewed": True,
                             "IsConfigTourViewed": True}}


class Session:
    def __init__(self, args, host):
        self.args = args
        self.host = host
        self.shots = args.artifacts
        accessibility.start_bus()
        self.run = Run(args, engine_script={"state": {"authenticated": False,
                                                      "downloadFolder": DOWNLOAD_FOLDER},
                                            "GET_CLIENT_INFO_CMD": HELD, **AFTER_THE_SPLASH},
                       env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                            "LD_PRELOAD": args.clock_shift,
                            "TREVOLIN_CLOCK_SHIFT_FILE": CLOCK_SHIFT})
        self.run.sends_on_its_own(FOLDER_CHECK, "VALIDATE_DOWNLOAD_FOLDER_CMD",
                                  lambda request: request.get("Path") == DOWNLOAD_FOLDER)
        self.watcher = accessibility.Watcher(self.run.process.pid, self.shots)
        self.window = None

    def close(self):
        self.watcher.close()
        self.run.close()

    def shift_clock(self, seconds):
        """Moves the application's monotonic clock that far ahead of the real one."""
        with open(self.run.path(CLOCK_SHIFT), "w") as out:
            out.write(f"{seconds}\n")

    def status_requests(self):
        return self.run.request_names().count("GET_CLIENT_STATUS_CMD")

    def hold_ticks(self):
        """Holds the status poller at its next status request. The script
        goes out just after a tick asked for the account, so the first
        status request to read it is the next tick's, a whole period later
        (the engine logs a request before it reads its script)."""
        accounts = len(self.run.requests("GET_CLIENT_INFO_CMD"))
        desktop.wait_for("a status tick's account request", lambda: len(
            self.run.requests("GET_CLIENT_INFO_CMD")) > accounts, limit=2 * desktop.WAIT_LIMIT_S)
        statuses = self.status_requests()
        self.run.script({**FOLDER_UNREADABLE, "GET_CLIENT_STATUS_CMD": HELD})
        desktop.wait_for("the held status request", lambda: self.status_requests() > statuses,
                         limit=2 * desktop.WAIT_LIMIT_S)

    def at_tick(self, script, hold=True):
        """While the poller is held, scripts the engine: the held status
        request is answered as script says, and with hold, the next one is
        held in its turn; returns once it is. Every result and notification
        of the scripted tick has then been handed to the GUI thread."""
        statuses = self.status_requests()
        status_action = script["GET_CLIENT_STATUS_CMD"]
        self.run.script({**FOLDER_UNREADABLE, **script,
                         "GET_CLIENT_STATUS_CMD": [status_action, HELD] if hold else status_action})
        if hold:
            desktop.wait_for("the next status tick, held",
                             lambda: self.status_requests() > statuses,
                             limit=2 * desktop.WAIT_LIMIT_S)

    def screenshot(self, name):
        path = os.path.join(self.shots, f"{name}.png")
        subprocess.run(["import", "-window", self.window, path], check=True, capture_output=True)

    def click_button(self, name, sends=None):
        """Clicks the button named name until it is gone or has moved (a
        tour step places its buttons anew). A click that sends the engine a
        request, of the command sends, is done again only while that
        request has not arrived (send)."""
        action = desktop.Action(f'clicking "{name}"')
        at = action.wait(f'the button "{name}" shown', lambda: self.watcher.button(name))
        x, y, w, h = at
        what = f'"{name}" taken'

        def click():
            desktop.xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")

        def moved():
            return self.watcher.button(name) != at

        def seen():
            return f'"{name}" still at {at}'
        if sends:
            send(self.run, sends, what, click, moved, seen, action)
        else:
            action.step(what, click, moved, seen)

    def expect_notifications(self, known, messages):
        """Checks the balloons shown since known were counted: messages, in
        order, each pointing at the tray icon."""
        self.watcher.sync()
        shown = self.watcher.balloons()[known:]
        check([b.message for b in shown] == messages and all(b.title == TITLE for b in shown),
              f"expected the notifications {messages}, shown {shown}")
        for balloon in shown:
            self.check_beside_icon(balloon)

    def check_beside_icon(self, balloon):
        """The balloon points at the tray icon: it stands just below it and
        reaches it sideways (the desktop may shift it to stay on the screen;
        its arrow spans the rest)."""
        ix, iy, iw, ih = desktop.geometry(self.host.wait_for_icon(self.run.process.pid))
        x, y, w, h = balloon.extents
        centre = ix + iw // 2
        aside = max(0, x - centre, centre - (x + w))
        check(aside <= ARROW_REACH and iy <= y <= iy + ih + ARROW_REACH,
              f"{balloon} does not point at the tray icon at {(ix, iy, iw, ih)}")

    def start(self):
        """The start-up notification and the splash screen, both shown for
        a few seconds only, and the login screen after them. A balloon that
        has the pointer on it when its time is up stays, so the pointer
        rests on it until the accessibility tree has shown it (the
        application may join the accessibility bus late on a loaded
        machine); a click then closes it. The engine holds every request
        for the account until the splash screen has been seen: the first
        answer routes it on."""
        pid = self.run.process.pid
        balloon = desktop.wait_for("the start-up notification's window",
                                   lambda: desktop.window_of_type(pid, desktop.TOOLTIP_TYPE))
        x, y, w, h = desktop.geometry(balloon)
        on_balloon = (str(x + w // 2), str(y + h // 2))
        desktop.xdotool("mousemove", *on_balloon)
        self.window = desktop.wait_for("the window", lambda: window_of(pid))
        wait_for_screen(self.window, "Splash")
        self.run.script(AFTER_THE_SPLASH)
        desktop.wait_for(f'the notification "{STARTING}"',
                         lambda: STARTING in self.watcher.messages(),
                         limit=accessibility.BUS_START_LIMIT_MS / 1000)
        desktop.Action("closing the start-up notification").step(
            "the start-up notification closed",
            lambda: desktop.xdotool("mousemove", *on_balloon, "click", "1"),
            lambda: not desktop.window_of_type(pid, desktop.TOOLTIP_TYPE))
        wait_for_screen(self.window, "login")

    def tour(self):
        """The invitation, then every step to the end. Each step places its
        card anew, so a step is told from the one before by where its
        forward button stands."""
        desktop.wait_for("the tour invitation", lambda: self.watcher.button(TOUR_INVITATION))
        time.sleep(SETTLE_S)
        self.screenshot("main-tour-invitation")
        # The tour marks itself viewed as it starts.
        self.click_button(TOUR_INVITATION, sends="UPDATE_TOUR_CMD")
        before = None
        for number in range(1, TOUR_STEPS + 1):
            label = TOUR_LAST if number == TOUR_STEPS else TOUR_NEXT
            before = desktop.wait_for(
                f"tour step {number}",
                lambda: (at := self.watcher.button(label)) and at != before and at)
            time.sleep(SETTLE_S)
            self.screenshot(f"main-tour-step-{number}")
            self.click_button(label)
        desktop.wait_for("the end of the tour", lambda: not self.watcher.button(TOUR_LAST))
        marks = self.run.requests("UPDATE_TOUR_CMD")
        check(marks == [{"Name": "UPDATE_TOUR_CMD", "Type": "TOUR_MAIN"}],
              f"the main tour marked viewed once, sent {marks}")

    def drive(self):
        self.hold_ticks()
        for name, script, message in SESSION:
            step(name)
            known = len(self.watcher.balloons())
            self.at_tick({"GET_CLIENT_STATUS_CMD": script})
            self.expect_notifications(known, [message] if message else [])
            time.sleep(SETTLE_S)
            self.screenshot(f"main-{name}")
        step("folder-unreadable")
        self.folder_unreadable()
        step("session-lost")
        self.session_lost()

    def folder_unreadable(self):
        """The upload folder lost its read permission. The screen asks only
        every 30 minutes, the first time one full period after it opened:
        not before, and then the single-folder modal shows. The poller is
        let go first: a status request held while the clock jumps would
        pass its deadline at once."""
        known = len(self.watcher.balloons())
        self.at_tick({"GET_CLIENT_STATUS_CMD": BACK_ONLINE})
        check("CHECK_UPLOAD_FOLDERS_CMD" not in self.run.request_names()
              and not self.run.own_requests(FOLDER_CHECK),
              "the folders were checked before one period had passed")
        self.expect_notifications(known, [])
        self.at_tick({"GET_CLIENT_STATUS_CMD": BACK_ONLINE}, hold=False)
        self.shift_clock(FOLDER_CHECK_PERIOD_S + 60)
        desktop.wait_for("the folder check",
                         lambda: "CHECK_UPLOAD_FOLDERS_CMD" in self.run.request_names())
        desktop.wait_for("the folder modal", lambda: self.watcher.button(FOLDER_MODAL_BUTTON))
        time.sleep(SETTLE_S)
        self.screenshot("main-folder-unreadable")
        self.click_button(FOLDER_MODAL_CLOSE)
        desktop.wait_for("the folder modal to close",
                         lambda: not self.watcher.button(FOLDER_MODAL_BUTTON))
        self.check_one_folder_check()
        self.expect_notifications(known, [])

    def check_one_folder_check(self):
        """The screen's own download folder check went out once in the
        period the clock was moved through, and nothing else of its command."""
        checks = self.run.requests("VALIDATE_DOWNLOAD_FOLDER_CMD")
        check(len(checks) == 1 and self.run.own_requests(FOLDER_CHECK) == checks,
              f"one {FOLDER_CHECK} of {DOWNLOAD_FOLDER}, sent {checks}")

    def session_lost(self):
        """The tick that learns of the lost session shows nothing yet: the
        screen reads the account of the tick before. The next one does.
        The tick that learns of it runs while the poller is held, so the
        screen is looked at after that tick and before the next; the poller
        is then let go."""
        known = len(self.watcher.balloons())
        self.hold_ticks()
        lost = {"GET_CLIENT_STATUS_CMD": BACK_ONLINE, "GET_CLIENT_INFO_CMD": LOGGED_OUT_INFO}
        self.at_tick(lost)
        check(not self.watcher.button(SESSION_LOST_BUTTON),
              "the session-lost modal opened at the tick that learned of it")
        self.at_tick(lost, hold=False)
        desktop.wait_for("the session-lost modal", lambda: self.watcher.button(SESSION_LOST_BUTTON))
        time.sleep(SETTLE_S)
        self.screenshot("main-session-lost")
        self.expect_notifications(known, [])


def session(args, host):
    run = Session(args, host)
    try:
        step("start")
        run.start()
        step("login")
        log_in(run.run, run.window, EMAIL, PASSWORD)
        step("tour")
        run.tour()
        run.drive()
        step("Sair")
        status_code = run.run.quit_through_tray(host)
        check(status_code == 0, f"exit status {status_code}")
        # The request log is final now: a second check, however late, is in.
        run.check_one_folder_check()
    finally:
        run.close()


def in_private_session():
    """Runs this script again inside a D-Bus session of its own, with a
    runtime directory of its own for the accessibility bus; returns its
    exit status."""
    runtime = tempfile.mkdtemp(prefix="trevolin-e2e-runtime-")
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, **{PRIVATE_SESSION: "1"})
        return subprocess.call(["dbus-run-session", "--", sys.executable, *sys.argv], env=env)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    if PRIVATE_SESSION not in os.environ:
        return in_private_session()
    def options(parser):
        parser.add_argument("--clock-shift", required=True,
                            help="the clock-shifting preload library, after any library that "
                                 "must be preloaded before it (an LD_PRELOAD list)")

    return run_beside_tray("main session", session, parse_run_arguments(options))


if __name__ == "__main__":
    sys.exit(main())
