#!/usr/bin/env bash
# Builds the tag component's tests, the command-line tests and vardel-cli with
# AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their own, runs
# those tests, then reads every file of the shared corpus and hostile folders under
# them. Any sanitizer report fails the run.
#   scripts/run-sanitizer-tests.sh [BUILD_DIR]     (default: build-asan)
# VARDEL_SKIP_CORPUS=1 skips the read over the shared folders when they are absent.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
cd "$src"
build=${1:-build-asan}
# Absolute: the list of tests is read from inside tests/.
build=$(mkdir -p "$build" && cd "$build" && pwd)

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
configure=(cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
  "-DVARDEL_WERROR=${VARDEL_WERROR:-OFF}")
if command -v ccache >/dev/null 2>&1; then
  configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
"${configure[@]}" >/dev/null

# Only what the run needs: the tag and command-line tests built from the core alone
# (the configure step lists them in core_tests.txt; none of them brings a window) and
# vardel-cli.
mapfile -t tests < <(cd tests && ls tags/*_test.cpp cli/*_test.cpp | sed -e 's/\.cpp$//' -e 's|/|_|' \
  | grep -Fxf "$build/core_tests.txt")
if [[ ${#tests[@]} -eq 0 ]]; then
  echo "no tag or command-line tests found for the sanitizer run" >&2
  exit 1
fi
cmake --build "$build" --parallel "$(nproc)" --target vardel-cli "${tests[@]}"

# A sanitizer report ends the program with this status, whatever it would have said.
report_status=86
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:exitcode=$report_status:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=$report_status"
export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

pattern=$(IFS='|'; echo "^(${tests[*]})\$")
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900 -R "$pattern"

# Reads over real and hostile files: the exit status says whether every file could be
# read, which is not the question here; a sanitizer report is.
failed=0
for folder in ../shared/corpus ../shared/hostile; do
  if [[ ! -d $folder ]]; then
    if [[ ${VARDEL_SKIP_CORPUS:-0} == 1 ]]; then
      echo "skipping $folder (absent, VARDEL_SKIP_CORPUS=1)"
      continue
    fi
    echo "$folder is missing (set VARDEL_SKIP_CORPUS=1 to run without it)" >&2
    exit 1
  fi
  # Every file, not only *.mp3: the damaged samples carry other names.
  mapfile -d '' files < <(find "$folder" -type f -print0 | sort -z)
  status=0
  "$build/bin/vardel-cli" tags "${files[@]}" >"$scratch/out.csv" 2>"$scratch/err.txt" || status=$?
  if [[ $status -eq $report_status ]] || grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$scratch/err.txt"; then
    echo "sanitizer report while reading $folder:" >&2
    cat "$scratch/err.txt" >&2
    failed=1
  elif [[ $status -gt 1 ]]; then
    echo "vardel-cli tags $folder ended with status $status:" >&2
    cat "$scratch/err.txt" >&2
    failed=1
  else
    echo "read ${#files[@]} files of $folder under the sanitizers (exit status $status)"
  fi
done
exit $failed
