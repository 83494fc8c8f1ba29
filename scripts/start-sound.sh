#!/usr/bin/env bash
# Makes sure a sound output exists: on a machine without one (CI, a headless server) a
# PulseAudio daemon with a null sink is started, so the program's real sound-device check
# runs instead of being skipped.
set -uo pipefail

has_sink() { pactl list short sinks 2>/dev/null | grep -q .; }

has_sink && exit 0
if ! pactl info >/dev/null 2>&1; then
  # Root runs (CI) need --system=false explicitly tolerated; the daemon warns but works.
  pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi
has_sink || pactl load-module module-null-sink sink_name=vardel_null \
  sink_properties=device.description=Vardel_null >/dev/null 2>&1 || true
if has_sink; then exit 0; fi
echo "start-sound: no sound output could be started" >&2
exit 1
