#!/usr/bin/env python3
"""End-to-end runs of the real application: a working directory of its own,
the fake engine as "backend-service.exe", a tray host on a virtual display,
and the program ended through its tray menu. Run by CTest on
a virtual display and in a network namespace of its own (the engine's port is fixed).

    app_e2e_test.py CASE --app PATH --engine PATH --favicon PATH --constants PATH --artifacts DIR
"""

import argparse
import json
import os
import re
import shutil
import signal
import stat
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from e2e import (BUTTON_PIXELS, BUTTON_RGB, BUTTON_Y, CONFIGURED_INFO,  # noqa: E402
                 ENGINE, ERROR_STOPPING, FORGOT_PASSWORD_LINK, INFO_FAILED, INTERFACE, LOG,
                 LOGS_DIR, MAC, OPEN_ENTRY, RUN_FAILED, STARTING, STOPPING, STORE, STORE_FAILED,
                 UPLOAD_CARD, VERSION, CARD_RGB, Run, card_background, check,
                 check_engines_terminated, check_log_is_json, check_ordinary_end,
                 check_process_fields, click, colour, is_config, is_main, looks, modal_buttons,
                 modal_closed, modal_shown, one_engine_once_shown, parse_run_arguments,
                 run_beside_tray, send, settle, step, wait_for_screen, window_of)

