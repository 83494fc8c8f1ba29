#!/usr/bin/env bash
# Runs every test headless: offscreen Qt platform and a (null) sound device. A sound
# server this run starts is ended with it.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=offscreen
# Tests never touch the user's own settings, cache or runtime folders.
scratch=$(mktemp -d)
end_run() {
  if [[ -s $scratch/sound.pid ]]; then
    pid=$(<"$scratch/sound.pid")
    kill "$pid" 2>/dev/null || true
    # The runtime folder goes only once the server has let go of it.
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$scratch"
}
trap end_run EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
# No client of the run (pactl, the player of a test) may start a sound server of its own
# behind the run's back: only the one started here, which the run ends.
printf 'autospawn = no\n' >"$scratch/client.conf"
export PULSE_CLIENTCONFIG="$scratch/client.conf"
"$here/start-sound.sh" "$scratch/sound.pid"
[[ -s $scratch/sound.pid ]] && echo "sound server $(<"$scratch/sound.pid") started for this run; it ends with the run"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
