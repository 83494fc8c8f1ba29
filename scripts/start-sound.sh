#!/usr/bin/env bash
# Makes sure a sound output exists: on a machine without one (CI, a headless server) a
# PulseAudio daemon with a null sink is started, so the program's real sound-device check
# runs instead of being skipped.
#   scripts/start-sound.sh [PID_FILE]
# With PID_FILE, the process id of a daemon this script started is written there, so the
# caller can end it again; nothing is written when a server was already running.
set -uo pipefail
pid_file=${1:-}

has_sink() { pactl list short sinks 2>/dev/null | grep -q .; }

has_sink && exit 0
if ! pactl info >/dev/null 2>&1; then
  # Root runs (CI) need --system=false explicitly tolerated; the daemon warns but works.
  pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  if [[ -n $pid_file ]]; then
    # The daemon records itself in its runtime folder.
    runtime=${PULSE_RUNTIME_PATH:-${XDG_RUNTIME_DIR:-}/pulse}
    if [[ -s $runtime/pid ]]; then
      tr -dc '0-9' <"$runtime/pid" >"$pid_file"
    fi
  fi
fi
has_sink || pactl load-module module-null-sink sink_name=vardel_null \
  sink_properties=device.description=Vardel_null >/dev/null 2>&1 || true
if has_sink; then exit 0; fi
echo "start-sound: no sound output could be started" >&2
exit 1
