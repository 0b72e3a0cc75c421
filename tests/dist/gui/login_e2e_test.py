#!/usr/bin/env python3
"""End-to-end login through the real window: the Splash screen (drawn without
OpenGL), then the login screen, an e-mail and a password typed with xdotool
and sent with Enter, the fake engine's request log and the application's log
file read afterwards.
Run by CTest on a virtual display and in a network namespace of its own.

    login_e2e_test.py --app PATH --engine PATH --favicon PATH

The screens are told apart by where the full product logo stands: centred
on the Splash screen, near the top on the login screen.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from app_e2e_test import ENGINE_REQUESTS, ENGINE_SCRIPT, LOG  # noqa: E402
from app_e2e_test import Run, check, parse_run_arguments, run_beside_tray  # noqa: E402

WINDOW_TITLE = "Veldana"
WINDOW_SIZE = (670, 524)

# The full logo (240 x 60, dark blue) on each screen, in window pixels.
LOGO_RGB = (0x1D, 0x41, 0x6E)
LOGO_ON_SPLASH = (215, 232, 240, 60)
LOGO_ON_LOGIN = (215, 56, 240, 60)
# Enough pixels of the logo's colour to say the logo is there; the glyphs
# fill far more than this, a stray pixel of another screen far less.
LOGO_PIXELS = 500
COLOUR_TOLERANCE = 24

# Centres of the two fields of the login form: the form starts 54 below the
# logo; an input is a label of line height 22, a gap of 4 and a field 32
# high; the password input comes 16 below the e-mail input.
FORM_TOP = 56 + 60 + 54
INPUT_HEIGHT = 22 + 4 + 32
EMAIL_FIELD = (335, FORM_TOP + 22 + 4 + 16)
PASSWORD_FIELD = (335, FORM_TOP + INPUT_HEIGHT + 16 + 22 + 4 + 16)

# The alert of a failed login: 40 high between the logo and the form, which
# moves 16 further down; its icon and text are red.
ALERT_AREA = (185, FORM_TOP, 300, 40)
ALERT_RGB = (0xE8, 0x45, 0x45)
ALERT_PIXELS = 50
PASSWORD_FIELD_UNDER_ALERT = (PASSWORD_FIELD[0], PASSWORD_FIELD[1] + 40 + 16)

TYPED_EMAIL = "  ana@veldana.example "
SENT_EMAIL = "ana@veldana.example"
PASSWORD = " s3nh@ Forte "

LOGGED_OUT = {"Error": "", "ClientWebDetailLink": "https://example.com/maquinas/1",
              "ClientHostname": "fake-engine-host", "UploadFolders": None,
              "DownloadFolder": "", "UserEmail": "", "IsAuthenticated": False,
              "LogsPath": "/tmp/fake-engine/logs", "IsMainTourViewed": False,
              "IsConfigTourViewed": False}
REFUSED = {"Error": "INVALID_CREDENTIALS", "Success": False, "Message": "Usuário ou senha inválidos"}
AUTH_FAILED = "An error occurred while authenticating"


def window_of(pid):
    for window in desktop.xdotool("search", "--onlyvisible", "--pid", str(pid),
                                  "--name", WINDOW_TITLE):
        if desktop.geometry(window)[2:] == WINDOW_SIZE:
            return window
    return None


def pixels_of(shot, area, colour):
    width, _, rgb = shot
    x0, y0, w, h = area
    count = 0
    for y in range(y0, y0 + h):
        row = (y * width + x0) * 3
        for i in range(row, row + w * 3, 3):
            if all(abs(rgb[i + c] - colour[c]) <= COLOUR_TOLERANCE for c in range(3)):
                count += 1
    return count


def logo_pixels(shot, area):
    return pixels_of(shot, area, LOGO_RGB)


def wait_for_screen(window, name):
    """Waits until the screen stands still with the logo where name puts it:
    while screens are being replaced, both slide across the window."""
    area, other = (LOGO_ON_SPLASH, LOGO_ON_LOGIN) if name == "Splash" else (LOGO_ON_LOGIN, LOGO_ON_SPLASH)
    seen = []

    def settled():
        shot = desktop.grab(window)
        seen.append((logo_pixels(shot, area), logo_pixels(shot, other)))
        here, elsewhere = seen[-1]
        return len(seen) > 1 and seen[-2] == seen[-1] and here >= LOGO_PIXELS and elsewhere < LOGO_PIXELS
    desktop.wait_for(f"the {name} screen", settled)


def click(window, point):
    desktop.xdotool("mousemove", "--window", window, str(point[0]), str(point[1]), "click", "1")


def type_into(window, point, text):
    click(window, point)
    desktop.xdotool("type", "--delay", "20", text)


def authenticate_requests(run):
    try:
        with open(run.path(ENGINE_REQUESTS)) as requests:
            lines = [json.loads(line) for line in requests if line.strip()]
    except FileNotFoundError:
        return []
    return [line for line in lines if line.get("Name") == "AUTHENTICATE_CMD"]


def log_bytes(run):
    with open(run.path(LOG), "rb") as log:
        return log.read()


def check_password_absent(run):
    text = log_bytes(run)
    for form in (PASSWORD, json.dumps(PASSWORD)[1:-1], PASSWORD.strip()):
        check(form.encode() not in text, f"the log file holds the password as {form!r}")


def opengl_drivers(pid):
    """The OpenGL drivers the process has loaded: Mesa's *_dri.so (on the
    virtual display, swrast, whose llvmpipe rasterises on the CPU)."""
    with open(f"/proc/{pid}/maps") as maps:
        return sorted({line.split()[-1] for line in maps if line.rstrip().endswith("_dri.so")})


def write_script(run, script):
    with open(run.path(ENGINE_SCRIPT), "w") as out:
        json.dump(script, out)


def login(args, host):
    run = Run(args, engine_script={"GET_CLIENT_INFO_CMD": {"reply": LOGGED_OUT},
                                   "AUTHENTICATE_CMD": {"reply": REFUSED}})
    try:
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        wait_for_screen(window, "Splash")
        # Drawn by Qt Quick's software renderer: frames are on the screen, the
        # tray icon is up, and no OpenGL driver was loaded for either.
        host.wait_for_icon(run.process.pid)
        drivers = opengl_drivers(run.process.pid)
        check(not drivers, f"OpenGL drivers loaded: {drivers}")
        wait_for_screen(window, "login")
        desktop.xdotool("windowfocus", "--sync", window)

        # A refused login: the engine gets the values, the log its failure.
        type_into(window, EMAIL_FIELD, TYPED_EMAIL)
        type_into(window, PASSWORD_FIELD, PASSWORD)
        desktop.xdotool("key", "Return")
        sent = desktop.wait_for("AUTHENTICATE_CMD", lambda: authenticate_requests(run))
        check(len(sent) == 1, f"one login sent, found {sent}")
        check(sent[0].get("Email") == SENT_EMAIL and sent[0].get("Password") == PASSWORD,
              f"sent {sent[0]}, expected the trimmed e-mail and the password as typed")
        desktop.wait_for(f'"{AUTH_FAILED}" in the log', lambda: AUTH_FAILED in run.messages())
        failure = next(entry for entry in run.entries() if entry["msg"] == AUTH_FAILED)
        check(failure.get("email") == SENT_EMAIL, f"login failure entry {failure}")

        # The form is back once the alert shows. The engine accepts now;
        # nothing is configured, so the Splash screen comes back after the login.
        desktop.wait_for("the alert", lambda: pixels_of(desktop.grab(window), ALERT_AREA, ALERT_RGB) >= ALERT_PIXELS)
        write_script(run, {})
        click(window, PASSWORD_FIELD_UNDER_ALERT)
        desktop.xdotool("key", "Return")
        desktop.wait_for("a second AUTHENTICATE_CMD", lambda: len(authenticate_requests(run)) == 2)
        wait_for_screen(window, "Splash")

        status = run.quit_through_tray(host)
        check(status == 0, f"exit status {status}")
        check_password_absent(run)
    finally:
        run.close()


def main():
    return run_beside_tray("login", login, parse_run_arguments())


if __name__ == "__main__":
    sys.exit(main())
