"""The two sound servers that Tolvaran records from, each with two null sinks (nullA, nullB) and a
source taken as the default one (mic), started on a Desktop in its private runtime folder:

- PulseAudio as the Desktop starts it (with its own null sink as well);
- PipeWire with WirePlumber and a second pipewire process that serves the pulse protocol
  (libpipewire-module-protocol-pulse), each with a configuration of our own, and a private
  session bus for WirePlumber.

Both answer on the Desktop's PULSE_RUNTIME_PATH, so that pactl, pacat and Tolvaran find them as they
find any pulse server."""

import math
import os
import re
import struct
import subprocess
import time
import wave

from desktop import wait_for

SPA_LIBS = """context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.* = support/libspa-support
}"""

PIPEWIRE_CONF = """context.properties = {
    core.daemon = true
    core.name = pipewire-0
    default.clock.rate = %(rate)d
    default.clock.allowed-rates = [ %(rate)d ]
    default.clock.min-quantum = 16
    log.level = 2
}
%(spa_libs)s
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-profiler }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-device-factory }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
        args = {
            factory.name = support.node.driver
            node.name = Dummy-Driver
            node.group = pipewire.dummy
            priority.driver = 20000
        }
    }
]
"""

# Speakers and a microphone; nullA ranks first, so choosing nullB is a choice WirePlumber would
# not make by itself.
PIPEWIRE_NODE = """    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name = %(name)s
            node.description = %(name)s
            media.class = %(klass)s
            audio.position = [ FL FR ]
            priority.session = %(priority)d
            priority.driver = %(priority)d
            object.linger = true
        }
    }
"""

PULSE_CONF = """context.properties = {
    log.level = 2
}
%(spa_libs)s
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-protocol-pulse
        args = {
            server.address = [ "unix:%(socket)s" ]
        }
    }
]
"""


def pipewire_node(name, klass, priority):
    return PIPEWIRE_NODE % {"name": name, "klass": klass, "priority": priority}


def pactl(d, *args):
    # PipeWire's pulse server may list a property's bytes that are not UTF-8.
    result = subprocess.run(["pactl"] + list(args), env=d.env, cwd=d.root, capture_output=True)
    if result.returncode != 0:
        raise RuntimeError("pactl %s: %s" % (" ".join(args), result.stderr.decode("utf-8", "replace").strip()))
    return result.stdout.decode("utf-8", "replace")


def start_pulseaudio(d, rate=48000):
    """The daemon with the sinks and the source; answers its process in a list."""
    d.start_pulse(rate)
    server = d.processes[-1]
    for sink in ("nullA", "nullB"):
        pactl(d, "load-module", "module-null-sink", "sink_name=" + sink, "format=float32le", "channels=2",
              "rate=%d" % rate)
    pactl(d, "load-module", "module-null-source", "source_name=mic", "format=float32le", "channels=2",
          "rate=%d" % rate)
    pactl(d, "set-default-sink", "nullA")
    pactl(d, "set-default-source", "mic")
    return [server]


def start_pipewire(d, rate=48000):
    """PipeWire, WirePlumber and the pulse server; answers their processes, the server's first."""
    d.rate = rate
    config = os.path.join(d.root, "pipewire")
    os.makedirs(os.path.join(config, "pipewire.conf.d"))
    with open(os.path.join(config, "pipewire.conf"), "w") as f:
        f.write(PIPEWIRE_CONF % {"rate": rate, "spa_libs": SPA_LIBS})
    with open(os.path.join(config, "pipewire.conf.d", "nodes.conf"), "w") as f:
        f.write("context.objects = [\n%s%s%s]\n" % (pipewire_node("nullA", "Audio/Sink", 1100),
                                                     pipewire_node("nullB", "Audio/Sink", 1000),
                                                     pipewire_node("mic", "Audio/Source", 2000)))
    socket = os.path.join(d.env["PULSE_RUNTIME_PATH"], "native")
    os.makedirs(os.path.dirname(socket), mode=0o700, exist_ok=True)
    with open(os.path.join(config, "pulse.conf"), "w") as f:
        f.write(PULSE_CONF % {"socket": socket, "spa_libs": SPA_LIBS})
    if "DBUS_SESSION_BUS_ADDRESS" not in d.env:
        d.start_session_bus()
    pipewire_env = {"PIPEWIRE_CONFIG_DIR": config}
    processes = [d.spawn(["pipewire"], pipewire_env)]
    if not wait_for(lambda: os.path.exists(os.path.join(d.runtime, "pipewire-0")), 10):
        raise RuntimeError("PipeWire did not start")
    processes.append(d.spawn(["wireplumber"]))
    processes.append(d.spawn(["pipewire", "-c", "pulse.conf"], pipewire_env))
    if not wait_for(lambda: d.run(["pactl", "info"]).returncode == 0, 10):
        raise RuntimeError("PipeWire's pulse server did not start")
    # WirePlumber has settled on its defaults once it names them.
    if not wait_for(lambda: "Default Source: mic" in d.run(["pactl", "info"]).stdout
                    and "Default Sink: nullA" in d.run(["pactl", "info"]).stdout, 10):
        raise RuntimeError("WirePlumber chose no defaults: %s" % d.run(["pactl", "info"]).stdout)
    return processes