# When the cases that stop the probe ask the application to end: after the
# first probe, long before the budget's end.
STOP_DURING_PROBE_AFTER_S = 1.0
# A "backend-service.exe" that never listens: it notes its process id (the
# same after the exec) and sleeps far beyond any run.
NEVER_LISTENING_ENGINE = "#!/bin/sh\necho $$ > engine.pid\nexec sleep 600\n"
# A "backend-service.exe" that notes its process id and ends at once.
ENDING_ENGINE = "#!/bin/sh\necho $$ > engine.pid\n"
ENGINE_PID = "engine.pid"
# Room for what a tray icon needs beyond the launcher's budget: an engine
# that accepts and never answers may delay it by about as long as one that
# refuses, never much longer.
TRAY_MARGIN_S = 5.0
# Only bounds the wait for an engine that outlives the application; one that
# ends with it is gone at once.
ENGINE_END_LIMIT_S = 10.0
# A start-up request that is never answered falls back after the exchange
# deadline; this much room is left for the start of the run before it.
FALLBACK_MARGIN_S = 15.0
# Longer than the splash's 1.5 s, far within the exchange deadline.
SLOW_INFO_MS = 3000
# With no engine to ask, nothing but the splash's own 1.5 s may hold the
# login screen: it stands within this long of the window.
LOGIN_WITHOUT_ENGINE_S = 4.0
# The largest upload folder path a reply of the client information can
# hold: the reply-line cap, in ASCII, less room for the rest of the reply.
REPLY_ROOM_BYTES = 64 * 1024
# The user menu of the main and configuration screens: the chevron in the
# top right corner of the content (32 inside the window, the chevron 24
# square); its list opens under it against the same right edge, at least
# 183 wide: seven entries 39 high, "Configurações" first and "Sair" last,
# each topped by a grey line, in the list's grey frame. A line stands out
# over the middle of the list's width, where nothing else of either screen
# is that grey.
USER_MENU = (670 - 32 - 12, 32 + 12)
MENU_TOP = 32 + 24 - 1
MENU_ENTRY_HEIGHT = 39
MENU_ENTRIES = 7
MENU_LINE_SPAN = (670 - 32 - 168, 160)
MENU_LINE_RGB = (0xD0, 0xD0, 0xD0)
MENU_LINE_PIXELS = 150
CONFIG_ENTRY = (670 - 32 - 90, MENU_TOP + MENU_ENTRY_HEIGHT // 2)
LOGOUT_ENTRY = (CONFIG_ENTRY[0], CONFIG_ENTRY[1] + (MENU_ENTRIES - 1) * MENU_ENTRY_HEIGHT)
# The folder row of the configuration screen's upload card, from its text to
# the card's inner edge, the card's background elsewhere: with no folder,
# "Selecionar pasta" filled with the window's blue; with one, its path (a
# drawn path covers far more than PATH_PIXELS of the row with its glyphs)
# and the link "Alterar pasta"; with several, how many there are and no
# link.
UPLOAD_ROW_AREA = (80, 244, 670 - 32 - 16 - 80, 16)
PATH_PIXELS = 300
LINK_RGB = (0x3C, 0xA9, 0xE1)
LINK_PIXELS = 100
NO_FOLDER, ONE_FOLDER, SEVERAL_FOLDERS = "no folder", "one folder", "several folders"
# "Voltar" of the configuration screen: a grey frame and text at the bottom left.
RETURN_AREA = (32, BUTTON_Y - 16, 74, 32)
RETURN_RGB = (0xB3, 0xB3, 0xB3)
RETURN_PIXELS = 100
# A button's fill, and a line, is one colour; text and edges blend into others.
SOLID = 4


def quit_through_tray(run, host):
    return run.quit_through_tray(host)


def quit_with_signal(signal_number):
    """The system asks the process to end: the same way out as "Sair"."""
    def end(run, _host):
        run.process.send_signal(signal_number)
        return run.process.wait(timeout=desktop.WAIT_LIMIT_S)
    return end


def case_full_run(args, host, end=quit_through_tray):
    """Engine answers; the user chooses "Sair" (or end asks otherwise)."""
    run = Run(args)
    try:
        run.wait_for_message(INTERFACE)
        engines = one_engine_once_shown(run, host)

        status = end(run, host)
        check_ordinary_end(run, status, engines)
        check_process_fields(run.entries(), MAC, VERSION)
        with open(run.path(STORE)) as store:
            stored = store.read()
        expected = json.dumps({"CurrentVersion": VERSION, "MacAddress": MAC,
                               "GUI": {"Filename": os.path.basename(args.app),
                                       "PID": run.process.pid}}, separators=(",", ":"))
        check(stored == expected, f"client store {stored!r}, expected {expected!r}")
    finally:
        run.close()


def case_no_client_store(args, host):
    """No "client.bin": one entry on standard error only, nothing created."""
    run = Run(args, with_store=False)
    try:
        run.wait_for_message(INTERFACE)
        status = run.quit_through_tray(host)
        check(status == 0, f"exit status {status}")
        stderr = run.stderr_text()
        check(STORE_FAILED in stderr and "Client database [client.bin] not found" in stderr,
              f"standard error lacks the store failure: {stderr!r}")
        check(run.messages() == [STARTING, INTERFACE, STOPPING],
              f"log messages {run.messages()}")
        check_process_fields(run.entries(), "", "")
        check(not os.path.exists(run.path(STORE)), "client.bin was created")
    finally:
        run.close()


def case_no_engine(args, host):
    """No engine executable: the launch failure at once, the interface all the
    same, and the login screen as soon as the splash has been seen: with
    nobody to answer, the failed start-up request is the fallback at once."""
    run = Run(args, with_engine=False)
    try:
        run.wait_for_message(INTERFACE)
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        step("the login screen soon after the window")
        wait_for_screen(window, "login", limit=LOGIN_WITHOUT_ENGINE_S)
        host.wait_for_icon(run.process.pid)
        failure = run.entries()[1]
        check(ENGINE in failure.get("error", ""), f"launch failure entry {failure}")
        check(failure.get("level") == "error", f"launch failure entry {failure}")

        status = run.quit_through_tray(host)
        check(status == 0, f"exit status {status}")
        # Between them the use cases log that the engine could not be asked.
        messages = run.messages()
        check(messages[:3] == [STARTING, RUN_FAILED, INTERFACE] and messages[-1] == STOPPING,
              f"log messages {messages}")
        check_process_fields(run.entries(), MAC, VERSION)
    finally:
        run.close()


def case_engine_never_ready(args, host):
    """Every probe fails: 51 probes, the give-up logged, the engine left
    running until the application ends."""
    script = {"GET_CLIENT_STATUS_CMD": {"reply": {"Error": "starting"}}}
    run = Run(args, engine_script=script)
    try:
        run.wait_for_message(INTERFACE)
        # The bridge's first request ends the probes.
        names = desktop.wait_for("the bridge's request", lambda: "GET_CLIENT_INFO_CMD" in (
            names := run.request_names()) and names)
        probes = names[:names.index("GET_CLIENT_INFO_CMD")]
        check(probes == ["GET_CLIENT_STATUS_CMD"] * args.limits.probes_before_giving_up,
              f"{len(probes)} probes before the interface: {probes[:3]}...")
        failure = run.entries()[1]
        check(failure.get("msg") == RUN_FAILED and failure.get("error") == "starting",
              f"give-up entry {failure}")
        engines = run.engines()
        check(len(engines) == 1, f"the engine that never answered runs: {engines}")

        status = run.quit_through_tray(host)
        check(status == 0, f"exit status {status}")
        # A status tick of the poller may log the engine's "starting" in between.
        messages = run.messages()
        check(messages[:3] == [STARTING, RUN_FAILED, INTERFACE] and messages[-1] == STOPPING,
              f"log messages {messages}")
        # Never recorded, so not terminated on the way out, but it does not
        # outlive the application.
        check(ERROR_STOPPING not in messages, f"log messages {messages}")
        desktop.wait_for("the engine to end with the application",
                         lambda: not any(desktop.is_running(pid) for pid in engines),
                         limit=ENGINE_END_LIMIT_S)
    finally:
        run.close()


def case_sigkill(args, host):
    """The application is killed outright: nothing is logged on the way out,
    and the engine it started ends all the same."""
    run = Run(args)
    try:
        run.wait_for_message(INTERFACE)
        engines = one_engine_once_shown(run, host)

        run.process.send_signal(signal.SIGKILL)
        status = run.process.wait(timeout=desktop.WAIT_LIMIT_S)
        check(status == -signal.SIGKILL, f"exit status {status}")
        check(run.messages() == [STARTING, INTERFACE], f"log messages {run.messages()}")
        desktop.wait_for("the engine to end with the application",
                         lambda: not desktop.is_running(engines[0]), limit=ENGINE_END_LIMIT_S)
    finally:
        run.close()


def case_sigterm_during_startup(args, host):
    """SIGTERM while the window is being built: kept until the event loop
    runs, which then ends as on "Sair"."""
    # The bridge's start-up request goes out as the window is being built.
    script = {"GET_CLIENT_INFO_CMD": {"reply": {}, "delay_ms": 1000}}
    run = Run(args, engine_script=script)
    try:
        desktop.wait_for("the bridge's request",
                         lambda: "GET_CLIENT_INFO_CMD" in run.request_names())
        engines = run.engines()
        check(len(engines) == 1, f"one engine running, found {engines}")

        run.process.send_signal(signal.SIGTERM)
        status = run.process.wait(timeout=desktop.WAIT_LIMIT_S)
        # The request still waiting when the engine is stopped fails with
        # it, but nothing follows the stop's entry.
        check_ordinary_end(run, status, engines)
    finally:
        run.close()


def check_stop_during_probe(run, host, started, engine):
    """SIGTERM about a second after the start, while the launcher still
    probes the engine: the run ends within half the probe's budget of the
    signal, well before a probe that went on would give up, on the way out
    of "Sair" without the interface, and nothing of the interface is ever
    shown."""
    def nothing_shown():
        shown = desktop.visible_windows(run.process.pid)
        check(not shown, f"windows shown during the probe: {shown}")

    while time.monotonic() - started < STOP_DURING_PROBE_AFTER_S:
        nothing_shown()
        time.sleep(desktop.POLL_S)
    run.process.send_signal(signal.SIGTERM)
    asked_to_stop = time.monotonic()
    # Well before the probe, had it gone on, would have given up.
    limit = run.args.limits.probe_budget_s / 2
    while run.process.poll() is None:
        check(time.monotonic() - asked_to_stop < limit,
              f"still running {limit:.1f} s after SIGTERM")
        nothing_shown()
        time.sleep(desktop.POLL_S)
    check(run.process.returncode == 0, f"exit status {run.process.returncode}")
    check(run.messages() == [STARTING, STOPPING], f"log messages {run.messages()}")
    desktop.wait_for("the engine to be terminated", lambda: not desktop.is_running(engine))


def case_sigterm_during_probe(args, host):
    """The engine accepts the probe and never answers it: the stop ends the
    probe under way."""
    started = time.monotonic()
    run = Run(args, engine_script={"GET_CLIENT_STATUS_CMD": {"mode": "silent"}})
    try:
        desktop.wait_for("the first probe",
                         lambda: "GET_CLIENT_STATUS_CMD" in run.request_names())
        engines = run.engines()
        check(len(engines) == 1, f"one engine running, found {engines}")
        check_stop_during_probe(run, host, started, engines[0])
    finally:
        run.close()


def case_sigterm_before_listening(args, host):
    """The engine does not listen yet: the stop ends the wait for the next
    probe."""
    stop_during_probe_of_script(args, host, NEVER_LISTENING_ENGINE)


def case_sigterm_after_engine_ended(args, host):
    """The engine ended before the stop: there is nothing left to terminate,
    and no failure to terminate it is logged."""
    stop_during_probe_of_script(args, host, ENDING_ENGINE, engine_ends_first=True)


def stop_during_probe_of_script(args, host, engine_script, engine_ends_first=False):
    """A shell script that notes its process id in ENGINE_PID as the engine;
    the stop waits for its end when engine_ends_first."""
    folder = tempfile.mkdtemp(prefix="trevolin-e2e-engine-")
    try:
        engine = os.path.join(folder, ENGINE)
        with open(engine, "w") as script:
            script.write(engine_script)
        os.chmod(engine, stat.S_IRWXU)
        started = time.monotonic()
        run = Run(argparse.Namespace(**dict(vars(args), engine=engine)))
        try:
            pid = desktop.wait_for("the engine's process id",
                                   lambda: read_pid(run.path(ENGINE_PID)))
            if engine_ends_first:
                desktop.wait_for("the engine to end", lambda: not desktop.is_running(pid))
            check_stop_during_probe(run, host, started, pid)
        finally:
            if (pid := read_pid(run.path(ENGINE_PID))) and desktop.is_running(pid):
                os.kill(pid, signal.SIGKILL)
            run.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def read_pid(path):
    """The process id a file holds once it is complete, else None."""
    try:
        with open(path) as file:
            text = file.read()
    except FileNotFoundError:
        return None
    return int(text) if text.endswith("\n") else None


def check_silent_run(run, host, first_messages, once_shown=lambda: None):
    """The tray icon within its limit, then "Sair" ends the run; the log
    begins with first_messages and ends with the engine stopped."""
    limit = run.args.limits.probe_budget_s + TRAY_MARGIN_S
    desktop.wait_for("the tray icon", lambda: host.icon_of(run.process.pid), limit=limit)
    once_shown()
    status = run.quit_through_tray(host)
    check(status == 0, f"exit status {status}")
    messages = run.messages()
    check(messages[:len(first_messages)] == first_messages and messages[-1] == STOPPING,
          f"log messages {messages}")


def case_engine_silent(args, host):
    """The engine accepts every command and never answers: the probe gives
    up as soon as with a refusing engine, and the tray works."""
    silent = {"mode": "silent"}
    run = Run(args, engine_script={"GET_CLIENT_STATUS_CMD": silent, "GET_CLIENT_INFO_CMD": silent})
    try:
        check_silent_run(run, host, [STARTING, RUN_FAILED, INTERFACE])
    finally:
        run.close()


def case_non_ascii_name(args, host):
    """An executable named outside ASCII: its name reaches the store as it is."""
    name = "trevolin-ação"
    folder = tempfile.mkdtemp(prefix="trevolin-e2e-app-")
    try:
        app = os.path.join(folder, name)
        shutil.copy(args.app, app)
        run = Run(argparse.Namespace(**dict(vars(args), app=app)))
        try:
            run.wait_for_message(INTERFACE)
            status = run.quit_through_tray(host)
            check(status == 0, f"exit status {status}")
            with open(run.path(STORE), encoding="utf-8") as store:
                stored = json.load(store)["GUI"]["Filename"]
            check(stored == name, f"stored file name {stored!r}, expected {name!r}")
        finally:
            run.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def case_fifo_log(args, host):
    """logs/ui.log is a named pipe that nobody reads: start-up does not wait
    for a reader, the entries go to standard error only, and a reader that
    comes and goes costs nothing."""
    run = Run(args, log_fifo=True)
    try:
        engines = one_engine_once_shown(run, host)
        reader = os.open(run.path(LOG), os.O_RDONLY | os.O_NONBLOCK)
        os.close(reader)

        status = run.quit_through_tray(host)
        check_ordinary_end(run, status, engines, messages=run.stderr_messages())
        check(stat.S_ISFIFO(os.stat(run.path(LOG)).st_mode), "logs/ui.log is no longer a pipe")
    finally:
        run.close()


def signal_set(status_text, field):
    """The signal numbers of a signal set of /proc/<pid>/status ("SigIgn",
    "SigCgt") in its text."""
    mask = int(re.search(rf"^{field}:\s*([0-9a-f]+)$", status_text, re.MULTILINE).group(1), 16)
    return {number for number in range(1, mask.bit_length() + 1) if mask & (1 << (number - 1))}


def signal_sets(pid):
    """The signals process pid ignores and those it catches."""
    with open(f"/proc/{pid}/status") as status:
        text = status.read()
    return signal_set(text, "SigIgn"), signal_set(text, "SigCgt")


def ignores_signal(pid, signal_number):
    return signal_number in signal_sets(pid)[0]


def case_closed_stderr(args, host):
    """Standard error is a pipe whose reader is gone (as after `| head`):
    each entry there is lost, nothing more; the log file gets them all."""
    run = Run(args, stderr_closed=True)
    try:
        engines = one_engine_once_shown(run, host)
        check(not ignores_signal(engines[0], signal.SIGPIPE),
              "the engine inherited the ignored SIGPIPE")

        status = run.quit_through_tray(host)
        check_ordinary_end(run, status, engines)
    finally:
        run.close()


def case_closed_streams(closed_fds, logs_a_file=False):
    """Started with standard descriptors closed (`trevolin 2>&-`, or a
    launcher that closes them all): the null device takes each before the
    program makes anything that could take its number (the socket of the
    end requests, the log file, the display's connection). The window and
    the tray show, the log holds nothing but JSON, and "Sair" ends the run.
    With logs_a_file nothing can be logged to the file, and the file in its
    place gets nothing either."""
    def case(args, host):
        run = Run(args, closed_fds=closed_fds, logs_a_file=logs_a_file)
        try:
            desktop.wait_for("the window", lambda: window_of(run.process.pid))
            engines = one_engine_once_shown(run, host)

            status = run.quit_through_tray(host)
            check_log_is_json(run)
            if logs_a_file:
                check(status == 0, f"exit status {status}")
                check_engines_terminated(engines)
                written = os.path.getsize(run.path(LOGS_DIR))
                check(written == 0, f"{written} bytes written into the file named logs")
            else:
                check_ordinary_end(run, status, engines)
        finally:
            run.close()
    return case


def case_ignored_end_signals(args, host):
    """Started as `nohup trevolin &` from a shell: SIGHUP and SIGINT come
    ignored and stay ignored, so the terminal's hang-up and Ctrl+C leave the
    program running; SIGTERM still takes the way out of "Sair"."""
    inherited = (signal.SIGHUP, signal.SIGINT)
    run = Run(args, ignored_signals=inherited)
    try:
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        engines = one_engine_once_shown(run, host)
        ignored, caught = signal_sets(run.process.pid)
        for number in inherited:
            check(number in ignored and number not in caught,
                  f"{signal.Signals(number).name} ignored: {number in ignored}, "
                  f"caught: {number in caught}")
        check(signal.SIGTERM in caught, "SIGTERM is not caught")

        for number in inherited:
            run.process.send_signal(number)
        # The event loop still runs after them: the window closes into the
        # tray and comes back through "Abrir".
        desktop.close_window(window)
        desktop.wait_for("the window to hide", lambda: not window_of(run.process.pid))
        host.choose(OPEN_ENTRY, run.process.pid, lambda: window_of(run.process.pid))
        check(run.process.poll() is None and STOPPING not in run.messages(),
              f"the ignored signals ended the run: log messages {run.messages()}")

        status = quit_with_signal(signal.SIGTERM)(run, host)
        check_ordinary_end(run, status, engines)
    finally:
        run.close()


# Stands in for the desktop's address handler, which Qt finds along the
# search path without a desktop environment: notes that it started, then
# records its own line of ignored signals from /proc and its arguments, one
# a line, and moves the record into place whole.
RECORDING_HANDLER = """#!/bin/sh
echo "$$" >>"{record}.starts"
while read -r line; do
    case "$line" in SigIgn:*) echo "$line" ;; esac
done </proc/$$/status >"{record}.part"
printf '%s\\n' "$@" >>"{record}.part"
mv "{record}.part" "{record}"
"""
ADDRESS_HANDLER = "xdg-open"
FORGOT_PASSWORD_URL = "https://veldana.example/login"


def case_opened_address_signals(args, host):
    """An address opened from the window starts the desktop's handler with
    SIGPIPE at its default, as the browser it starts would be: the
    application catches SIGPIPE with a handler of its own, which no program
    inherits, instead of ignoring it."""
    bin_dir = tempfile.mkdtemp(prefix="trevolin-e2e-bin-")
    record = os.path.join(bin_dir, "record")
    handler = os.path.join(bin_dir, ADDRESS_HANDLER)
    with open(handler, "w") as out:
        out.write(RECORDING_HANDLER.format(record=record))
    os.chmod(handler, 0o755)
    run = Run(args, engine_script={"state": {"authenticated": False}}, search_first=bin_dir)
    try:
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        wait_for_screen(window, "login")
        # Clicked again only when no handler has started by then: a second
        # click would start a second handler.
        click(window, FORGOT_PASSWORD_LINK, "the address handler started",
              lambda: os.path.exists(record + ".starts"),
              lambda: "no start of the address handler")
        desktop.wait_for("the address handler's record", lambda: os.path.exists(record))
        with open(record) as recorded:
            ignored_line, *arguments = recorded.read().splitlines()
        check(arguments == [FORGOT_PASSWORD_URL], f"the handler's arguments {arguments}")
        check(signal.SIGPIPE not in signal_set(ignored_line, "SigIgn"),
              f"the address handler runs with SIGPIPE ignored ({ignored_line})")
        ignored, caught = signal_sets(run.process.pid)
        check(signal.SIGPIPE in caught and signal.SIGPIPE not in ignored,
              f"SIGPIPE in the application: caught {signal.SIGPIPE in caught}, "
              f"ignored {signal.SIGPIPE in ignored}")

        status = run.quit_through_tray(host)
        check(status == 0, f"exit status {status}")
        with open(record + ".starts") as starts:
            started = starts.read().split()
        check(len(started) == 1, f"the address handler started {len(started)} times")
    finally:
        run.close()
        shutil.rmtree(bin_dir, ignore_errors=True)


def case_client_info_silent(args, host):
    """Only the client information never comes: the window shows the splash
    and the tray works while the request waits; once the exchange deadline
    has passed, the fallback (nobody logged in) routes to the login screen."""
    run = Run(args, engine_script={"GET_CLIENT_INFO_CMD": {"mode": "silent"}})

    def splash_then_login():
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        wait_for_screen(window, "Splash")
        check(INFO_FAILED not in run.messages(), "the splash came only after the fallback")
        desktop.wait_for(f'"{INFO_FAILED}" in the log', lambda: INFO_FAILED in run.messages(),
                         limit=args.limits.exchange_deadline_s + FALLBACK_MARGIN_S)
        wait_for_screen(window, "login")
    try:
        check_silent_run(run, host, [STARTING, INTERFACE, INFO_FAILED], splash_then_login)
    finally:
        run.close()


def case_client_info_slow(args, host):
    """The client information of a logged-in, configured account comes 3 s
    late: the splash and the tray show meanwhile, and the answer routes to
    the main screen."""
    run = Run(args, engine_script={"GET_CLIENT_INFO_CMD": {"reply": CONFIGURED_INFO,
                                                           "delay_ms": SLOW_INFO_MS}})
    try:
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        wait_for_screen(window, "Splash")
        host.wait_for_icon(run.process.pid)
        settle(window, "the main screen", is_main, still=False)

        status = run.quit_through_tray(host)
        check_ordinary_end(run, status)
    finally:
        run.close()


# The status ticks report the account with folders of their own, two upload
# folders where the start-up answer has one, so that the configuration
# screen tells which answer made the initial load.
TICK_INFO = dict(CONFIGURED_INFO, UploadFolders=["/home/usuario/Notas", "/home/usuario/Recibos"],
                 DownloadFolder="/home/usuario/Recebidos")
# How far from its deadline the start-up request is answered in the rows on
# either side of it.
BESIDE_THE_DEADLINE_S = 1.0
# The start-up request of the row after the first tick: unanswered until the
# first status tick's answer has shown the main screen.
HELD = {"mode": "held"}
# Status requests past the end of the start-up request's exchange: the tick
# of the first asks for the account and hands its answer over before the
# second goes out.
TICKS_PAST_THE_END = 2


def startup_answer(delay):
    """The start-up request's answer: the configured account, delay(limits)
    seconds late, never (delay None), or once the main screen shows (delay
    HELD); every later request of the client information is a status
    tick's and is answered at once."""
    def case(args, host):
        limits = args.limits
        if delay is HELD:
            case_startup_answer(args, host, HELD, first=False, fallback=False)
            return
        after_s = None if delay is None else delay(limits)
        startup = ({"mode": "silent"} if after_s is None
                   else {"reply": CONFIGURED_INFO, "delay_ms": int(after_s * 1000)})
        case_startup_answer(args, host, startup,
                            first=after_s is not None and after_s < limits.status_poll_period_s,
                            fallback=after_s is None or after_s > limits.exchange_deadline_s)
    return case


def case_startup_answer(args, host, startup, first, fallback):
    """Until one answer is in, the first answer of any request makes the
    initial load and routes the splash: the start-up request's when it is
    first, else the first status tick's, with the main screen shown while
    the start-up request still waits. Its own answer or fallback (when
    fallback, after its deadline), coming later, changes nothing, and
    neither do the status ticks: past it and a tick's answer the run stays
    on the main screen, the configuration screen shows the folders of the
    answer that came first, and "Sair" ends the run as usual."""
    limits = args.limits
    ticks = [{"reply": TICK_INFO}]
    run = Run(args, engine_script={"GET_CLIENT_INFO_CMD": [startup, *ticks]})
    try:
        exchange = Exchange(run, "GET_CLIENT_INFO_CMD")
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        host.wait_for_icon(run.process.pid)
        settle(window, "the main screen", is_main, still=False)
        if not first:
            check(exchange.open(), "the main screen waited for the start-up request")
        if startup is HELD:
            run.script({"GET_CLIENT_INFO_CMD": [{"reply": CONFIGURED_INFO}, *ticks]})
        step("the start-up request's answer or fallback")
        desktop.wait_for("the start-up request's exchange to end", exchange.ended,
                         limit=limits.exchange_deadline_s + FALLBACK_MARGIN_S)
        if fallback:
            run.wait_for_message(INFO_FAILED)
        statuses = len(run.requests("GET_CLIENT_STATUS_CMD"))
        desktop.wait_for("a status tick's answer past it", lambda: len(
            run.requests("GET_CLIENT_STATUS_CMD")) >= statuses + TICKS_PAST_THE_END,
            limit=desktop.WAIT_LIMIT_S + TICKS_PAST_THE_END * limits.status_poll_period_s)
        settle(window, "the main screen still", is_main, still=False)

        step("the folders of the initial load")
        shot = open_configuration(window)
        expected = ONE_FOLDER if first else SEVERAL_FOLDERS
        check(upload_row(shot) == expected,
              f"the upload card shows {upload_row(shot)}, where the start-up answer has "
              f"{ONE_FOLDER} and the status ticks {SEVERAL_FOLDERS}; expected {expected}")

        status = run.quit_through_tray(host)
        messages = [m for m in run.messages() if m != INFO_FAILED]
        check_ordinary_end(run, status, messages=messages)
        failures = run.messages().count(INFO_FAILED)
        check(failures == int(fallback), f"{failures} client information failures logged")
    finally:
        run.close()


class Exchange:
    """The exchange of the first request of name with the engine, from the
    application's side: its connection to the engine's port, open from the
    request until the application has read the answer or given up."""

    def __init__(self, run, name):
        self.pid = run.process.pid
        self.port = run.args.limits.engine_port
        desktop.wait_for(f"a {name} request", lambda: run.requests(name))
        # Only the start-up request's is open then: the probes are over, and
        # the first status tick comes a whole period later.
        self.sockets = self.connected()

    def connected(self):
        """The sockets (their inodes) that connect the application to the
        engine's port now, read from /proc."""
        with open(f"/proc/{self.pid}/net/tcp") as table:
            rows = [line.split() for line in table][1:]
        owned = set()
        for fd in os.listdir(f"/proc/{self.pid}/fd"):
            try:
                owned.add(os.readlink(f"/proc/{self.pid}/fd/{fd}"))
            except FileNotFoundError:
                pass  # closed since the listing
        # Columns: number, local address, remote address, state, ..., inode.
        return {row[9] for row in rows if int(row[2].rsplit(":", 1)[1], 16) == self.port
                and f"socket:[{row[9]}]" in owned}

    def open(self):
        return bool(self.sockets & self.connected())

    def ended(self):
        return not self.open()


def menu_lines(shot):
    """How many of the user menu's lines show where the open list has them."""
    x, width = MENU_LINE_SPAN
    # A line tops each entry; the frame's edge ends the last one.
    rows = [MENU_TOP + entry * MENU_ENTRY_HEIGHT for entry in range(MENU_ENTRIES)]
    rows.append(MENU_TOP + MENU_ENTRIES * MENU_ENTRY_HEIGHT - 1)
    return sum(1 for y in rows if desktop.count_colour(shot, (x, y, width, 1), MENU_LINE_RGB,
                                                       SOLID) >= MENU_LINE_PIXELS)


def menu_shown(shot):
    return menu_lines(shot) == MENU_ENTRIES + 1


class UserMenu(desktop.Menu):
    """The user menu of the main and configuration screens: a list in the
    window that the chevron opens; a click on the chevron closes it again."""

    name = "the user menu"
    ENTRIES = {"Configurações": CONFIG_ENTRY, "Sair": LOGOUT_ENTRY}

    def __init__(self, window):
        self.window = window

    def opener(self, _action):
        return lambda: desktop.click_in(self.window, USER_MENU)

    def shown(self):
        return menu_shown(desktop.grab(self.window))

    def click(self, _menu, entry):
        desktop.click_in(self.window, self.ENTRIES[entry])

    def describe(self):
        return f"{menu_lines(desktop.grab(self.window))} of the list's {MENU_ENTRIES + 1} lines"


def open_configuration(window):
    """Opens the configuration screen from the main screen's user menu and
    returns its picture once it stands still."""
    UserMenu(window).choose("Configurações", looks(window, is_config))
    return settle(window, "the configuration screen", is_config)


def upload_row(shot):
    """What the configuration screen's upload card shows in its folder row:
    NO_FOLDER, ONE_FOLDER or SEVERAL_FOLDERS, or None for a row with none of
    them."""
    if colour(shot, UPLOAD_ROW_AREA, BUTTON_RGB) >= BUTTON_PIXELS:
        return NO_FOLDER
    _, _, w, h = UPLOAD_ROW_AREA
    if w * h - desktop.count_colour(shot, UPLOAD_ROW_AREA, CARD_RGB, 2) < PATH_PIXELS:
        return None
    return ONE_FOLDER if colour(shot, UPLOAD_ROW_AREA, LINK_RGB) >= LINK_PIXELS else SEVERAL_FOLDERS


def case_huge_path(args, host):
    """The client information of a logged-in, configured account carries an
    upload folder path as long as a reply can hold: the configuration screen
    draws it, the window closes and comes back through "Abrir", and "Sair"
    ends the run as usual."""
    folder = "/home/usuario/"
    path = folder + "d" * (args.limits.max_reply_line_bytes - REPLY_ROOM_BYTES - len(folder))
    info = dict(CONFIGURED_INFO, UploadFolders=[path])
    run = Run(args, engine_script={"GET_CLIENT_INFO_CMD": {"reply": info}})
    try:
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        settle(window, "the main screen", is_main, still=False)
        shot = open_configuration(window)
        check(upload_row(shot) == ONE_FOLDER,
              f"the upload folder row shows {upload_row(shot)}, not the one path")

        desktop.close_window(window)
        desktop.wait_for("the window to hide", lambda: not window_of(run.process.pid))
        host.choose(OPEN_ENTRY, run.process.pid, lambda: window_of(run.process.pid))
        window = window_of(run.process.pid)
        settle(window, "the configuration screen again", is_config)

        status = run.quit_through_tray(host)
        check_ordinary_end(run, status)
    finally:
        run.close()


def case_logout_refused(args, host):
    """A logged-in user with two upload folders confirms "Sair" in the user
    menu's logout question and the engine refuses: the question stays open,
    and once the user closes it the main screen's upload card and the
    configuration screen still show the folders, with "Voltar"."""
    info = dict(CONFIGURED_INFO, UploadFolders=TICK_INFO["UploadFolders"])
    run = Run(args, engine_script={"GET_CLIENT_INFO_CMD": {"reply": info},
                                   "LOGOUT_CMD": {"reply": {"Success": False}}})
    try:
        window = desktop.wait_for("the window", lambda: window_of(run.process.pid))
        settle(window, "the main screen", is_main, still=False)
        UserMenu(window).choose("Sair", looks(window, modal_shown))
        confirm, _ = modal_buttons(window)
        send(run, "LOGOUT_CMD", '"Sim, desejo" taken', lambda: desktop.click_in(window, confirm))
        # The refusal is in once a status tick asks for the account after it.
        def account_asked_after_logout():
            names = run.request_names()
            return "GET_CLIENT_INFO_CMD" in names[names.index("LOGOUT_CMD"):]
        desktop.wait_for("a status tick after the logout", account_asked_after_logout,
                         limit=desktop.WAIT_LIMIT_S + args.limits.status_poll_period_s)
        _, keep = modal_buttons(window)
        click(window, keep, '"Não" taken', looks(window, modal_closed),
              lambda: "the question still open")
        shot = settle(window, "the question closed", modal_closed, still=False)
        check(card_background(shot, UPLOAD_CARD),
              "the main screen's upload card says the module is not configured")
        run.check_sent()

        shot = open_configuration(window)
        check(upload_row(shot) == SEVERAL_FOLDERS,
              f"the configuration screen's upload card shows {upload_row(shot)}, not the two "
              f"folders")
        check(colour(shot, RETURN_AREA, RETURN_RGB) >= RETURN_PIXELS,
              'the configuration screen lacks "Voltar"')

        status = run.quit_through_tray(host)
        check_ordinary_end(run, status)
    finally:
        run.close()


CASES = {
    "full_run": case_full_run,
    "sigterm": lambda args, host: case_full_run(args, host, quit_with_signal(signal.SIGTERM)),
    "sigint": lambda args, host: case_full_run(args, host, quit_with_signal(signal.SIGINT)),
    "sighup": lambda args, host: case_full_run(args, host, quit_with_signal(signal.SIGHUP)),
    "sigkill": case_sigkill,
    "sigterm_during_startup": case_sigterm_during_startup,
    "sigterm_during_probe": case_sigterm_during_probe,
    "sigterm_before_listening": case_sigterm_before_listening,
    "sigterm_after_engine_ended": case_sigterm_after_engine_ended,
    "non_ascii_name": case_non_ascii_name,
    "no_client_store": case_no_client_store,
    "no_engine": case_no_engine,
    "engine_never_ready": case_engine_never_ready,
    "engine_silent": case_engine_silent,
    "client_info_silent": case_client_info_silent,
    "fifo_log": case_fifo_log,
    "closed_stderr": case_closed_stderr,
    "client_info_slow": case_client_info_slow,
    "huge_path": case_huge_path,
    "startup_answer_at_once": startup_answer(lambda limits: 0.0),
    "startup_answer_after_first_tick": startup_answer(HELD),
    "startup_answer_within_deadline": startup_answer(
        lambda limits: limits.exchange_deadline_s - BESIDE_THE_DEADLINE_S),
    "startup_answer_beyond_deadline": startup_answer(
        lambda limits: limits.exchange_deadline_s + BESIDE_THE_DEADLINE_S),
    "startup_answer_never": startup_answer(None),
    "closed_fd0": case_closed_streams((0,)),
    "closed_fd1": case_closed_streams((1,)),
    "closed_fd2": case_closed_streams((2,)),
    "closed_fd012": case_closed_streams((0, 1, 2)),
    "closed_fd012_logs_a_file": case_closed_streams((0, 1, 2), logs_a_file=True),
    "ignored_end_signals": case_ignored_end_signals,
    "opened_address_signals": case_opened_address_signals,
    "logout_refused": case_logout_refused,
}


def main():
    args = parse_run_arguments(lambda parser: parser.add_argument("case", choices=sorted(CASES)))
    return run_beside_tray(args.case, CASES[args.case], args)


if __name__ == "__main__":
    sys.exit(main())
