#!/usr/bin/env bash
# Runs every test headless: offscreen Qt platform and a (null) sound device.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=offscreen
# Tests never touch the user's own settings, cache or runtime folders.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
"$here/start-sound.sh"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
