#!/usr/bin/env python3
"""Figures for Tolvaran on a private desktop (not a test: it reports, and asserts nothing).

- latency: from a packet's arrival to the plug-in's call. A click every 100 ms is played into the
  null sink; parec, recording the same monitor with the same 10 ms fragments, timestamps the
  arrival of each click; the recording plug-in inside Tolvaran timestamps the processReplacing
  call whose block holds it (both CLOCK_MONOTONIC).
- cpu: Tolvaran's user + system time over 10 s with the real libvarnis, one run each while a
  tone plays, in silence once the picture has settled, and with no sound server at all.

- servers (with --before): on PulseAudio and on PipeWire, each in one run while a player plays
  silence and then a tone into the chosen sink: the server's share with the player alone, then
  Tolvaran before and after (and any --also build), pavumeter and parec in turn, each with the
  server's share meanwhile (PipeWire's: pipewire, WirePlumber and the pulse server together); and
  how often blocks reach the plug-in in each build.

usage: measure.py --tolvaran PATH --recorder PATH --varnis PATH
                  [--before PATH [--also NAME=PATH]... [--peer-msec MS]]
"""

import argparse
import os
import shutil
import statistics
import struct
import subprocess
import threading
import time

import sound_servers
from desktop import Desktop, wait_for


def clicks(d, seconds, every=0.1):
    path = os.path.join(d.root, "clicks.raw")
    frames = int(seconds * d.rate)
    period = int(every * d.rate)
    silence = struct.pack("<ff", 0.0, 0.0)
    click = struct.pack("<ff", 0.9, 0.0)
    with open(path, "wb") as f:
        for start in range(0, frames, period):
            f.write(click + silence * (period - 1))
    return path


