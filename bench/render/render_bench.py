#!/usr/bin/env python3
"""What the window costs at rest: the application on its main screen, in each
status of the engine, beside a minimal Qt Quick window: what an ordinary Qt
Quick program costs, drawn by Qt Quick's default OpenGL renderer (the
application draws with the software renderer).

Each program runs for a while and is then watched for N seconds: the frames
its windows present (their frameSwapped signals, counted by the preloaded
first-frame library, as the start-up benchmark stamps its first one) and the
CPU time of all its threads.
It prints the CPU per second (in % of one core) and per frame of each, and the
ratios against the baseline: the still minimal window for a window at rest,
the minimal window turning a square at every frame for the cost of a frame.

The application runs in a working directory of its own with the fake engine
as "backend-service.exe", logged in with both tours seen, so the window shows
the main screen; the engine reports the same processing status for both
directions. "hidden" is "processing" with the window closed (it hides in the
tray). Run it on a display with a tray host, in a network namespace of its
own (the engine's port is fixed); see the README for the command.
"""

import ctypes
import json
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "startup"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "dist", "gui"))
import desktop  # noqa: E402
import startup_bench  # noqa: E402

WINDOW_TITLE = "Trevolin\u00ae - Veldana"
# The status poller's first tick comes 5 s after start-up; the splash screen
# has routed to the main screen well before this.
APPLICATION_SETTLE_S = 7.0
BASELINE_SETTLE_S = 1.0
# After the window hid, before the watch starts.
HIDE_SETTLE_S = 1.0

STATUSES = {
    "processing": "STATUS_PROCESSING",
    "idle": "STATUS_DEFAULT",
    "finished": "STATUS_FINISHED",
    "hidden": "STATUS_PROCESSING",
}
# Goals, in % of one core: a turning status at most this...
TURNING_GOAL_PERCENT = 2.0
# ...and a hidden window at the floor of a still one.
HIDDEN_GOAL_PERCENT = 0.05


def cpu_ns(pid):
    """CPU time of all the threads the process has now, in nanoseconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def frames(count_file):
    with open(count_file, "rb") as count:
        data = count.read(8)
    return struct.unpack("=Q", data)[0] if len(data) == 8 else 0


def close_window(window):
    """Asks the window to close as a window manager's close button does
    (WM_DELETE_WINDOW); there is no window manager on the virtual display."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]  # an XEvent is 24 longs

    client_message = 33
    display = x11.XOpenDisplay(None)
    event = ClientMessage()
    event.type = client_message
    event.window = int(window)
    event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def watch(command, cwd, preload, seconds, settle_s, before=None):
    """Starts the program, lets it settle, runs before(pid) if given, and
    returns (CPU in % of one core, frames per second, CPU ms per frame)."""
    count_file = os.path.join(cwd, "frames.count")
    env = dict(os.environ, LD_PRELOAD=preload, TREVOLIN_FRAME_COUNT_FILE=count_file,
               TREVOLIN_FIRST_FRAME_FILE=os.path.join(cwd, "first-frame.ns"))
    started = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        desktop.wait_for("the first frame", lambda: os.path.exists(count_file) and frames(count_file))
        time.sleep(max(0.0, settle_s - (time.monotonic() - started)))
        if before:
            before(process.pid)
        frames_before, cpu_before, t_before = frames(count_file), cpu_ns(process.pid), time.monotonic_ns()
        time.sleep(seconds)
        frames_after, cpu_after, t_after = frames(count_file), cpu_ns(process.pid), time.monotonic_ns()
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()
    cpu, wall, shown = cpu_after - cpu_before, t_after - t_before, frames_after - frames_before
    return (100.0 * cpu / wall, shown * 1e9 / wall, cpu / 1e6 / shown if shown else float("nan"))


def hide_window(pid):
    window = desktop.wait_for("the window", lambda: desktop.window_titled(pid, WINDOW_TITLE))
    close_window(window)
    desktop.wait_for("the window to hide", lambda: not desktop.window_titled(pid, WINDOW_TITLE))
    time.sleep(HIDE_SETTLE_S)


def run_application(args, status):
    workdir = startup_bench.application_dir(args)
    code = STATUSES[status]
    with open(os.path.join(workdir, "fake-engine.json"), "w") as script:
        json.dump({"state": {"mainTourViewed": True, "configTourViewed": True},
                   "GET_CLIENT_STATUS_CMD": {"reply": {
                       "Error": "",
                       "Upload": {"ProcessingStatus": code},
                       "Download": {"ProcessingStatus": code}}}}, script)
    try:
        return watch([os.path.abspath(args.app)], workdir, os.path.abspath(args.preload),
                     args.seconds, APPLICATION_SETTLE_S,
                     hide_window if status == "hidden" else None)
    finally:
        startup_bench.stop_engines(workdir)
        shutil.rmtree(workdir, ignore_errors=True)


def run_baseline(args, turning):
    scratch = tempfile.mkdtemp(prefix="trevolin-render-")
    try:
        command = [os.path.abspath(args.baseline)] + (["--turning"] if turning else [])
        return watch(command, scratch, os.path.abspath(args.preload), args.seconds,
                     BASELINE_SETTLE_S)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = startup_bench.program_arguments(runs=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()

    names = ["baseline still", "baseline turning"] + list(STATUSES)
    results = {name: [] for name in names}
    host = desktop.TrayHost()
    try:
        # Side by side: every run measures every program once, so a machine
        # that gets busier weighs on all of them alike.
        for _ in range(args.runs):
            results["baseline still"].append(run_baseline(args, turning=False))
            results["baseline turning"].append(run_baseline(args, turning=True))
            for status in STATUSES:
                results[status].append(run_application(args, status))
    finally:
        host.close()

    def median(name, index):
        values = [run[index] for run in results[name] if run[index] == run[index]]
        return statistics.median(values) if values else float("nan")

    table = {name: tuple(median(name, i) for i in range(3)) for name in names}
    still_cpu = table["baseline still"][0]
    turning_cpu, _, turning_per_frame = table["baseline turning"]
    print(f"median of {args.runs} runs of {args.seconds:g} s    CPU (% of a core)   frames/s   "
          f"CPU/frame (ms)   CPU vs turning baseline   CPU/frame vs turning baseline")
    for name in names:
        cpu, fps, per_frame = table[name]
        print(f"{name:24} {cpu:12.2f} {fps:14.1f} {per_frame:14.2f} "
              f"{cpu / turning_cpu:18.2f} {per_frame / turning_per_frame:24.2f}")

    met = True
    for status in ("processing", "idle"):
        cpu = table[status][0]
        ok = cpu <= TURNING_GOAL_PERCENT
        met &= ok
        print(f"{status}: {cpu:.2f} % of a core (goal at most {TURNING_GOAL_PERCENT:g} %): "
              f"{'met' if ok else 'NOT met'}")
    hidden = table["hidden"][0]
    ok = hidden <= HIDDEN_GOAL_PERCENT
    met &= ok
    print(f"hidden: {hidden:.3f} % of a core, still baseline {still_cpu:.3f} % "
          f"(goal at most {HIDDEN_GOAL_PERCENT:g} %): {'met' if ok else 'NOT met'}")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
