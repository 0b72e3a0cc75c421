#!/usr/bin/env python3
"""End-to-end login through the real window: the Splash screen (drawn without
OpenGL), then the login screen, an e-mail and a password typed with xdotool
and sent with Enter, the fake engine's request log and the application's log
file read afterwards.
Run by CTest on a virtual display and in a network namespace of its own.

    login_e2e_test.py --app PATH --engine PATH --favicon PATH --constants PATH
                      --artifacts DIR

The screens are told apart by where the full product logo stands: centred
on the Splash screen, near the top on the login screen.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from e2e import (FORM_TOP, LOG, LoginForm, Run, check, colour, log_in,  # noqa: E402
                 parse_run_arguments, run_beside_tray, wait_for_screen, window_of)

# The alert of a failed login: 40 high between the logo and the form, which
# moves 16 further down; its icon and text are red.
ALERT_AREA = (185, FORM_TOP, 300, 40)
ALERT_RGB = (0xE8, 0x45, 0x45)
ALERT_PIXELS = 50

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


def login(args, host):
    # The first answer for the account routes the splash screen on: the
    # engine holds them all until the splash has been seen.
    script = {"GET_CLIENT_INFO_CMD": {"reply": LOGGED_OUT}, "AUTHENTICATE_CMD": {"reply": REFUSED}}
    run = Run(args, engine_script=dict(script, GET_CLIENT_INFO_CMD={"mode": "held"}))
    try:
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        wait_for_screen(window, "Splash")
        # Drawn by Qt Quick's software renderer: frames are on the screen, the
        # tray icon is up, and no OpenGL driver was loaded for either.
        host.wait_for_icon(run.process.pid)
        drivers = opengl_drivers(run.process.pid)
        check(not drivers, f"OpenGL drivers loaded: {drivers}")
        run.script(script)
        wait_for_screen(window, "login")

        # A refused login: the engine gets the values, the log its failure.
        sent = log_in(run, window, TYPED_EMAIL, PASSWORD)
        check(sent.get("Email") == SENT_EMAIL and sent.get("Password") == PASSWORD,
              f"sent {sent}, expected the trimmed e-mail and the password as typed")
        desktop.wait_for(f'"{AUTH_FAILED}" in the log', lambda: AUTH_FAILED in run.messages())
        failure = next(entry for entry in run.entries() if entry["msg"] == AUTH_FAILED)
        check(failure.get("email") == SENT_EMAIL, f"login failure entry {failure}")

        # The form is back once the alert shows. The engine accepts now;
        # nothing is configured, so the Splash screen comes back after the login.
        desktop.wait_for("the alert", lambda: colour(desktop.grab(window), ALERT_AREA, ALERT_RGB) >= ALERT_PIXELS)
        run.script({})
        action = desktop.Action("logging in again")
        form = LoginForm(window, below_alert=True)
        form.focus(action, form.password)
        form.send(action, run, SENT_EMAIL)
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