def measure_latency(options, seconds=20.0):
    with Desktop(options.tolvaran, options.recorder) as d:
        d.start_x()
        d.start_pulse(48000)
        process = d.start_tolvaran()
        wait_for(lambda: d.window("Caldmere"), 10)
        observer = d.spawn(["parec", "--raw", "--format=float32le", "--channels=2", "--rate=48000",
                            "--latency-msec=10", "-d", "tvnull.monitor"], stdout=subprocess.PIPE)
        arrivals = []

        def observe():
            while True:
                chunk = observer.stdout.read1(65536)
                if not chunk:
                    return
                now = time.monotonic_ns()
                values = struct.unpack("<%df" % (len(chunk) // 4), chunk[: len(chunk) // 4 * 4])
                if any(abs(v) > 0.5 for v in values[0::2]):
                    arrivals.append(now)

        thread = threading.Thread(target=observe, daemon=True)
        thread.start()
        time.sleep(1.0)
        with open(clicks(d, seconds), "rb") as stdin:
            player = d.spawn(["pacat", "--playback", "--raw", "--format=float32le", "--channels=2",
                              "--rate=48000", "--latency-msec=40"], stdin=stdin)
            player.wait(seconds + 10)
        time.sleep(0.5)
        process.terminate()
        process.wait(5)
        observer.terminate()
        thread.join(2)
        calls = [c["time_ns"] for c in d.calls() if c["kind"] == 2 and c["energy"][0] > 0.5]
        latencies = []
        for call in calls:
            before = [a for a in arrivals if a <= call and call - a < 50_000_000]
            if before:
                latencies.append((call - before[-1]) / 1e6)
        latencies.sort()
        if not latencies:
            print("latency: no clicks matched")
            return
        p99 = latencies[min(len(latencies) - 1, int(round(0.99 * (len(latencies) - 1))))]
        print("latency: %d clicks, median %.2f ms, p99 %.2f ms, min %.2f ms, max %.2f ms"
              % (len(latencies), statistics.median(latencies), p99, latencies[0], latencies[-1]))


def cpu_seconds(pid):
    """User + system time of all the process's threads, in nanoseconds of run time: finer than
    /proc's clock ticks of 10 ms, which are a tenth of a percent over 10 s."""
    total = 0
    tasks = "/proc/%d/task" % pid
    for task in os.listdir(tasks):
        try:
            with open(os.path.join(tasks, task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # the thread ended meanwhile
    return total / 1e9


def tolvaran_cpu(options, sound, seconds=10.0, settle=3.0):
    """Tolvaran's share of one core over seconds, settle seconds after its window showed, and the
    X server's, which takes in what the editor uploads. sound: "tone", "silence" or None (no
    sound server at all)."""
    with Desktop(options.tolvaran, options.varnis) as d:
        d.start_x()
        server = d.processes[0].pid
        player = None
        if sound:
            d.start_pulse(48000)
            length = settle + seconds + 15
            player = d.play_tone(length, left=0.5, right=0.3) if sound == "tone" else d.play_silence(length)
        process = d.start_tolvaran()
        wait_for(lambda: d.window("Caldmere"), 10)
        time.sleep(settle)
        before, served, start = cpu_seconds(process.pid), cpu_seconds(server), time.monotonic()
        time.sleep(seconds)
        used, wall = cpu_seconds(process.pid) - before, time.monotonic() - start
        served = cpu_seconds(server) - served
        if player:
            player.terminate()
        process.terminate()
        process.wait(5)
        return 100 * used / wall, 100 * served / wall


def measure_cpu(options):
    # In silence the picture settles first (the correlation bar fades for about ten seconds).
    tone, toneServer = tolvaran_cpu(options, "tone")
    silence, silenceServer = tolvaran_cpu(options, "silence", settle=12.0)
    none, noneServer = tolvaran_cpu(options, None)
    print("cpu (%% of one core, run time over 10 s): tone %.2f %%, silence %.2f %%, "
          "no sound server %.2f %%; silence / no server %.2f"
          % (tone, silence, none, silence / none if none else float("inf")))
    print("X server meanwhile: tone %.2f %%, silence %.2f %%, no sound server %.2f %%"
          % (toneServer, silenceServer, noneServer))


def server_pids(processes):
    return [p.pid for p in processes]


def spent(pids, seconds):
    """The pids' share of one core over seconds, in %."""
    before, start = sum(cpu_seconds(p) for p in pids), time.monotonic()
    time.sleep(seconds)
    return 100 * (sum(cpu_seconds(p) for p in pids) - before) / (time.monotonic() - start)


def delivery(calls):
    """Median and longest time in ms between the bursts of blocks that reached the plug-in."""
    times = [c["time_ns"] for c in calls if c["kind"] == 2]
    bursts = [b for a, b in zip(times, times[1:]) if b - a > 3_000_000]
    gaps = [(b - a) / 1e6 for a, b in zip(bursts, bursts[1:])]
    return (statistics.median(gaps), max(gaps)) if gaps else (0.0, 0.0)


def start_copy(d, program, name):
    """Tolvaran from this program, copied beside the plug-in under name."""
    path = os.path.join(d.app_dir, name)
    shutil.copy2(program, path)
    d.tolvaran = path
    process = d.start_tolvaran()
    wait_for(lambda: d.window("Caldmere"), 10)
    return process


def builds(options):
    """The Tolvaran programs compared, by name."""
    return [("before", options.before), ("after", options.tolvaran)] + [a.split("=", 1) for a in options.also]


def side_by_side(options, server, amplitude, settle=12.0, seconds=20.0):
    """On one server, while a player plays into the chosen sink: the server's share alone, then
    each client's and the server's meanwhile, one client after the other."""
    clients = [("Tolvaran " + name, lambda d, name=name, path=path: start_copy(d, path, "Tolvaran-" + name))
               for name, path in builds(options)] + [
               ("pavumeter", lambda d: d.spawn(["pavumeter"])),
               ("parec %d ms" % options.peer_msec,
                lambda d: d.spawn(["parec", "-d", "nullB.monitor", "--latency-msec=%d" % options.peer_msec]))]
    with Desktop(options.tolvaran, options.varnis) as d:
        d.start_x()
        servers = server_pids(sound_servers.SERVERS[server](d))
        sound_servers.choose_sink(d, "nullB")
        sound_servers.play_like_a_player(d, (len(clients) + 1) * (settle + seconds + 3), amplitude)
        time.sleep(3.0)
        rows = [("player alone", None, spent(servers, seconds))]
        for name, start in clients:
            process = start(d)
            time.sleep(settle)
            before = cpu_seconds(process.pid), sum(cpu_seconds(p) for p in servers), time.monotonic()
            time.sleep(seconds)
            wall = time.monotonic() - before[2]
            rows.append((name, 100 * (cpu_seconds(process.pid) - before[0]) / wall,
                         100 * (sum(cpu_seconds(p) for p in servers) - before[1]) / wall))
            process.terminate()
            process.wait(5)
            time.sleep(2.0)
        return rows


def liveliness(options, server, seconds=10.0):
    """How often blocks reach the plug-in in each build, while a tone plays."""
    said = []
    with Desktop(options.tolvaran, options.recorder) as d:
        d.start_x()
        sound_servers.SERVERS[server](d)
        sound_servers.choose_sink(d, "nullB")
        compared = builds(options)
        sound_servers.play_like_a_player(d, len(compared) * (seconds + 3) + 10, 0.5)
        for name, program in compared:
            if os.path.exists(d.log_path):
                os.remove(d.log_path)
            process = start_copy(d, program, "Tolvaran-" + name)
            time.sleep(seconds)
            process.terminate()
            process.wait(5)
            median, longest = delivery(d.calls())
            said.append("%s: blocks every %.1f ms (median), longest wait %.1f ms" % (name, median, longest))
    return said


def measure_servers(options):
    for server in sound_servers.SERVERS:
        for sound, amplitude in (("silence", 0.0), ("tone", 0.5)):
            for name, client, served in side_by_side(options, server, amplitude):
                print("%s, %s, %s: %s server %.2f %%" % (server, sound, name,
                      "" if client is None else "client %.2f %%," % client, served), flush=True)
        for line in liveliness(options, server):
            print("%s, picture: %s" % (server, line), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tolvaran", required=True)
    parser.add_argument("--recorder", required=True)
    parser.add_argument("--varnis", required=True)
    parser.add_argument("--before", help="another Tolvaran: compares the two on both sound servers, "
                        "with pavumeter and parec as peers, and measures only that")
    parser.add_argument("--peer-msec", type=int, default=50, help="parec's fragment")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PATH",
                        help="a further Tolvaran to compare on both servers")
    options = parser.parse_args()
    if options.before:
        measure_servers(options)
        return
    measure_latency(options)
    measure_cpu(options)


if __name__ == "__main__":
    main()
