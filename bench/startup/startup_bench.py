#!/usr/bin/env python3
"""Start-up time and peak memory of the application beside a minimal Qt Quick
window program: what an ordinary Qt Quick program costs, drawn by Qt Quick's
default OpenGL renderer (the application draws with the software renderer).

Start-up is the time from starting the process to the first frame its window
presents, and the CPU time the process used until then (both stamped by the
preloaded first-frame library at the window's first frameSwapped signal). The QML engine's disk cache is turned off, so
that every start is like the first after an install or an update: nothing
the engine compiled in an earlier run helps it. The application runs
in a working directory of its own with the fake engine as
"backend-service.exe", which answers the first probe (200 ms after the
launch, a wait fixed by the launcher). Peak memory is the process's maximum
resident set size, taken after it has idled a moment past its first frame.

Run it on a display with a tray host, in a network namespace of its own (the
engine's port is fixed); see the README for the command.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "dist", "gui"))
import desktop  # noqa: E402

SETTLE_S = 1.0  # idle time after the first frame before peak memory is read
FIXED_PROBE_WAIT_MS = 200
# Goals: the application's first frame within this many times the baseline's
# plus the probe wait...
START_UP_GOAL_RATIO = 1.05
# ...and its peak memory within this many times the baseline's.
PEAK_MEMORY_GOAL_RATIO = 1.15


def measure(command, cwd, preload):
    frame_file = os.path.join(cwd, "first-frame.ns")
    env = dict(os.environ, LD_PRELOAD=preload, TREVOLIN_FIRST_FRAME_FILE=frame_file,
               QML_DISABLE_DISK_CACHE="1")
    started = time.monotonic_ns()
    process = subprocess.Popen(command, cwd=cwd, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        desktop.wait_for("the first frame", lambda: os.path.exists(frame_file)
                         and open(frame_file).read().strip())
        with open(frame_file) as stamp:
            first_frame, cpu = (int(field) for field in stamp.read().split())
        time.sleep(SETTLE_S)
    finally:
        process.send_signal(signal.SIGKILL)
        _, _, usage = os.wait4(process.pid, 0)
    return (first_frame - started) / 1e6, cpu / 1e6, usage.ru_maxrss / 1024.0


def application_dir(args):
    workdir = tempfile.mkdtemp(prefix="trevolin-startup-")
    shutil.copy(args.engine, os.path.join(workdir, "backend-service.exe"))
    shutil.copy(args.favicon, os.path.join(workdir, "favicon.ico"))
    with open(os.path.join(workdir, "client.bin"), "w") as store:
        json.dump({"CurrentVersion": "1.0.0", "MacAddress": "0A:1B:2C:3D:4E:5F",
                   "GUI": {"Filename": "", "PID": 0}}, store, separators=(",", ":"))
    return workdir


def stop_engines(workdir):
    for pid in desktop.pids_of_executable(os.path.join(workdir, "backend-service.exe")):
        os.kill(pid, signal.SIGKILL)


def program_arguments(runs):
    """The options naming the programs under measurement (as CMake's generated
    script passes them) and the number of runs."""
    parser = argparse.ArgumentParser()
    for program in ("app", "baseline", "preload", "engine", "favicon"):
        parser.add_argument(f"--{program}", required=True)
    parser.add_argument("--runs", type=int, default=runs)
    return parser


def main():
    args = program_arguments(runs=5).parse_args()

    host = desktop.TrayHost()
    results = {"application": [], "baseline": []}
    try:
        for _ in range(args.runs):
            workdir = application_dir(args)
            try:
                results["application"].append(
                    measure([os.path.abspath(args.app)], workdir, os.path.abspath(args.preload)))
            finally:
                stop_engines(workdir)
                shutil.rmtree(workdir, ignore_errors=True)
            scratch = tempfile.mkdtemp(prefix="trevolin-baseline-")
            try:
                results["baseline"].append(
                    measure([os.path.abspath(args.baseline)], scratch,
                            os.path.abspath(args.preload)))
            finally:
                shutil.rmtree(scratch, ignore_errors=True)
    finally:
        host.close()

    median = {name: tuple(statistics.median(run[i] for run in runs) for i in range(3))
              for name, runs in results.items()}
    app_ms, app_cpu, app_mb = median["application"]
    base_ms, base_cpu, base_mb = median["baseline"]
    print(f"median of {args.runs} runs     start-up to first frame   CPU until then   peak memory")
    print(f"application               {app_ms:10.1f} ms {app_cpu:16.1f} ms {app_mb:11.1f} MB")
    print(f"baseline Qt Quick window  {base_ms:10.1f} ms {base_cpu:16.1f} ms {base_mb:11.1f} MB")
    print(f"application without the fixed {FIXED_PROBE_WAIT_MS} ms probe wait: "
          f"{app_ms - FIXED_PROBE_WAIT_MS:.1f} ms")
    print(f"ratio application / baseline: start-up {app_ms / base_ms:.2f} "
          f"(without the probe wait {(app_ms - FIXED_PROBE_WAIT_MS) / base_ms:.2f}), "
          f"CPU until the first frame {app_cpu / base_cpu:.2f}, peak memory {app_mb / base_mb:.2f}")
    ratio = app_ms / (base_ms + FIXED_PROBE_WAIT_MS)
    start_up_met = ratio <= START_UP_GOAL_RATIO
    print(f"application / (baseline + {FIXED_PROBE_WAIT_MS} ms): {ratio:.2f} "
          f"(goal at most {START_UP_GOAL_RATIO:g}): {'met' if start_up_met else 'NOT met'}")
    memory_ratio = app_mb / base_mb
    memory_met = memory_ratio <= PEAK_MEMORY_GOAL_RATIO
    print(f"peak memory application / baseline: {memory_ratio:.2f} "
          f"(goal at most {PEAK_MEMORY_GOAL_RATIO:g}): {'met' if memory_met else 'NOT met'}")
    return 0 if start_up_met and memory_met else 1


if __name__ == "__main__":
    sys.exit(main())
