#!/usr/bin/env python3
"""End-to-end runs of the real application: a working directory of its own,
the fake engine as "backend-service.exe", a tray host on a virtual display,
and the program ended through its tray menu. Run by CTest on
a virtual display and in a network namespace of its own (the engine's port is fixed).

    app_e2e_test.py CASE --app PATH --engine PATH --favicon PATH
"""

import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402

ENGINE = "backend-service.exe"
STORE = "client.bin"
LOG = os.path.join("logs", "ui.log")
ENGINE_SCRIPT = "fake-engine.json"
ENGINE_REQUESTS = "fake-engine-requests.log"
VERSION = "3.4.5"
MAC = "0A:1B:2C:3D:4E:5F"
# The probe gives up on its 51st failure.
PROBES_BEFORE_GIVING_UP = 51
QUIT_ENTRY_FROM_BOTTOM = 1  # "Sair", below "Abrir"

STARTING = "Starting backend service..."
INTERFACE = "Starting interface..."
STOPPING = "Stopping backend service..."
RUN_FAILED = "An unknown error occurred while running backend service"
STORE_FAILED = "An error occurred while setting the client"


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


class Run:
    """One run of the application in a fresh working directory."""

    def __init__(self, args, with_store=True, with_engine=True, engine_script=None, env=None):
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
            with open(os.path.join(self.dir, ENGINE_SCRIPT), "w") as script:
                json.dump(engine_script, script)
        self.stderr = open(os.path.join(self.dir, "stderr.txt"), "w+")
        app_env = dict(os.environ, **(env or {}))
        # Nothing along the search path may stand in for a missing engine.
        app_env["PATH"] = "/usr/bin:/bin"
        self.process = subprocess.Popen([args.app], cwd=self.dir, env=app_env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)

    def path(self, name):
        return os.path.join(self.dir, name)

    def entries(self):
        try:
            with open(self.path(LOG)) as log:
                return [json.loads(line) for line in log if line.strip()]
        except FileNotFoundError:
            return []

    def messages(self):
        return [entry["msg"] for entry in self.entries()]

    def wait_for_message(self, message):
        desktop.wait_for(f'"{message}" in the log', lambda: message in self.messages())

    def request_names(self):
        """The commands the fake engine received so far, in order."""
        try:
            with open(self.path(ENGINE_REQUESTS)) as requests:
                return [json.loads(line)["Name"] for line in requests if line.endswith("\n")]
        except FileNotFoundError:
            return []

    def engines(self):
        return [pid for pid in desktop.pids_of_executable(self.path(ENGINE))
                if desktop.is_running(pid)]

    def quit_through_tray(self, host):
        host.choose(QUIT_ENTRY_FROM_BOTTOM, self.process.pid)
        return self.process.wait(timeout=desktop.WAIT_LIMIT_S)

    def stderr_text(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def close(self):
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
        self.stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def check_process_fields(entries, mac, version):
    hostname = socket.gethostname()
    for entry in entries:
        for key, expected in (("hostname", hostname), ("mac", mac), ("version", version)):
            check(entry.get(key) == expected,
                  f'"{entry["msg"]}" has {key}={entry.get(key)!r}, expected {expected!r}')


def case_full_run(args, host):
    """Engine answers; the user chooses "Sair"."""
    run = Run(args)
    try:
        run.wait_for_message(INTERFACE)
        host.wait_for_icon(run.process.pid)
        engines = run.engines()
        check(len(engines) == 1, f"one engine running, found {engines}")

        status = run.quit_through_tray(host)
        check(status == 0, f"exit status {status}")
        check(run.messages() == [STARTING, INTERFACE, STOPPING],
              f"log messages {run.messages()}")
        check_process_fields(run.entries(), MAC, VERSION)
        with open(run.path(STORE)) as store:
            stored = store.read()
        expected = json.dumps({"CurrentVersion": VERSION, "MacAddress": MAC,
                               "GUI": {"Filename": os.path.basename(args.app),
                                       "PID": run.process.pid}}, separators=(",", ":"))
        check(stored == expected, f"client store {stored!r}, expected {expected!r}")
        desktop.wait_for("the engine to be terminated",
                         lambda: not desktop.is_running(engines[0]))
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
    """No engine executable: the launch failure at once, the interface all the same."""
    run = Run(args, with_engine=False)
    try:
        run.wait_for_message(INTERFACE)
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
    """Every probe fails: 51 probes, the give-up logged, the engine left running."""
    script = {"GET_CLIENT_STATUS_CMD": {"reply": {"Error": "starting"}}}
    run = Run(args, engine_script=script)
    try:
        run.wait_for_message(INTERFACE)
        # The bridge's first request ends the probes.
        names = desktop.wait_for("the bridge's request", lambda: "GET_CLIENT_INFO_CMD" in (
            names := run.request_names()) and names)
        probes = names[:names.index("GET_CLIENT_INFO_CMD")]
        check(probes == ["GET_CLIENT_STATUS_CMD"] * PROBES_BEFORE_GIVING_UP,
              f"{len(probes)} probes before the interface: {probes[:3]}...")
        failure = run.entries()[1]
        check(failure.get("msg") == RUN_FAILED and failure.get("error") == "starting",
              f"give-up entry {failure}")
        engines = run.engines()

        status = run.quit_through_tray(host)
        check(status == 0, f"exit status {status}")
        # A status tick of the poller may log the engine's "starting" in between.
        messages = run.messages()
        check(messages[:3] == [STARTING, RUN_FAILED, INTERFACE] and messages[-1] == STOPPING,
              f"log messages {messages}")
        check(engines and all(desktop.is_running(pid) for pid in engines),
              "the engine that never answered was terminated")
    finally:
        run.close()


CASES = {
    "full_run": case_full_run,
    "no_client_store": case_no_client_store,
    "no_engine": case_no_engine,
    "engine_never_ready": case_engine_never_ready,
}


def parse_run_arguments(add_options=None):
    """The options of every end-to-end run (the executable, the fake engine,
    the window icon), with the run's own added by add_options(parser)."""
    parser = argparse.ArgumentParser()
    if add_options:
        add_options(parser)
    parser.add_argument("--app", required=True)
    parser.add_argument("--engine", required=True)
    parser.add_argument("--favicon", required=True)
    args = parser.parse_args()
    args.app = os.path.abspath(args.app)
    return args


def run_beside_tray(label, case, args):
    """Runs case(args, host) with a tray host on the display; the exit
    status of the run: 0 when it passed, 1 with the failure on stderr."""
    host = desktop.TrayHost()
    try:
        case(args, host)
    except (Failed, TimeoutError, subprocess.TimeoutExpired) as failure:
        print(f"FAILED {label}: {failure}", file=sys.stderr)
        return 1
    finally:
        host.close()
    print(f"passed {label}")
    return 0


def main():
    args = parse_run_arguments(lambda parser: parser.add_argument("case", choices=sorted(CASES)))
    return run_beside_tray(args.case, CASES[args.case], args)


if __name__ == "__main__":
    sys.exit(main())
