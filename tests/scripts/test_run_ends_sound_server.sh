#!/usr/bin/env bash
# A test run on a machine without a sound server starts one for the tests; when the run
# is over, no process it started is left. Runs scripts/run-tests.sh on a build folder of
# one empty test, in a runtime folder of its own, and looks for any process still holding
# that folder.
set -uo pipefail
src=${1:?source folder}
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed (scripts/install-deps.sh)"; exit 1; }

own=$(mktemp -d)
cleanup() {
  for pid in $(holders); do kill "$pid" 2>/dev/null; done
  rm -rf "$own"
}
# The processes whose environment points into this test's folder.
holders() {
  local p
  for p in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -q "^XDG_RUNTIME_DIR=$own/" && echo "${p#/proc/}"
  done
}
trap cleanup EXIT

mkdir -p "$own/build"
printf 'add_test(nothing_to_do true)\n' >"$own/build/CTestTestfile.cmake"
# As a fresh login would have it: no runtime folder, no sound server to reach.
if ! env -u XDG_RUNTIME_DIR -u PULSE_SERVER -u PULSE_RUNTIME_PATH -u PULSE_CLIENTCONFIG TMPDIR="$own" \
    "$src/scripts/run-tests.sh" "$own/build" >"$own/log" 2>&1; then
  echo "run-tests.sh failed:"; cat "$own/log"; exit 1
fi
grep -q "nothing_to_do" "$own/log" || { echo "the empty test did not run:"; cat "$own/log"; exit 1; }
# The run really had a server of its own to end (otherwise this test shows nothing).
grep -q "started for this run" "$own/log" || { echo "the run started no sound server:"; cat "$own/log"; exit 1; }
left=$(holders)
if [[ -n $left ]]; then
  echo "processes left running by the test run:"
  for pid in $left; do tr '\0' ' ' <"/proc/$pid/cmdline"; echo " (pid $pid)"; done
  exit 1
fi
echo "the test run ended every process it started"