SERVERS = {"pulseaudio": start_pulseaudio, "pipewire": start_pipewire}


def choose_sink(d, name):
    """Makes this sink the default one, as the user does in the sound settings, and waits until the
    server names it (WirePlumber takes the choice on a little later)."""
    pactl(d, "set-default-sink", name)
    if not wait_for(lambda: "Default Sink: %s\n" % name in pactl(d, "info"), 5):
        raise RuntimeError("the default sink is not %s: %s" % (name, pactl(d, "info")))


def recorded_sources(d, client="Tolvaran"):
    """The names of the sources that this client's record streams take from."""
    # split("\n"): a garbled state may hold characters that splitlines takes for line ends.
    listed = (line.split("\t") for line in pactl(d, "list", "short", "sources").split("\n"))
    names = {v[0]: v[1] for v in listed if len(v) > 1}
    found = []
    for output in pactl(d, "list", "source-outputs").split("\n\n"):
        if 'application.name = "%s"' % client in output:
            index = re.search(r"^\s*Source: (\d+)$", output, re.M).group(1)
            found.append(names.get(index, index))
    return found


def plug_in_microphone(d, name):
    """A new source that becomes the default one, as a microphone plugged in is taken."""
    if "PipeWire" in pactl(d, "info"):
        pactl(d, "load-module", "module-null-sink", "sink_name=" + name, "media.class=Audio/Source")
    else:
        pactl(d, "load-module", "module-null-source", "source_name=" + name)
    pactl(d, "set-default-source", name)


def remove_sink(d, name):
    """Takes the sink away, as a playback device unplugged."""
    if "PipeWire" in pactl(d, "info"):
        result = d.run(["pw-cli", "destroy", name])
        if result.returncode != 0 or "error" in result.stdout + result.stderr:
            raise RuntimeError("pw-cli destroy %s: %s" % (name, result.stdout + result.stderr))
        return
    for module in pactl(d, "list", "short", "modules").splitlines():
        index, rest = module.split("\t", 1)
        if "sink_name=%s " % name in rest + " ":
            pactl(d, "unload-module", index)
            return
    raise RuntimeError("no module made the sink " + name)


def pace_ms(d, sink="nullB", seconds=1.5):
    """How often the server works the sink, in ms: PulseAudio's configured latency of the sink, or
    the period of PipeWire's graph cycles as pw-profiler logs them (the fourth column), the median
    over some seconds."""
    if "PipeWire" not in pactl(d, "info"):
        said = pactl(d, "list", "sinks").split("Name: %s\n" % sink, 1)[1]
        return int(re.search(r"Latency: \d+ usec, configured (\d+) usec", said).group(1)) / 1000
    log = os.path.join(d.root, "profiler.log")
    profiler = d.spawn(["pw-profiler", "-o", log])
    time.sleep(seconds)
    profiler.terminate()
    profiler.wait()
    with open(log) as f:
        periods = sorted(int(line.split()[3]) for line in f if len(line.split()) > 3)
    return periods[len(periods) // 2] / 1000 if periods else 0.0


def play_into(d, sink, seconds, **tone):
    """A tone played into this sink with pacat (the Desktop's play_tone names no sink)."""
    before = d.env.get("PULSE_SINK")
    d.env["PULSE_SINK"] = sink
    try:
        return d.play_tone(seconds, **tone)
    finally:
        if before is None:
            del d.env["PULSE_SINK"]
        else:
            d.env["PULSE_SINK"] = before


def play_like_a_player(d, seconds, amplitude):
    """A 1 kHz tone (amplitude 0: silence) played into nullB with paplay, which asks the server for
    no latency of its own, as most players: the server keeps its own pace while only it plays."""
    path = os.path.join(d.root, "player-%g.wav" % amplitude)
    step = 2 * math.pi * 1000.0 / d.rate
    repeat = d.rate // math.gcd(d.rate, 1000)  # frames after which the tone starts over
    with wave.open(path, "wb") as f:
        f.setnchannels(2)
        f.setsampwidth(2)
        f.setframerate(d.rate)
        period = b"".join(struct.pack("<hh", *[int(32767 * amplitude * math.sin(step * i))] * 2)
                          for i in range(repeat))
        f.writeframes(period * int(seconds * d.rate / repeat))
    return d.spawn(["paplay", "--device=nullB", path])
